#pragma once
// Valets entering and leaving the floor in the middle of a battle: a kind placed beside the
// party with its arrival line, the replacement a gone DP-bound valet leaves a call for, and
// valets or enemies taken off the floor, with the orders that show each.
#include "battle/act/action.h"
#include "battle/act/order.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/results/removal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::data {
struct dungeon_sub_record_t;
}
namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
struct cell_t;
} // namespace unit
} // namespace halvex::battle

namespace halvex::battle::logic {

class fighter_t;

// Held by every valet a call placed, for as long as it stays.
inline constexpr std::int32_t called_mark_condition = 0x2400002B;

struct placed_valet_t {
    std::shared_ptr<std::int32_t> token; // keeps the valet hidden until its arrival plays
    std::shared_ptr<unit::unit_t> unit;
};
// Places a kind the party holds a record of: on `preferred` when given, else near `position`
// (by default the first living party member's). `marker` 1 keeps the player's facing.
placed_valet_t place_valet(system_t& system, std::int32_t kind_id, std::int32_t effect_id, const unit::cell_t* position,
                           const unit::cell_t* preferred, std::int32_t marker);

// Type 1 with another kind (not 0 or 1): text 294 naming it; type 2: text 300 naming it;
// else text 112.
act::text_t valet_arrival_line(std::int32_t type, const unit::unit_t& unit, std::int32_t other_kind);

// Which valet a use calls and where: `position` and `preferred` as place_valet takes them,
// `type` and `other_kind` as valet_arrival_line does (`other_kind` is also the place's marker).
struct valet_call_t {
    std::int32_t kind_id = 0;
    std::int32_t effect_id = 0;
    const unit::cell_t* position = nullptr;
    const unit::cell_t* preferred = nullptr;
    std::int32_t type = 0;
    std::int32_t other_kind = 0;
};
// Inside a use: places the valet, adds its target record to `targets` (and to `*out`), its
// cockpit and its arrival line.
std::shared_ptr<unit::unit_t> summon_valet(system_t& system, act::action_t& action,
                                           std::vector<std::unique_ptr<fighter_t>>& targets, const valet_call_t& call,
                                           fighter_t** out = nullptr);

// Between actions: places the valet and appends its arrival orders, bound to `previous` when
// given.
std::shared_ptr<unit::unit_t> call_valet_orders(system_t& system, act::order_list_t& orders, std::int32_t kind_id,
                                                std::int32_t value, const unit::cell_t& preferred,
                                                std::int32_t caller_kind, const unit::unit_t* previous);

// Answers a pending valet call: the first of the shuffled candidates (the offered kinds, then
// the owned kinds that are not DP-bound, never the caller's) that can be placed.
std::shared_ptr<unit::unit_t> call_valet(system_t& system, act::order_list_t& orders,
                                         const data::dungeon_sub_record_t& call, const unit::unit_t* previous);
// Takes the run record's pending call out and answers it; null when none was pending.
std::shared_ptr<unit::unit_t> take_valet_call(system_t& system, act::order_list_t& orders);

// Only a holder of passive 134 loses the called mark.
void clear_called_mark(unit::unit_t& unit);
void clear_target_conditions(unit::unit_t& unit);

// Between actions: the unit leaves the battle with text 289 (valet) or 290 (enemy); true.
bool withdraw_valet(act::order_list_t& orders, unit::unit_t& unit, system_t& system);
bool withdraw_enemy(act::order_list_t& orders, unit::unit_t& unit, system_t& system);
// Each unit first lets go of its hug; `other` binds the presentation of a released unit.
void withdraw_valets(act::order_list_t& orders, const std::vector<std::shared_ptr<unit::unit_t>>& units,
                     system_t& system, const unit::unit_t* other);
// Inside a use: every unit not already missed leaves, its subject marked removed (3); the
// list lets go of each unit that left.
void withdraw_in_action(system_t& system, act::action_t& action, std::vector<std::shared_ptr<unit::unit_t>>& units,
                        bool silent);

// Sends the condition sinks' withdrawals of valets and enemies here.
void install_withdrawals();

} // namespace halvex::battle::logic
