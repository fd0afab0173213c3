#pragma once
// What the units and the battle system ask of the parts that come later: the battle actions'
// giving of a condition and entry orders, the AI's sight and the marker refresh.
#include <cstdint>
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
    // Gives the unit a condition for the duration an effect record's column holds for the
    // unit's side (0x7FFF unlimited).
    virtual void apply_condition(unit_t& unit, const info::conditioninf_t& condition, unit_t* source, int duration,
                                 bool flag) = 0;
    // What the viewer sees: `seen` holds the ids seen so far and is brought up to date; the
    // answer lists the ids whose visibility changed. The first also looks at floor objects.
    virtual std::vector<std::int32_t> update_visibility(const unit_t& viewer, std::set<std::int32_t>& seen,
                                                        std::int32_t sight) = 0;
    virtual std::vector<std::int32_t> update_visibility_units(const unit_t& viewer, std::set<std::int32_t>& seen,
                                                              std::int32_t sight) = 0;
    // Follow-up action orders of a unit's entry conditions; true when there are orders to play.
    virtual bool make_unit_action_orders(const unit_t& unit, const std::vector<std::int32_t>& entry_ids) = 0;

protected:
    ~neighbours_t() = default;
};
// The caller keeps it alive; null removes it, and then no condition is given, sight changes
// nothing and no entry orders are made.
void set_neighbours(neighbours_t* neighbours);
// The installed neighbours, or null.
neighbours_t* neighbours();

// The player's marker refresh (battle/act registers it): its aura, its place and the map
// markers brought up to date at once. None registered: nothing is refreshed.
using marker_refresh_t = void (*)(unit_t& player);
void set_marker_refresh(marker_refresh_t refresh);
marker_refresh_t marker_refresh();

} // namespace halvex::battle::unit
