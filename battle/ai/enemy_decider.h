#pragma once
// The enemy's decision: act at once through the candidate evaluation, or (for an enemy that
// moves first) after one step of movement. The movement works out what the enemy sees, keeps
// its alert, pursuit and circling counters, and takes one step toward the player, away from
// the party, round its room, toward a patrol goal or along a passage. Every random choice
// draws on the AI record's first generator, so a saved battle replays the same decisions.
#include "base/random.h"
#include "battle/act/order.h"
#include "battle/floor/geometry.h"
#include "battle/info/records.h"
#include "battle/logic/targeting/reach.h"

#include <cstdint>
#include <map>
#include <memory>

namespace halvex::battle::act {
class action_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

std::int32_t decide_enemy_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, std::int32_t pass, unit::unit_t& player, std::int32_t step_kind,
                                 bool allow_skill, bool allow_move);

// The party units an enemy sees, by the area each stands in (ascending); the player alone
// when it sees none.
using known_targets_t = std::multimap<std::int32_t, std::shared_ptr<unit::unit_t>>;

// Renews the pursuit after a step from `area` (-1 a passage) and clears the alarm: 15 when a
// known target stands in that area and the enemy is not blind; else `value` with `force` > 0,
// or with `force` 0 when a known target is within sight; else, in a passage just left from an
// area, the pursuit ends.
void pursuit_refresh(unit::unit_t& unit, const known_targets_t& known, const reach_record_t& sight, std::int32_t area,
                     std::int32_t force, std::int32_t value);

// The cell index of a new goal for circling the room from the unit's top-left cell: in the
// next quarter clockwise for a positive counter, counter-clockwise for a negative one. Draws
// twice from `random`.
std::int32_t circling_goal(const stratum::grid_rect_t& room, stratum::grid_point_t from, std::int32_t circling,
                           xorshift64_t& random);

} // namespace halvex::battle::logic
