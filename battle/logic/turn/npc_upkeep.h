#pragma once
// The upkeep of the non-player units at the start of their turns: their conditions move on,
// their HP effects are collected and applied, they regenerate while the party has TP, and
// hiding units hide or show. An enemy's turn start is first announced to the playback; an
// enemy with the disguise passive puts on another kind's look while nobody sees it and drops
// it when the player or a valet stands next to it.
#include "battle/act/order.h"

#include <cstdint>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// `other`, when given, is the unit whose sequence the orders play in; `value` is handed on to
// the HP effects. Without `full` only the HP effects are taken.
void npc_turn_upkeep(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, std::int32_t value,
                     bool full);

// An enemy's turn start: announced, then (unless time stands still) its disguise and
// visibility, its conditions and its HP effects.
void emit_on_enemy(unit::unit_t& enemy, act::order_list_t& list, const unit::unit_t* other, std::int32_t value);

// True when the enemy is (or has just become) disguised and its turn start ends here.
bool step_disguise(unit::unit_t& enemy, act::order_list_t& list, const unit::unit_t* other);

struct disguise_context_t {
    unit::unit_t& unit;
    act::order_list_t& list;
    const unit::unit_t* other = nullptr;
};
// Takes the disguise off and shows the unit as it is; false when it wore none.
bool end_disguise(const disguise_context_t& context);
// The valet walk of a disguised enemy's turn start: a valet next to the enemy takes its
// disguise off; true when it did, which ends the walk.
bool end_disguise_if_adjacent(const disguise_context_t& context, const unit::unit_t& valet);

} // namespace halvex::battle::logic
