#pragma once
#include <cstdint>

namespace halvex::battle {
// The category-8 game id of a kotodama: its number rounded down to tens in the low 24 bits
// and the sub-kind in bits 20-23; 0 for none.
std::uint32_t make_kotodama_id(std::uint32_t number, int sub_kind);
} // namespace halvex::battle
