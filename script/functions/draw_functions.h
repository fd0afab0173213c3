#pragma once
// Registry values, random numbers, the weighted draw table and the timer of the scripts.
#include <cstdint>
#include <utility>
#include <vector>

namespace halvex::script {

// The draw table: (value, weight) in the order of addition; lives until `_clearlot`.
std::vector<std::pair<std::int32_t, std::int32_t>>& lot_table();

// `_random` over a draw r in [0, 2^31 - 1].
std::int32_t random_from_draw(std::int32_t a, std::int32_t b, std::int32_t r);
// `_getlot` over a draw r in [0, 2^31 - 1]: a value of the table, or -1.
std::int32_t lot_from_draw(const std::vector<std::pair<std::int32_t, std::int32_t>>& table, std::int32_t r);
// Names that scripts may not write: network consent and the account.
bool is_protected_registry_name(const char* name);

void install_draw_functions();

} // namespace halvex::script
