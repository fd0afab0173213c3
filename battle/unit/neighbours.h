#pragma once
// What the units and the battle system ask of the parts that come later: the battle actions'
// giving of a condition, the player's view, the marker refresh and the entry orders.
#include "battle/unit/visibility_batch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace halvex::info {
struct conditioninf_t;
}

namespace halvex::battle {
class system_t;
}

namespace halvex::battle::unit {
class unit_t;

// The player's view as the battle logic decides it (battle/logic registers both), for the
// battle system's refresh: by room (the pending ids, which it empties, seen whatever else
// holds; room −1 hides everything) or by reach. None registered: the view is left as it is.
struct visibility_hooks_t {
    void (*update_visibility)(logic::visibility_batch& batch, system_t& system, const unit_t& viewer,
                              std::int32_t margin, logic::pending_ids_t& pending, std::int32_t room) = nullptr;
    void (*update_visibility_units)(logic::visibility_batch& batch, system_t& system, const unit_t& viewer,
                                    std::int32_t margin) = nullptr;
};
void set_visibility_hooks(const visibility_hooks_t& hooks);
const visibility_hooks_t& visibility_hooks();

// The player's marker refresh (battle/act registers it): its aura, its place and the map
// markers brought up to date at once. None registered: nothing is refreshed.
using marker_refresh_t = void (*)(unit_t& player);
void set_marker_refresh(marker_refresh_t refresh);
marker_refresh_t marker_refresh();

// The battle logic's giving of a condition (battle/logic registers it): `duration` in turns,
// INT_MIN the record's own; whether the target's table changed. None registered: nothing is given.
using condition_giver_t = bool (*)(unit_t& giver, unit_t& target, const info::conditioninf_t& condition,
                                   std::int32_t row, std::int32_t duration, std::int32_t adjustment);
void set_condition_giver(condition_giver_t giver);
condition_giver_t condition_giver();

// The orders of a unit's entry conditions (battle/logic registers the maker): the answer plays
// them and is empty when there are none. None registered: no entry orders.
using entry_orders_t = std::function<void()> (*)(unit_t& unit, const std::vector<std::int32_t>& entry_ids);
void set_entry_orders(entry_orders_t maker);
entry_orders_t entry_orders();

} // namespace halvex::battle::unit
