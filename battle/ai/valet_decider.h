#pragma once
// The valet's decision: a companion of the player follows its leader (the party member ahead
// of it, or the player), makes way for a party member that stepped onto its cell, walks in
// the footsteps of its leader chain, takes attack positions beside its leader and keeps away
// from enemies; the candidate evaluation acts for it. Every random choice draws on the AI
// record's first generator.
//
// Results as for every decider: -1 a step (or a chosen standstill), the evaluation's result
// for an action, 0 nothing.
#include "battle/act/order.h"
#include "battle/logic/targeting/reach.h"

#include <cstdint>
#include <memory>

namespace halvex::data {
struct battle_state_record_t;
}
namespace halvex::battle::act {
class action_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

struct decision_turn_t;

std::int32_t decide_valet_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, unit::unit_t& player, const decision_turn_t& turn);

// The nearest party member ahead of the unit in party order (living ones only with
// `member_alive_only`), else the player (none when it must live and does not); with
// `prefer_trigger` the battle's trigger unit first, when it is a party unit other than `unit`.
std::shared_ptr<unit::unit_t> find_leader(const unit::unit_t& unit, bool player_alive_only, bool member_alive_only,
                                          bool prefer_trigger);
// The party unit that stands on the cell the valet's record keeps for its leader, or none.
std::shared_ptr<unit::unit_t> second_leader(const unit::unit_t& valet);

// Whether the valet's attack skill finds a unit within the reach record's margin; only on a
// battle whose rule record has mode 3, which no battle supplies yet.
bool has_target_in_reach(const unit::unit_t& unit, const reach_record_t& reach);

// The direction (0-7 clockwise from north) of the offset, by the nearest eighth of a turn,
// halves to even.
std::int32_t direction_of_offset(std::int32_t dx, std::int32_t dz);

// The battle-state record's joint-turn fields: a noted placement of the player that valets
// follow once (`player_set`, counted by `player_serial`), and the placements noted by unit
// kind (`kind_placements`, counted by `kind_serial`).
bool joint_byte(const data::battle_state_record_t& record);
bool joint_map_holds(const data::battle_state_record_t& record, std::int32_t kind_id);

} // namespace halvex::battle::logic
