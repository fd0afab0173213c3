#pragma once
// What becomes of a hit unit that the attack marked to change: it turns into another kind,
// splits into several smaller units, or divides into two. The new units stand next to the old
// one, take over its conditions, boss mark and level, and appear together with the old unit's
// removal; the old unit leaves without experience, money or drops.
#include "battle/system/system.h"

#include <functional>
#include <memory>

namespace halvex::battle::act {
class action_t;
struct subject_t;
} // namespace halvex::battle::act

namespace halvex::battle::logic {

class fighter_t;

// Each runs only when the target's record holds its request; none clears the request.
void run_transform_hook(act::action_t& order, act::subject_t& subject, fighter_t& target);
void run_split_hook(act::action_t& order, act::subject_t& subject, fighter_t& target);
void run_division_hook(act::action_t& order, act::subject_t& subject, fighter_t& target);
// The three in this order, as the use's outcome for one target runs them.
void run_hit_unit_changes(act::action_t& order, act::subject_t& subject, fighter_t& target);

// Queues the new unit's HP display on the facade when the unit and its actor exist.
void push_actor_hp(system_t& system, const system_t::spawned_t& spawned);
// Queues a fade-out of the unit's actor for when the token is let go.
void fade_out_actor(system_t& system, const unit::unit_t& unit, const std::shared_ptr<void>& token);

} // namespace halvex::battle::logic
