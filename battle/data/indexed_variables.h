#pragma once
// The indexed script variables: signed, real and string vectors addressed by index, saved
// with the game. A vector is only as long as its last non-zero (non-empty) element needs;
// indices past the end read as 0, 0.0 or "".
#include "hvlib/hvdl/string.h"

#include <cstdint>
#include <vector>

namespace halvex::data {

const std::vector<std::int32_t>& signed_variables();
const std::vector<double>& real_variables();
const std::vector<hvdl_string_t>& string_variables();

std::int32_t signed_variable_at(std::uint32_t index);
double real_variable_at(std::uint32_t index);
const hvdl_string_t& string_variable_at(std::uint32_t index);

// Setting a value equal to the current one keeps the stored bytes valid. Setting 0 at the
// last element trims every trailing 0. Indices 0, 15 and 16 invalidate the inventory view.
void set_signed_variable(std::uint32_t index, std::int32_t value);
void set_real_variable(std::uint32_t index, double value);
// nil or "" clears the element; other text replaces it when it differs.
void set_string_variable(std::uint32_t index, const char* text);

// Well-known indices of the signed vector.
enum signed_index : std::uint32_t {
    active_player = 0,
    money = 3,
    youkon_pool = 4,
    seed_high = 10, // with seed_low: the seed of the shared and keyed generators
    seed_low = 11,
    max_mp = 14,
    storage_expansion = 17,
};

} // namespace halvex::data
