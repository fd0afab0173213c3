#pragma once
// The attack (effect kind 2): whether each target is struck at all (evasion, cover), the
// companions that strike in the user's place for a joint strike, the damage, and an attack
// visual at the start when the user's passives ask for one.
//
// The evasion marks live in the target's record so that later actions of the use see them:
// `blocked` the target evaded through passive 36 (`condition_pending` it carried 36 when
// tested), `dodged` it evaded through passive 105, `substitute_race` the kind of the covering
// partner (0 no cover), `substitute_value` that partner's unit id, `substitute_skill` the
// display id of the cover entry.
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::battle::logic {

class attack_t : public action_t, public has_is_hit_t, public has_global_before_compute_t {
public:
    attack_t(act::action_t* act, fighter_t* user, use_set_t* use_set, use_t* use, const info::skillinf_t* effect,
             const info::skillinf_t* carrier);

    // Whether damage was applied to someone.
    bool invoke(act::subject_t& subject, fighter_t& target, const targets_t& targets) override;
    // Decided once per unit in this action; false at once for a target an earlier action of
    // the use saw evade.
    bool is_hit(fighter_t& target) override;
    // Adds the attack visual of passives 58 and 59; always true.
    bool before_compute(const targets_t& targets) override;
    bool is_global() override { return false; }

    // 1 the target evades, 0 it is struck.
    std::int32_t evades(fighter_t& target);

    const std::uint8_t* params = nullptr; // the row's parameter block (`skillinf_t::param_block`)
};

} // namespace halvex::battle::logic
