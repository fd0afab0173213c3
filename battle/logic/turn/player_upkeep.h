#pragma once
// logic/turn: the upkeep at the start of each unit's turn, and the player's command as a turn step.

// The start of the player's turn and the player's upkeep: its conditions move on, the floor
// states count down, passive traps are laid, the DP drain is paid or DP is earned, its HP
// effects are collected, it grows hungry and loses TP, it regenerates or starves, and the
// turn's HP tally is applied. The first upkeep of a player skips hunger, regeneration and the
// DP gain.
#include "battle/act/order.h"

#include <cstdint>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// A new log sequence, every controller's per-turn flags reset, the player's upkeep (unless its
// controller sits the turn out), both upkeep-due flags set; the orders to play.
act::order_list_t begin_player_turn(system_t& system);

// `other`, when given, is the unit whose sequence the orders play in.
void player_turn_upkeep(unit::unit_t& player, act::order_list_t& list, const unit::unit_t* other);

// The hunger rate while the valet walk builds it.
struct hunger_rate_walk_t {
    std::int32_t rate = 0;
    bool found = false; // some valet was walked
};
// The valet walk's body of the hunger rate: notes the valet and applies each of its passive-10
// entries (rate = max(its first parameter, rate + its second × its count)); false, so the walk
// goes on.
bool add_valet_hunger_rate(hunger_rate_walk_t& walk, const unit::unit_t& valet);

// Passive 14 lays traps every few turns up to a maximum of type-4 objects; the first call only
// schedules the first generation.
void step_trap_generation(unit::unit_t& player, act::order_list_t& list, const unit::unit_t* other);

} // namespace halvex::battle::logic
