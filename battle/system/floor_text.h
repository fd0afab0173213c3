#pragma once
// Floor display names and the direction queries of the battle's script operations.
#include "battle/text/text_format.h"

#include <array>
#include <cstdint>
#include <string>

namespace halvex::battle {

// The display name of a floor: `last_format` (battle text 0/183) around the dungeon's name on
// a last floor; `floor_name_ex`: battle text 0/(179 + type) with the name and the floor number.
std::string floor_name_of(const std::string& dungeon_name, bool last_floor, const std::string& last_format);
std::string floor_name_ex_of(const std::string& dungeon_name, const std::string& format, std::int32_t number);

// The direction 0-7 from the point (x, z) (script coordinates, the unset value allowed) of a
// unit of footprint `size` (0: no record) to the centre of the player's rectangle; -1 on the
// centre itself; 4 when a coordinate is unset, since no angle exists then.
std::int32_t opposite_dir_to(std::int32_t x, std::int32_t z, std::int32_t size,
                             const std::array<std::int32_t, 4>& player_area);

} // namespace halvex::battle
