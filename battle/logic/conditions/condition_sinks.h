#pragma once
// The two sinks of a unit's condition change: the turn sink turns every consequence into
// toppable orders of a turn's order list, the action sink into suborders of the action being
// computed. Every change of a unit's conditions ends in one of them.
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/logic/conditions/condition_change.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class fighter_t;

// What the turn sink needs of later parts: taking a valet or an enemy off the floor (true when
// it left) and the move presentations of the player and of a non-player unit on their own
// cells.
class condition_neighbours_t {
public:
    virtual bool withdraw_valet(act::order_list_t& list, unit::unit_t& unit, const unit::unit_t* other) = 0;
    virtual bool withdraw_enemy(act::order_list_t& list, unit::unit_t& unit, const unit::unit_t* other) = 0;
    virtual void player_move(act::order_list_t& list, unit::unit_t& player, std::int32_t new_cell,
                             std::int32_t old_cell, bool flag_a, bool flag_b) = 0;
    virtual void npc_move(act::order_list_t& list, unit::unit_t& unit, std::int32_t new_cell, std::int32_t old_cell,
                          bool flag) = 0;

protected:
    ~condition_neighbours_t() = default;
};
// The caller keeps it alive; null puts the stand-in back, which withdraws nothing and shows no
// move.
void set_condition_neighbours(condition_neighbours_t* neighbours);

// Between turns: appends to `list`. `other`, the unit that caused the change (may be null),
// only chooses how the orders are bound.
void make_unit_action_orders_cb(act::order_list_t& list, unit::unit_t& unit, const condition_ids_t& before,
                                const condition_ids_t& after, const condition_ids_t& excluded,
                                const unit::unit_t* other);

// Inside a use: appends suborders to `action`; lines of timing 0 take `default_timing`.
void make_unit_action_suborders_cb(act::action_t& action, unit::unit_t& unit, const condition_ids_t& before,
                                   const condition_ids_t& after, const condition_ids_t& excluded,
                                   std::int32_t line_arg = 0, CL_TIMING default_timing = CL_TIMING(0));

// The executor's form: marks the target's record changed, then the action sink for its unit.
void present_fighter_condition_change(act::action_t& action, fighter_t& fighter, const condition_ids_t& before,
                                      const condition_ids_t& after, const condition_ids_t& excluded,
                                      CL_TIMING default_timing = CL_TIMING(0));

// A line at its timing point: 0 takes `default_timing`, -4..4 the points 0..8, 5 drops the
// line, anything else the middle point.
void add_show_log_by_timing(act::action_t& action, const act::text_t& line, CL_TIMING timing, CL_TIMING default_timing);

// Registers the entry orders of a placed unit (its form and marks, through the turn sink)
// with the battle system.
void install_entry_orders();

} // namespace halvex::battle::logic
