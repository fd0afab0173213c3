#pragma once
// What the units and the battle system ask of the parts that come later: the battle actions'
// giving of a condition, the AI's sight, the marker refresh and the entry orders.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace halvex::info {
struct conditioninf_t;
}

namespace halvex::battle::unit {
class unit_t;

// The later parts' answers to the unit rules. Installed by battle/main, which holds the
// actions, the AI and the order makers together.
class neighbours_t {
public:
    // What the viewer sees: `seen` holds the ids seen so far and is brought up to date; the
    // answer lists the ids whose visibility changed. The first also looks at floor objects.
    virtual std::vector<std::int32_t> update_visibility(const unit_t& viewer, std::set<std::int32_t>& seen,
                                                        std::int32_t sight) = 0;
    virtual std::vector<std::int32_t> update_visibility_units(const unit_t& viewer, std::set<std::int32_t>& seen,
                                                              std::int32_t sight) = 0;

protected:
    ~neighbours_t() = default;
};
// The caller keeps it alive; null removes it, and then sight changes nothing.
void set_neighbours(neighbours_t* neighbours);
// The installed neighbours, or null.
neighbours_t* neighbours();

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
