#pragma once
// The actions that give conditions. `condition_t` (effect kind 4) hits by its own chance and
// gives the row's condition; a target that repels it can turn the condition, in another
// form, back on the user. `inflict_t` (kind 28, and after every attack) lets the attacker's
// passive 2 entries inflict their conditions on the targets it hit, and at the start of the
// use the user's passive 62 entries on the user itself.
#include "battle/act/order.h"
#include "battle/logic/core/action.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::battle::logic {

class condition_t : public base_add_condition_t, public has_is_hit_t {
public:
    condition_t(act::action_t* act, fighter_t* user, use_set_t* use_set, use_t* use, const info::skillinf_t* effect,
                const info::skillinf_t* carrier);

    bool apply(act::subject_t& subject, fighter_t& target) override;
    bool is_hit(fighter_t& target) override;
    std::int32_t fixed_chance(fighter_t& target, const info::conditioninf_t& condition) override;

    // Gives the row's condition to a target that was hit, or its alternatives to the user when
    // the target repels it; a failure sets `outcome` to no effect when it was missed.
    bool deliver(act::unit_t& subject, std::int32_t& outcome, fighter_t& target, bool hit,
                 const std::function<void()>& callback);
    // `can_receive_condition`, then the resistance roll once per unit and action.
    bool condition_hits(fighter_t& target, const info::conditioninf_t& condition, bool forced);
    // Gives each condition of the list to the receiver; `repeller` is the act unit of a target
    // that turned them back, which gets its no-effect line first.
    bool give_condition_list(act::unit_t& receiver_shown, fighter_t& receiver, fighter_t& source,
                             const std::vector<const info::conditioninf_t*>& list, act::unit_t* repeller);
    // The no-effect line of a target, once per target and use.
    void log_no_effect(act::unit_t& shown, fighter_t& target, const std::function<void()>& callback);

    // The row's parameter block.
    struct params_t {
        std::int32_t condition_id = 0;
        std::int32_t durations[3] = {0, 0, 0}; // per side column; INT_MIN the record's
        std::int32_t row = 0;
        float near_chance = 0.0f, far_chance = 0.0f, extra = 0.0f; // NaN: unset
        float text_id = 0.0f;
    };
    params_t params;
};

class inflict_t : public base_add_condition_t, public has_global_before_compute_t {
public:
    using base_add_condition_t::base_add_condition_t;

    bool apply(act::subject_t& subject, fighter_t& target) override;
    std::int32_t fixed_chance(fighter_t& target, const info::conditioninf_t& condition) override;
    // Gives the user's passive 62 conditions to the user; always true.
    bool before_compute(const targets_t& targets) override;
    bool is_global() override { return false; }

    // The chances of each side column of the passive entry being tried.
    float chances[3] = {0.0f, 0.0f, 0.0f};
};

} // namespace halvex::battle::logic
