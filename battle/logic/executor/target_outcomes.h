#pragma once
// What follows for each target once a use's actions were applied to it: notes, memories,
// reactions queued for later, condition marks, a substitute, and the defeat or removal of
// the target; and the defeats settled once more after the after-compute phase.
#include "battle/act/action.h"
#include "battle/logic/core/action.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace halvex::battle {
class system_t;
struct reaction_t;
} // namespace halvex::battle
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class use_t;
class fighter_t;

// One passive-140 entry that answered yes for this attack.
struct counter_skill_t {
    std::int32_t skill_id = 0;
    // The condition the entry gives the countering unit (0: none).
    std::int32_t extra = 0;
    std::int32_t turns = 0;
};
// The unit's passive-140 entries that pass their chance for the attacker's kind (0 the
// player, 1 another unit, 2 a boss; each draws from a generator seeded with `draw`) and that
// the unit's own passives do not suppress, in entry order.
std::vector<counter_skill_t> counter_skill_entries(unit::unit_t& unit, std::int32_t user_kind, std::uint32_t draw);

// The units the player hit during its current action; `reset_action_record` clears it.
std::set<std::int32_t>& player_hit_units();

// What the outcomes of one use gather for its closing steps.
struct use_outcomes_t {
    std::vector<std::shared_ptr<unit::unit_t>> defeated;
    std::set<std::int32_t> settled_ids; // units already handed to the defeat runners
    bool boss_down = false, valet_down = false;
    std::shared_ptr<unit::unit_t> user_killer;
    std::vector<std::int32_t> user_cells; // remembered by the non-player targets
};

struct outcome_context_t {
    act::action_t& order;
    unit::unit_t& user;
    use_t& use;
    const info::skillinf_t& skill;
    fighter_t& user_record;
    const std::vector<std::unique_ptr<action_t>>& effects;
    battle::system_t* system = nullptr;
    use_outcomes_t outcomes;
};

// The Chebyshev distance between the nearest cells of two areas.
std::int32_t area_gap(const unit::rect_t& a, const unit::rect_t& b);

// The cell indices of the user's area, row by row, that its targets remember: none unless
// the skill has `flags` bit 5 and the user is active.
std::vector<std::int32_t> remembered_user_cells(const unit::unit_t& user, const info::skillinf_t& skill);

// Everything that follows for one target after the actions were applied to it.
void settle_target(outcome_context_t& context, fighter_t& target, act::subject_t& subject);

// The defeat handling of one snapshot of `unit`; true when it fell. `record` may be null.
bool handle_defeat(outcome_context_t& context, act::unit_t& subject, const std::shared_ptr<unit::unit_t>& unit,
                   const fighter_t* record);

// The same for a fall recorded as a mark and a kind (a knocked unit's collision record).
bool handle_fall(outcome_context_t& context, std::int32_t defeat_mark, std::int32_t& defeat_kind,
                 const std::shared_ptr<unit::unit_t>& unit, const fighter_t* record);

// A zone entry whose reacting unit and target are both `object`, queued where the use's
// `started` flag says; a gone object queues nothing.
void add_zone_entry_for(outcome_context_t& context, const std::shared_ptr<unit::unit_t>& object, std::int32_t value);

// After the after-compute phase: the defeats of every target, once more, then of the units
// its knockback records name (its own collision, and along its pile-up chain).
void settle_defeats_after(outcome_context_t& context, const std::vector<fighter_t*>& targets);

} // namespace halvex::battle::logic
