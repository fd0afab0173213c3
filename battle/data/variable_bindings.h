#pragma once
// The script functions of the typed variables (DAT_GetSigned … DAT_SetString), the import
// steps, the game mode's rank, names of game ids and the latest battle result; the list is
// `variable_functions` (battle/script/script_families.h).
#include <cstdint>

namespace halvex::data {
// The largest index a script may read or write in the typed stores.
inline constexpr std::uint32_t typed_variable_index_cap = 65535;
} // namespace halvex::data
