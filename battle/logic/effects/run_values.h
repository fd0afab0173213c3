#pragma once
// Three actions that change run-wide values rather than a unit's stats: `reset_hunger_t`
// (effect kind 83) sets the battle's hunger counter back to 0, `handover_t` (kind 84) queues a
// skill for the battle to run later, and `append_vital_t` (kind 80) changes the player's two
// vitality bonuses in the run record.
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::battle::logic {

// The bound of both vitality bonuses, either way.
inline constexpr double vitality_limit = 99999.0;

class reset_hunger_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // Always true.
    bool before_compute(const targets_t& targets) override;
};

// Parameter block: param(0) the skill id, param(1) the value the queued entry carries.
class handover_t : public action_t, public has_global_after_compute_t {
public:
    using action_t::action_t;
    // A skill the table lacks queues nothing.
    void after_compute(const targets_t& targets, std::int32_t status) override;
};

// Parameter block: param(0) the change of the second (TP) bonus, 0 or unset for none;
// fparam(0) the change of the first (maximum-HP) bonus, none when NaN or below 1 either way.
class append_vital_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    // True for the player once hit, even when the row changes nothing.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

} // namespace halvex::battle::logic
