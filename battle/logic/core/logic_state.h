#pragma once
// What the battle logic keeps for one battle: the turn's queues and marks, the passive rolls,
// the hunger count and the uses handed over for later.
#include "battle/system/pending_skills.h"
#include "battle/system/per_battle.h"
#include "battle/system/system.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace halvex::battle::logic {

struct logic_state_t : per_battle_state_t {
    // Raised by the player's upkeep; past btConfig 104 the player loses a TP.
    std::int32_t hunger_counter = 0;
    // Filled by handed-over skills; the decision logic runs them.
    pending_skill_queue_t pending_skills;
    // Set by the battle set-up: a dungeon kind other than 2 with the boost byte set trades the
    // natural regeneration for a stronger one.
    std::uint8_t dungeon_kind = 0, regen_boost = 0;
    // Enemies the player's view lost and spotted since the input handling last emptied the
    // sets, and the alert token every spotting shares while anything still holds it.
    std::set<std::int32_t> lost_sight_ids, spotted_ids;
    std::weak_ptr<int> alert_token;
    // Unit keys held at 1 HP that the turn driver runs at its next phase boundary; made on
    // first need.
    std::unique_ptr<std::deque<std::int32_t>> immediate_queue;
    // Special-drop units the turn driver holds on to; a move or a defeat of one releases them.
    std::vector<std::weak_ptr<unit::unit_t>> special_drop_pending;
    // The units the uses of the current turn brought onto the floor; emptied when a turn starts.
    std::vector<std::weak_ptr<unit::unit_t>> added_units;
    // Objects that live as long as the battle (a retreat's token, so its presentation can wait on it).
    std::vector<std::shared_ptr<void>> take_along;
    // Set when a defeat is settled (the defeat results leave a boss's out).
    bool defeat_seen = false;
    // The uses the actions queued; the turn driver empties it. The reactions that uses the
    // executor's entry started would queue are not kept: nothing would ever run them.
    reaction_queue_t reaction_queue;
    // The passive rolls: whether passives roll at all, and per skill id the decision serial of
    // its last roll (a skill rolls at most once per decision).
    bool passive_rolls_on = true;
    std::map<std::int32_t, std::uint64_t> passive_roll_serials;
    // The latest attack onlookers react to: {turn, attacking unit id}.
    std::pair<std::int32_t, std::int32_t> attack_mark{0, 0};
    std::uint32_t setting_flags = 0; // bit 1: uses cost no MP; bit 5: no TP
    // The unit a cover passive may move a blow to.
    std::weak_ptr<unit::unit_t> marked_unit;
};

inline logic_state_t& logic_state(system_t& battle)
{
    return battle.per_battle<logic_state_t>();
}
inline const logic_state_t& logic_state(const system_t& battle)
{
    return battle.per_battle<logic_state_t>();
}

} // namespace halvex::battle::logic
