#pragma once
// What follows every player command before the player may act again: the floor objects on the
// cells the player walked over and stopped on are gathered and taken one per call (the
// stopping cell's item is picked up, a trap goes off), the player's step is closed (the turn
// passes by itself when the player cannot act) and a checkpoint is asked for. The node's
// `after_step` holds where the sequence stands; every commit sets it back to 0.
#include "battle/act/order.h"
#include "battle/floor/geometry.h"
#include "battle/main/traps.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::data {
struct item_t;
}
namespace halvex::inputter {
struct state_t;
}
namespace halvex::battle {
class main_node_t;
class message_list_t;
class system_t;
namespace unit {
class litem_t;
class lower_t;
class unit_t;
} // namespace unit

// What the step's neighbours do. By default no controller steps, the player's passive 144 names
// a picked-up item, and nothing ages.
class floor_step_hooks_t {
public:
    // The units' per-turn controller step, its presentation orders appended (the unit
    // presentation makers fill this).
    virtual void controller_step(act::order_list_t& orders) = 0;
    // Passive 144's treatment of a picked-up item.
    virtual void passive144(system_t& system, data::item_t& item) = 0;
    // The interface's recent entries grow one step older (the interface actors fill this).
    virtual void age_recent_entries() = 0;

protected:
    ~floor_step_hooks_t() = default;
};
// The caller keeps the hooks alive; null puts the defaults back.
void set_floor_step_hooks(floor_step_hooks_t* hooks);

// One step of the sequence; the player input calls it after every command while the node
// holds floor objects or its turn stamp lags. Answers whether floor objects are still waiting.
bool floor_object_step(main_node_t& main, inputter::state_t& state);
// The close of the player's step: the stamp catches up, and the turn passes when the player
// cannot act.
void end_player_step(main_node_t& main, inputter::state_t& state);
// Picks up one floor item into the bag; an item the bag refuses stays on the floor.
lower_result_t pick_up_item(main_node_t& main, unit::litem_t& item, unit::unit_t& player, message_list_t& messages);

// The turn driver's automatic pick-up under a unit.
struct pick_up_items_t {
    std::vector<std::shared_ptr<unit::litem_t>> left, taken;
    bool not_handled = false; // an object that is not an item blocks the cell
};
pick_up_items_t pick_up_items_at(system_t& system, unit::unit_t& unit);
// The turn driver's item-pop check after the player's move: the pick-up under the player with
// its presentation. True when an item popped: the turn then runs only the companions' single
// pass and does not advance, and the close of the player's step passes the rest of it. An
// object that is not an item is left to the floor-object step.
bool pop_items_under(unit::unit_t& player, act::order_list_t& orders);

// Farthest from `centre` first; an object whose position is unset sorts last.
void sort_by_distance(std::vector<std::pair<std::shared_ptr<unit::lower_t>, bool>>& list,
                      stratum::float_point_t centre);

} // namespace halvex::battle
