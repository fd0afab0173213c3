#pragma once
// What the movement steps read of the floor beside its map: the cells that hold the harmful
// floor object, and the cells held by units that never move and so block routes.
#include "battle/floor/geometry.h"
#include "battle/logic/core/geometry.h"

#include <vector>

namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
}
} // namespace halvex::battle

namespace halvex::battle::logic {

// The floor object kind that hurts whoever stands on it.
inline constexpr std::int32_t harmful_object_kind = 1015;

// Ascending cell numbers of the floor objects of the harmful kind.
std::vector<stratum::grid_no> marked_cells(system_t& battle);
// Whether a cell of the rectangle is among the sorted cells.
bool touches_cells(const std::vector<stratum::grid_no>& sorted, const logic::area_t& rect);

// A unit whose kind never takes a turn stands like a wall: routes go round it.
bool is_obstacle(const unit::unit_t& unit);
// Ascending top-left cell numbers of the obstacles.
std::vector<stratum::grid_no> blocking_cells(const system_t& battle);

} // namespace halvex::battle::logic
