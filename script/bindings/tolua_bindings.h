#pragma once
// Registration of the script functions in a Lua state, and the one calling convention that
// every registered function follows: all arguments are checked in order (with tolua++'s
// "error in function" texts) before any of them is converted.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct lua_State;

namespace halvex::script {

// How a parameter is checked and converted.
enum class arg_kind {
    as_int,      // number (or numeric text), truncated toward zero
    as_unsigned, // number, converted to u32
    as_float,    // number, rounded to single precision
    as_double,   // number as it is
    text,        // nil, a string or a number; nil gives a null text
    boolean,     // nil or a boolean
};

// Checks the arguments of `function` against `kinds` and that nothing follows them. On a
// failure raises the Lua error "error in function '<function>'." with the argument line;
// it does not return then.
void check_arguments(lua_State* L, const char* function, std::initializer_list<arg_kind> kinds);
void check_arguments(lua_State* L, const char* function, const arg_kind* kinds, std::size_t count);

// Conversions, used once every check has passed. `index` counts from 1. Integers truncate
// toward zero and wrap modulo 2^32; NaN, infinities and magnitudes from 2^63 give 0.
std::int32_t arg_int(lua_State* L, int index);
std::uint32_t arg_unsigned(lua_State* L, int index);
float arg_float(lua_State* L, int index);
double arg_double(lua_State* L, int index);
const char* arg_text(lua_State* L, int index); // null for nil
const char* arg_text_or_empty(lua_State* L, int index);
bool arg_boolean(lua_State* L, int index);

// One result pushed; the answer is the result count, so `return push_boolean(L, ok);`.
int push_boolean(lua_State* L, bool value);
int push_number(lua_State* L, double value);

// A family of script functions: registers its functions with tolua_function inside the
// open global module. Families run in the order they were added.
using binding_family_t = void (*)(lua_State* L);
void add_binding_family(binding_family_t family);
void clear_binding_families(); // tests

// Opens tolua++ and the global module, then runs every family registered so far.
void tolua_bindings_open(lua_State* L);

} // namespace halvex::script
