#pragma once
// The per-target verdicts of the curse, appraise and unequip effects: 0 the effect takes hold,
// 1 it does not. The chance part is decided once per unit and action and kept in the action's
// `hit_cache`, so asking again in the same use gives the same answer; a failed first test is
// not cached and answers 1 each time.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstdint>

namespace halvex::battle::logic {

// The run record's seeds of the verdict draws: targets of the player's side, and the others.
inline constexpr stream_t verdict_stream = stream_t(22);
inline constexpr stream_t other_side_verdict_stream = stream_t(25);

// Needs a living, non-exempt target; a fixing row (param(0) non-zero) also spares a unit with
// passive 107, and a row with a rate needs some worn fixed item in the bag.
std::int32_t curse_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target);
// Needs a living, non-exempt target; a row with a rate needs a carried item that needs appraisal.
std::int32_t appraise_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target);
// Needs the player wearing, in a slot that param(0) selects (bits 0 to 2: weapon, armour,
// accessory), an item that may be taken off. The HP plays no part. For the unequip action.
std::int32_t unequip_verdict(has_is_hit_t& action, const info::skillinf_t& effect, const fighter_t& target);

} // namespace halvex::battle::logic
