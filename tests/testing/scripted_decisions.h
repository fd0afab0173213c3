#pragma once
// A test double of the units' decision, for tests that stage a fight move by move: a unit plays
// its script when it has one (a skill toward a direction, a step, a stay, nothing); otherwise
// it strikes a unit of the other side in reach, turning to it, or else steps toward the player.
// A test hands `decide_by_script` to the turn driver's services.
#include <cstdint>
#include <deque>
#include <map>

namespace halvex::battle {
struct turn_context_t;
namespace unit {
class unit_t;
}

struct scripted_action_t {
    enum kind_t : std::int32_t { skill, step, stay, nothing };
    // A direction worked out at the decision: toward the player (a script cannot know where
    // the player will stand).
    static constexpr std::int32_t toward_player = 8;
    kind_t kind = nothing;
    std::int32_t skill_id = 0; // of `skill`
    std::int32_t dir = 0;      // of `skill` and `step`: 0-7, or `toward_player`
};
// By unit key; each decision takes the front entry, and an empty script falls back.
using unit_scripts_t = std::map<std::int32_t, std::deque<scripted_action_t>>;
unit_scripts_t& unit_scripts();

// Advances the decision serial, then decides and acts: >0 the unit acted, <0 it tried and
// failed, 0 it did nothing.
std::int32_t decide_by_script(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                              bool step_flag, bool last, bool reacted_side);

} // namespace halvex::battle
