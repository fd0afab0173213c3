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

// The player's view as the battle logic decides it (battle/logic installs it), for the
// battle system's refresh: by room (the pending ids, which it empties, seen whatever else
// holds; room −1 hides everything) or by reach. None installed: the view is left as it is.
class view_decider_t {
public:
    virtual void update_visibility(logic::visibility_batch& batch, system_t& system, const unit_t& viewer,
                                   std::int32_t margin, logic::pending_ids_t& pending, std::int32_t room) = 0;
    virtual void update_visibility_units(logic::visibility_batch& batch, system_t& system, const unit_t& viewer,
                                         std::int32_t margin) = 0;

protected:
    ~view_decider_t() = default;
};
// The caller keeps it alive; null takes it away again.
void set_view_decider(view_decider_t* decider);
// The installed decider, or null.
view_decider_t* view_decider();

// The player's marker refresh (battle/act installs it): its aura, its place and the map
// markers brought up to date at once. The stand-in refreshes nothing.
class marker_refresh_t {
public:
    virtual void refresh(unit_t& player) = 0;

protected:
    ~marker_refresh_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_marker_refresh(marker_refresh_t* refresh);
marker_refresh_t& marker_refresh();

// The battle logic's giving of a condition (battle/logic installs it): `duration` in turns,
// INT_MIN the record's own; whether the target's table changed. The stand-in gives nothing.
class condition_giver_t {
public:
    virtual bool give(unit_t& giver, unit_t& target, const info::conditioninf_t& condition, std::int32_t row,
                      std::int32_t duration, std::int32_t adjustment) = 0;

protected:
    ~condition_giver_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_condition_giver(condition_giver_t* giver);
condition_giver_t& condition_giver();

// The orders of a unit's entry conditions (battle/logic installs the maker): the answer plays
// them and is empty when there are none. The stand-in makes no entry orders.
class entry_orders_t {
public:
    virtual std::function<void()> make(unit_t& unit, const std::vector<std::int32_t>& entry_ids) = 0;

protected:
    ~entry_orders_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_entry_orders(entry_orders_t* maker);
entry_orders_t& entry_orders();

} // namespace halvex::battle::unit
