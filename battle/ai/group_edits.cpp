// Group edits of the aiming stage. The cell lists stay in grid order: erasing keeps order.
#include "battle/ai/group_edits.h"

#include "battle/ai/movement_support.h"
#include "battle/logic/passives/passive_predicates_usability.h"
#include "battle/unit/unit.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {
template <class List, class Pred> void erase_if_keeping_order(List& list, Pred&& pred)
{
    list.erase(std::remove_if(list.begin(), list.end(), pred), list.end());
}
} // namespace

void forget_unit_in_groups(group_list_t& groups, std::int32_t unit_id, const logic::area_t& rect)
{
    for (logic::target_group_t& g : groups) {
        erase_if_keeping_order(g.cells,
                               [&](const stratum::grid_point_t& p) { return movement::rect_holds_point(rect, p); });
        erase_if_keeping_order(g.units, [&](const auto& u) { return u && u->id == unit_id; });
    }
}

void forget_units_in_groups(group_list_t& groups, const unit_rects_t& units)
{
    for (const auto& [id, rect] : units)
        forget_unit_in_groups(groups, id, rect);
}

void drop_units_by_passive(group_list_t& groups, const unit::unit_t& actor, std::int32_t passive, std::int32_t skill_id,
                           bool invert)
{
    logic::cell_list_t gathered;
    for (logic::target_group_t& g : groups) {
        erase_if_keeping_order(g.units, [&](const auto& u) {
            if (!u) return false;
            bool seen = false;
            const bool drops =
                actor.has_passive_if(passive, logic::passive::drops_unit_t{skill_id, *u, seen}) != invert;
            if (drops) {
                const logic::cell_list_t own = logic::rect_cells(u->area());
                gathered.insert(gathered.end(), own.begin(), own.end());
            }
            return drops;
        });
    }
    if (gathered.empty()) return;
    logic::sort_cells(gathered);
    for (logic::target_group_t& g : groups)
        erase_if_keeping_order(g.cells, [&](const auto& p) { return logic::has_cell(gathered, p); });
}

} // namespace halvex::battle::logic
