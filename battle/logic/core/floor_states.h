#pragma once
// The floor-wide states a use switches on (alert, anacoustic, loss, darkness, time stop,
// poison rain) as the rest of the logic asks about them, and the endings of the three that end
// outside the turn driver's count-down: the time stop and the loss state run out by player
// turns, the darkness lasts while a unit that causes it is on the floor.
#include "battle/act/order.h"
#include "battle/system/system.h"

namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

inline bool alert_on(const system_t& system)
{
    return system.field_effects.alert != nullptr;
}
inline bool anacoustic_on(const system_t& system)
{
    return system.field_effects.anacoustic != nullptr;
}
inline bool loss_on(const system_t& system)
{
    return system.field_effects.loss != nullptr;
}
inline bool darkness_on(const system_t& system)
{
    return system.field_effects.darkness != nullptr;
}
inline bool time_stopped(const system_t& system)
{
    return system.field_effects.stop_the_world != nullptr;
}
inline bool poison_rain_on(const system_t& system)
{
    return system.field_effects.poison_rain != nullptr;
}

// Whether a living unit of the battle holds passive 131. A dead one counts as gone: the
// check made while it is being hidden must be able to lift the darkness it caused.
bool any_unit_has_passive_131(const system_t& system);

// One player turn off the time stop (or the loss state); when it runs out the state goes and
// the lifting and a line naming `unit` follow, bound to `other` (no unit without one).
// `unit`'s battle holds the state.
void step_time_stop(const unit::unit_t& unit, act::order_list_t& orders, const unit::unit_t* other);
void step_loss(const unit::unit_t& unit, act::order_list_t& orders, const unit::unit_t* other);

// Lifts the darkness once no living unit causes it: a turn order bound to `other` (no unit
// without one), beside the main sequence when `parallel`; or a suborder of the action.
void emit_show_dark(system_t& system, act::order_list_t& orders, const unit::unit_t* other, bool parallel);
void emit_show_dark_so(system_t& system, act::action_t& action);

} // namespace halvex::battle::logic
