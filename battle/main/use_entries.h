#pragma once
// The player's attack and the player's use of a skill or an item: the use becomes the first
// step of a whole turn, which the turn driver then plays out. A use marked for it (or one
// marked for players with passive 64, used by such a player) acts twice in that step, and
// the two presentation actions get motions of their own.
#include "battle/act/action.h"
#include "battle/act/order.h"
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
namespace motion {
inline constexpr std::int32_t plain = 0x23000001;
inline constexpr std::int32_t first_of_two = 0x23020001;
inline constexpr std::int32_t first_of_two_alt = 0x23020000; // the row asks for the other first motion
inline constexpr std::int32_t second_of_two = 0x23020002;
} // namespace motion

// The id a use without a record reports.
inline constexpr std::int32_t no_record_use_id = 0x10000080;
// The player's passive that lets a use marked for it act twice.
inline constexpr std::int32_t twice_passive = 64;

// The player's plain attack as a turn; without an attack skill the player just spends the turn.
act::order_list_t attack_turn(unit::unit_t& player, bool companions_only, turn_services_t& services);
// The player's use as a turn: once, or twice when the use asks for it.
act::order_list_t use_turn(unit::unit_t& player, bool companions_only, logic::use_t& use, turn_services_t& services);

// The bodies of the player's action in such a turn: true when the executor ran the use.
bool use_once(unit::unit_t& player, logic::use_t& use, act::order_list_t& orders,
              std::shared_ptr<act::action_t>& action, flick_weapon_t& flick);
bool use_twice(unit::unit_t& player, logic::use_t& use, act::order_list_t& orders,
               std::shared_ptr<act::action_t>& action);

} // namespace halvex::battle
