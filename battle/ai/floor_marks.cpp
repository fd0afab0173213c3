#include "battle/ai/floor_marks.h"

#include "battle/info/records.h"
#include "battle/system/system.h"
#include "battle/unit/lower.h"

#include <algorithm>

namespace halvex::battle::logic {

std::vector<stratum::grid_no> marked_cells(system_t& battle)
{
    std::vector<stratum::grid_no> cells;
    for (const lower_entry_t& e : battle.lowers.entries)
        if (e.object && e.object->race && e.object->race->key() == harmful_object_kind)
            cells.push_back(stratum::grid_no(e.cell));
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

bool touches_cells(const std::vector<stratum::grid_no>& sorted, const logic::area_t& rect)
{
    if (sorted.empty()) return false;
    for (std::int32_t z = rect[1]; z < rect[3]; ++z)
        for (std::int32_t x = rect[0]; x < rect[2]; ++x) {
            const stratum::grid_no cell = stratum::cell_index({x, z});
            if (cell >= 0 && std::binary_search(sorted.begin(), sorted.end(), cell)) return true;
        }
    return false;
}

bool is_obstacle(const unit::unit_t& unit)
{
    return unit.current_race && (unit.current_race->behaviour_flags() & info::unitinf_t::no_turn_bit);
}

std::vector<stratum::grid_no> blocking_cells(const system_t& battle)
{
    std::vector<stratum::grid_no> cells;
    for (const auto& [id, u] : battle.units)
        if (u && is_obstacle(*u)) {
            const stratum::grid_no cell = stratum::cell_index({u->area()[0], u->area()[1]});
            if (cell >= 0) cells.push_back(cell);
        }
    std::sort(cells.begin(), cells.end());
    cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
    return cells;
}

} // namespace halvex::battle::logic
