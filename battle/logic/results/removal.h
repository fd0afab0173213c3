#pragma once
// What the presentation shows when a unit leaves the floor or a hug ends: the removal of the
// unit's actor, the hiding of a dead unit (darkened by passive 131), the end of a hug on both
// partners, and the pending valet call a DP-bound valet leaves behind.
#include "battle/act/order.h"

#include <cstdint>
#include <functional>

namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

// One `del_unit_actor_t` after 0.5 s: bound to {second, unit} with a second unit, else to the
// unit alone.
void emit_del_unit_actor(act::order_list_t& orders, const unit::unit_t& unit, const unit::unit_t* second = nullptr);

// Leaves the valet call of a DP-bound unit, then hides the dead unit; `value` rides on the order.
// A dead holder of passive 131 lifts the floor's darkness when no living unit keeps it.
void emit_dead_to_hide(act::order_list_t& orders, unit::unit_t& unit, std::int32_t value);

// For a holder of passive 134: the run record's pending valet call becomes this unit's, made
// from its cell, direction, kind, spawn value and the kinds its passive-134 entries offer.
void store_dp_valet_record(const unit::unit_t& unit);

// Ends the hug on the partner and then on the unit; a non-player unit is shown again.
void end_hug_orders(act::order_list_t& orders, unit::unit_t& unit);
void end_hug_so(act::action_t& action, unit::unit_t& unit);

} // namespace halvex::battle::logic
