#pragma once
// The attack computation the per-turn HP effects run: a hug partner's squeeze and a hazard's
// blow. It asks the attack's hit test and the damage formula, but changes nothing: the turn's
// HP tally applies what it deals.
#include "battle/logic/damage/hp_effects.h"

namespace halvex::info {
struct skillinf_t;
struct unitinf_t;
} // namespace halvex::info

namespace halvex::battle::logic {

class fighter_t;

// `object` is the floor object that strikes, or null when `user` does; a floor object strikes
// as a trap does, with its own stats grown to the floor's level.
attack_outcome_t compute_turn_attack(fighter_t& user, fighter_t& target, const info::skillinf_t& skill,
                                     const info::unitinf_t* object);

} // namespace halvex::battle::logic
