#pragma once
// Floor cells as the presentation reads them.
#include <cstdint>

namespace halvex::stratum {
class floor_t;
}

namespace halvex::Interface {

// The area (room index) of cell (x, y) of the floor, or -1 for a cell outside the grid or in
// no area. Coordinates are unsigned, so negative ones are outside; callers compare results
// for equality or against -1.
std::int32_t grid_cell_index(const stratum::floor_t& floor, std::uint32_t x, std::uint32_t y);

} // namespace halvex::Interface
