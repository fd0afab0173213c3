#include "interface/helpers/grid.h"

#include "battle/floor/floor.h"

namespace halvex::Interface {

std::int32_t grid_cell_index(const stratum::floor_t& floor, std::uint32_t x, std::uint32_t y)
{
    const auto width = static_cast<std::uint32_t>(floor.width);
    const auto height = static_cast<std::uint32_t>(floor.height);
    // Checked per axis: (W, 0) would otherwise read the first cell of the next row.
    if (x >= width || y >= height) return -1;
    return floor.area_at_index(static_cast<stratum::grid_no>(x + width * y));
}

} // namespace halvex::Interface
