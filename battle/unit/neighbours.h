#pragma once
// What the units and the battle system ask of the parts that come later: the battle actions'
// giving of a condition and entry orders, the AI's visibility decisions and the presentation
// orders.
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
    // For a unit that can hide: 1 when hide orders are due, 2 when show orders are; others nothing.
    virtual int visibility_decision(const unit_t& unit) = 0;
    // Append the hide or show orders of the unit.
    virtual void emit_hide(std::vector<std::shared_ptr<void>>& orders, unit_t& unit) = 0;
    virtual void emit_show(std::vector<std::shared_ptr<void>>& orders, unit_t& unit) = 0;
    // What the viewer sees: `seen` holds the ids seen so far and is brought up to date; the
    // answer lists the ids whose visibility changed. The first also looks at floor objects.
    virtual std::vector<std::int32_t> update_visibility(const unit_t& viewer, std::set<std::int32_t>& seen,
                                                        std::int32_t sight) = 0;
    virtual std::vector<std::int32_t> update_visibility_units(const unit_t& viewer, std::set<std::int32_t>& seen,
                                                              std::int32_t sight) = 0;
    // Follow-up action orders of a unit's entry conditions; true when there are orders to play.
    virtual bool make_unit_action_orders(const unit_t& unit, const std::vector<std::int32_t>& entry_ids) = 0;
    // The unit's marker refresh order.
    virtual void emit_upd_marker(const unit_t& unit) = 0;

protected:
    ~neighbours_t() = default;
};
// The caller keeps it alive; null removes it, and then no condition is given, nothing hides
// or shows, sight changes nothing and no entry or marker orders are made.
void set_neighbours(neighbours_t* neighbours);
// The installed neighbours, or null.
neighbours_t* neighbours();

} // namespace halvex::battle::unit
