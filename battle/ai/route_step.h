#pragma once
// The next cell from a cell toward another over the floor's rooms and passages.
#include "battle/floor/geometry.h"

#include <vector>

namespace halvex::stratum {
class floor_t;
}

namespace halvex::battle::logic {

// The first cell after `from` on the planned path to `to` that avoids the sorted `blocking`
// cells: inside a passage the next cell along it toward the path's next waypoint, else that
// waypoint itself. -1 when no path leads there, or `from` is `to`.
stratum::grid_no route_step(const stratum::floor_t& floor, stratum::grid_no from, stratum::grid_no to,
                            const std::vector<stratum::grid_no>& blocking);

} // namespace halvex::battle::logic
