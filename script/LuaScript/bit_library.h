#pragma once
// The script libraries "bit32" (the bit operations Lua 5.1 lacks) and "flag32" (flag bits
// of a 32-bit word), registered as global tables of C functions.
#include <cstdint>

struct lua_State;

namespace halvex::script {
void open_bit_libraries(lua_State* L);
// A Lua number as the libraries read it: truncated toward zero, its low 32 bits.
std::uint32_t bit_argument(double value);
} // namespace halvex::script
