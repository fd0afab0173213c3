#include "battle/system/rect_open.h"

#include "battle/floor/floor.h"

namespace halvex::battle::logic {

bool cell_open(const stratum::floor_t& floor, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= floor.width || y >= floor.height) return false;
    const ROGUE::TileInfo t = floor.tile_at({x, y});
    return t.carved && t.kind != ROGUE::tile_rock;
}

bool rect_all_open(const stratum::floor_t& floor, const unit::rect_t& rect)
{
    for (std::int32_t y = rect[1]; y < rect[3]; ++y)
        for (std::int32_t x = rect[0]; x < rect[2]; ++x)
            if (!cell_open(floor, x, y)) return false;
    return true;
}

} // namespace halvex::battle::logic
