#pragma once
// Whether a unit may be a target of one candidate skill of a non-player unit, and the tests of
// the skill itself that decide which units the aiming strikes out of its target groups.
#include "battle/ai/plans.h"
#include "battle/logic/targeting/reach.h"

#include <cstdint>
#include <memory>
#include <set>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::logic {
class ai_t;
struct warping_t;
} // namespace halvex::battle::logic
namespace halvex::battle::unit {
class complete_resist_passives_t;
}

namespace halvex::battle::logic {

// One candidate skill of one actor, as the aiming sees it. The evaluator fills it per candidate.
struct aim_candidate_t {
    unit::unit_t& actor;
    const info::skillinf_t& skill; // the skill's first row
    logic::reach_record_t sight{};
    bool any_side = false;                     // the actor's uses hit units of any side (passive 26)
    bool special = false;                      // the actor's special-unit flag
    bool keeps_facing = false;                 // the evaluation keeps to the actor's current direction
    bool passive_121 = false;                  // the actor's passive 121 strikes units out of this aim
    std::shared_ptr<logic::warping_t> warping; // set while the actor weighs from a warp
};

// The unit family: ids 101..109 and 301..309 are one.
std::int32_t unit_family(std::int32_t info_id);
// The id of the unit's current info record, 0 without one.
std::int32_t unit_info_id(const unit::unit_t& unit);

class target_filter_t {
public:
    explicit target_filter_t(const aim_candidate_t& candidate) : c_(candidate) {}

    // The actor's passive-121 records of this skill list the unit's info id.
    bool excluded_by_passive_121(const unit::unit_t& unit) const;
    bool target_acceptable(const unit::unit_t& unit) const;
    // target_acceptable, and within the actor's sight unless the sight ignores areas.
    bool target_acceptable_in_reach(const unit::unit_t& unit) const;
    // Adds the cells of an excluded unit's square to `cells` (unsorted) and answers true.
    bool add_cells_of_excluded(const unit::unit_t* unit, logic::cell_list_t& cells) const;

private:
    const aim_candidate_t& c_;
};

// True when there is no unit, or the direction from `from` to its centre is not `direction`.
bool not_in_direction(const unit_ptr& unit, std::array<float, 2> from, std::int32_t direction);

// A repair that the AI keeps away from units at full HP.
bool skill_has_ai_repair_23(const aim_candidate_t& candidate);

// The conditions a condition skill gives, to strike out the units that resist them all.
struct condition_set_t {
    std::set<std::int32_t> conditions;
    unit::complete_resist_passives_t* resist = nullptr;
};
condition_set_t skill_condition_set(const aim_candidate_t& candidate);

// Whether the skill's range at the actor's volume asks for a connected line to its target.
bool range_needs_connection(const info::skillinf_t& skill, const unit::unit_t& actor);

// The skill a use of `skill` chains to, or null. A coin from the record's order generator
// chooses between a main skill and its alternative.
const info::skillinf_t* follow_up_skill(const info::skillinf_t& skill, logic::ai_t& ai);

} // namespace halvex::battle::logic
