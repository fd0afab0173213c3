#pragma once
// The refresh (effect kind 5): cures conditions. A plain refresh cures the targets it hit; a
// refresh whose row names a side cures every living unit of that side on the floor, and
// those units join the use's targets. Param(0) the condition to cure (INT_MIN: every curable
// one), param(1) non-zero the user's side, param(2) non-zero the other side.
#include "battle/logic/core/action.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle::logic {

// Whether the unit is out of reach of conditions: its record says so, or it is a disguised enemy.
bool exempt_from_conditions(const unit::unit_t& unit);
// Whether the row would cure something on the unit.
bool refresh_applies(const unit::unit_t& unit, const info::skillinf_t& row);

class refresh_t : public action_t, public has_global_after_compute_t {
public:
    using action_t::action_t;
    // A plain refresh only: true for every living target it may touch, cured or not.
    bool apply(act::subject_t& subject, fighter_t& target) override;
    // A side refresh only: cures every unit of the chosen side(s), in the battle's unit order.
    void after_compute(const targets_t& targets, std::int32_t status) override;
    // Cures the record's unit and records the change; `show_marks` also shows its marks.
    void refresh_one(fighter_t& record, bool show_marks);

    // The records of units the side refresh added to the use's targets; they live with the action.
    std::vector<std::unique_ptr<fighter_t>> added;
};

// The AI's test of kind 5: 0 when the row would cure the target, else 2. Side refreshes and
// exempt targets are never counted.
std::int32_t refresh_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row,
                              std::int32_t extra);

} // namespace halvex::battle::logic
