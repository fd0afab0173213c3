#pragma once
// The callbacks that the movement presentation, the condition changes and the order makers
// hand each other while a turn is shown: what becomes of one visibility update (the scope
// callbacks), of an aura change (the flag callbacks) and of a move's encounters and limited
// view (the move-presentation callbacks). Most forward to an order maker; what they add is the
// choice of its arguments. Each holds only references to its caller's values and lives no
// longer than the call it was made for.
#include "battle/act/action.h"
#include "battle/act/hiding.h"
#include "battle/act/order.h"

#include <cstdint>
#include <memory>

namespace halvex::battle::unit {
class unit_t;
struct sight_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

// The marker blind count of a view: 1 while blind, 2 while seeing.
std::int32_t view_mode(const unit::sight_t& sight);

// ---- Scope callbacks: one visibility update's hides, discards and markers ----

// The player's step in a turn: bound to the player, chained with `chain`, forced with `force`.
struct step_scope_cb_t {
    act::order_list_t& list;
    const unit::unit_t& player;
    bool chain = false;
    std::int32_t mode = 0;
    bool force = false;
    void operator()(scoped_t&& scoped) const;
};
// The player's step inside an action.
struct step_scope_so_cb_t {
    act::action_t& action;
    bool hides = false;
    std::int32_t mode = 0;
    bool force = false;
    void operator()(scoped_t&& scoped) const;
};
// A non-player unit's move in a turn: bound to the unit, without a blind count.
struct npc_move_scope_cb_t {
    act::order_list_t& list;
    const unit::unit_t& unit;
    void operator()(scoped_t&& scoped) const;
};
// A non-player unit's move inside an action: no blind count, nothing forced.
struct npc_move_scope_so_cb_t {
    act::action_t& action;
    void operator()(scoped_t&& scoped) const;
};

// ---- Flag callbacks: an aura switched on or off ----

// Inside an action: the aura pair (2, the unit's passive-119 factor) with the flag.
struct aura_so_cb_t {
    act::action_t& action;
    const unit::unit_t& unit;
    void operator()(bool on) const;
};
// In a turn: one aura order bound to the unit, not parallel with `non_parallel`.
struct aura_order_cb_t {
    act::order_list_t& list;
    const unit::unit_t& unit;
    bool non_parallel = false;
    void operator()(bool on) const;
};

// ---- Move-presentation callbacks ----

// The encounters of the player's move: the enemy reaching the player runs the player's
// passive 152, the player reaching the enemy passive 153, in that order.
struct encounter_cb_t {
    act::order_list_t& list;
    unit::unit_t& player;
    void operator()(bool first, bool second) const;
};
// The same for a non-player unit's move, for the player it is handed.
struct npc_encounter_cb_t {
    act::order_list_t& list;
    void operator()(unit::unit_t& player, bool first, bool second) const;
};
// The limited view's scope: an order of the turn, or a suborder of the action.
struct view_scope_cb_t {
    act::order_list_t& list;
    void operator()(const unit::unit_t& player, std::int32_t range, const std::shared_ptr<std::int32_t>& holder,
                    bool flag) const;
};
struct view_scope_so_cb_t {
    act::action_t& action;
    void operator()(const unit::unit_t& player, std::int32_t range, const std::shared_ptr<std::int32_t>& holder,
                    bool flag) const;
};

} // namespace halvex::battle::logic
