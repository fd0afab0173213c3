#pragma once
// The player's attack and the player's use of a skill or an item: the use becomes the first
// step of a whole turn, which the turn driver then plays out. A use marked for it (or one
// marked for players with passive 64, used by such a player) acts twice in that step, and
// the two presentation actions get motions of their own.
#include "battle/act/action.h"
#include "battle/act/order.h"
#include "battle/logic/turn/order_steps.h"
#include "battle/main/turn_driver.h"

#include <cstdint>
#include <memory>

namespace halvex::battle {
namespace logic {
class use_t;
}
namespace unit {
class unit_t;
}

// Motions of the use's presentation action.
namespace motion = logic::motion;

// The player's passive that lets a use marked for it act twice.
inline constexpr std::int32_t twice_passive = 64;

// The player's plain attack as a turn; without an attack skill the player just spends the turn.
act::order_list_t attack_turn(unit::unit_t& player, bool companions_only, turn_services_t& services);
// The player's use as a turn: once, or twice when the use asks for it.
act::order_list_t use_turn(unit::unit_t& player, bool companions_only, logic::use_t& use, turn_services_t& services);

} // namespace halvex::battle
