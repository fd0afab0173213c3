#pragma once
// The steps a decider takes when its unit does not act: at most one step per decision, each
// routine looking one step ahead. A path emerges over many turns from the goal cell the AI
// record keeps, the unit's trail and the shuffled order of equal candidates.
//
// Every routine answers as `try_steps` does where it says so: 1 moved, -1 chose to stay, 0 no
// step could be taken. `pass` 2 is the extra pass, in which the steps pass other units.
#include "battle/act/order.h"
#include "battle/logic/core/geometry.h"
#include "battle/unit/spawn_args.h"

#include <cstdint>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// The greedy step toward the goal rectangle: the candidate nearest the goal is tried first, a
// step onto a harmful floor object last when `avoid` is 1. With `stay_rule` 0 staying put is a
// candidate too, tried first among those it ties with. Clears the AI record's goal cell.
std::int32_t path_step(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t stay_rule,
                       std::int32_t avoid, const area_t& goal);
// `path_step` toward one cell; true for a step or a chosen standstill.
bool step_to_cell(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t stay_rule,
                  std::int32_t avoid, unit::cell_t cell);

// The approach to a target rectangle from `area` (the unit's area, -1 in a passage). With
// `direct` the unit steps to the free neighbour nearest the target, fewer hostile reaches
// breaking ties; otherwise, or when no such step is taken, it walks the floor's route toward
// the target. With `corridor_rule` 1 a unit in a passage that cannot step because an enemy it
// can hit stands in the way sets `blocked_by_target` (when given) and keeps out of the detour;
// `corridor_rule` 1 also keeps it off the plain greedy step at the end.
struct approach_t {
    std::int32_t pass = 0, stay_rule = 0, corridor_rule = 0;
    bool direct = false;
    std::int32_t area = -1;
    area_t target{};
    bool* blocked_by_target = nullptr;
};
std::int32_t approach(act::order_list_t& list, unit::unit_t& unit, const approach_t& how);

// The step that takes the unit farthest from the player and the living party; true when it
// moved.
bool flee(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, const unit::unit_t* player);
// A step toward the entrance of `area` nearest the unit among those nearer it than the player;
// that entrance becomes the goal cell. True for a step or a chosen standstill.
bool retreat_step(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t area,
                  const unit::unit_t* player);
// A step toward the goal entrance of `area`: kept over decisions while it stays an entrance;
// a new goal is an entrance the unit has not come in by, else the one used longest ago.
bool room_patrol(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass, std::int32_t area);
// Along a passage, away from the cells the unit stood on lately: 0 without a trail, 1 moved,
// -1 no step.
std::int32_t corridor_walk(act::order_list_t& list, unit::unit_t& unit, std::int32_t pass);

} // namespace halvex::battle::logic
