#pragma once
// Taking things off the floor at once: the floor objects that vanish, with the removal of
// their actors, and every enemy, with its death and the player's kill results (the debug
// console's clearing).
#include "battle/act/order.h"

#include <cstdint>
#include <vector>

namespace halvex::battle {
class system_t;

// Object kind 4 marks a floor object that vanishes.
inline constexpr std::int32_t vanishing_object_kind = 4;
// The defeat kind of a cleared ordinary enemy; a boss-like one gives full results (kind 0).
inline constexpr std::int32_t cleared_enemy_kind = 6;

// Erases the vanishing objects from the floor-object index, the others keeping their order,
// and answers their unit keys; the index's generation rises once when anything went.
std::vector<std::int32_t> take_vanishing_objects(system_t& system);

// The orders of the clearing: the vanishing objects' actor removals, then the ordinary
// enemies in registry order, then the boss-like ones, each with its death and kill results.
act::order_list_t clear_enemies(system_t& system);

} // namespace halvex::battle

namespace halvex::battle::act {
// One actor removal per vanishing object taken off the floor.
void make_del_unit_actor(system_t& system, order_list_t& orders);
} // namespace halvex::battle::act
