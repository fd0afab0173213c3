// The cells a warp lands on: the floor's cell list and the free-cell search of a region.
#include "battle/system/cell_search.h"
#include "battle/system/system.h"

namespace halvex::battle {

std::vector<unit::cell_t> floor_cells_t::floor_cells() const
{
    std::vector<unit::cell_t> cells;
    const stratum::floor_t* floor = battle_.floor_holder.floor;
    if (!floor || !floor->map) return cells;
    for (std::int32_t z = 0; z < floor->height; ++z)
        for (std::int32_t x = 0; x < floor->width; ++x) {
            const ROGUE::TileInfo t = floor->tile_at({x, z});
            if (t.carved && t.kind != ROGUE::tile_rock) cells.push_back({x, z});
        }
    return cells;
}

std::optional<unit::cell_t> floor_cells_t::free_cell_search(const unit::rect_t& region, const logic::place_args_t& args)
{
    if (region[0] >= region[2] || region[1] >= region[3]) return std::nullopt;
    // The spiral walks ring by ring, so a square region around its centre is searched whole
    // before any cell outside it.
    const unit::cell_t centre{region[0] + (region[2] - region[0] - 1) / 2, region[1] + (region[3] - region[1] - 1) / 2};
    const logic::search_result_t found = logic::first_free_cell(centre, 0, args);
    const unit::cell_t c = found.cell;
    if (!found.found || c.x < region[0] || c.x >= region[2] || c.z < region[1] || c.z >= region[3]) return std::nullopt;
    return c;
}

} // namespace halvex::battle
