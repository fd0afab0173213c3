#pragma once
// The grid shapes of range ids and the reach search over them, as the presentation asks for
// them (the cells an effect covers). Until the decision logic's range table exists these answer
// the sample shapes of the range stand-in: the cell ahead, the user's own cells, and the cells
// around the user (for the room too, which needs the floor).
#include "battle/floor/geometry.h"

#include <array>
#include <cstdint>
#include <vector>

namespace halvex::battle::logic {

// The offsets of a range id at a range level, for a unit facing north (direction 0).
std::vector<stratum::grid_offset_t> range_offsets(std::int32_t range_id, std::int32_t level);
// The same offsets turned to each of the eight directions.
std::array<std::vector<stratum::grid_offset_t>, 8> range_offsets_by_direction(std::int32_t range_id);
// The cells that the offsets reach from every cell of the rectangle, in offset order, each once.
std::vector<stratum::grid_point_t> reach_search(const stratum::grid_rect_t& from,
                                                const std::vector<stratum::grid_offset_t>& offsets);

} // namespace halvex::battle::logic
