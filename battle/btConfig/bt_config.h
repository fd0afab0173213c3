#pragma once
// The battle configuration: numbered settings from the data file "btConfig", an hvdl array
// whose element i is setting i. Each read passes its own default, used when the id lies
// past the end of the table. Sixteen checker ids hold a marker that proves the file is ours.
#include "hvlib/any.h"

#include <array>
#include <cstdint>

namespace halvex::battle {
// Checker ids and their marker (listed in data/README.md; the sample file holds them).
inline constexpr std::array<int, 16> bt_config_checker_ids = {240, 241, 242, 243, 244, 245, 246, 247,
                                                              248, 249, 250, 251, 252, 253, 254, 255};
inline constexpr std::uint32_t bt_config_marker = 0x48564346; // "FCVH" in file byte order
} // namespace halvex::battle

// Loads the table (and runs the checker pass) when it is absent.
void bt_config_ensure_loaded();
// The setting, or null past the end of the table.
const data_value_t* bt_config_find(int id);
std::int32_t bt_config_get_int(int id, std::int32_t def);
float bt_config_get_float(int id, float def);
double bt_config_get_real(int id, double def);
// Drops the table; the next read loads "btConfig" again.
void bt_config_unload();
