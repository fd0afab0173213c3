#pragma once
// The plan finders of the aiming stage, which keep the direction plans that hit a given kind
// of target (the player, a party member, a befriended unit, the hug partner, an enemy, anyone),
// and the choice of one target among several.
#include "battle/ai/plans.h"
#include "battle/ai/target_filter.h"

#include <functional>
#include <optional>
#include <vector>

namespace halvex::battle::logic {

// Whether the effect test of `row` finds that the row would change something on `target`; the
// evaluator answers it from its per-row caches.
using row_effective_t = std::function<bool(const unit_ptr& target, const info::skillinf_t& row)>;
// The unit of the list that the nearest-target preference puts first around the actor, or null.
using nearest_pick_t = std::function<unit_ptr(const std::vector<unit_ptr>& units)>;

class target_picker_t {
public:
    target_picker_t(const aim_candidate_t& candidate, row_effective_t row_effective, nearest_pick_t nearest);

    bool is_excluded(const unit::unit_t& unit) const { return exclusions.contains(&unit); }
    unit_ptr unless_excluded(const unit_ptr& unit) const;
    // True while the check is off; on, true when some row of the skill has an effect on the target.
    bool effect_check_passes(const unit_ptr& target) const;
    // Asked once per candidate.
    bool range_needs_connection() const;

    unit_ptr choose_among(const std::vector<unit_ptr>& candidates, bool prefer) const;
    // Other families before the actor's own.
    unit_ptr pick_target(const std::vector<unit_ptr>& candidates) const;
    unit_ptr pick_target_except(std::vector<unit_ptr> candidates, const exclusion_list_t& excluded) const;

    // Each finder clears `choices`, then answers copies of the kept plans and records the
    // target chosen in each kept plan's direction.
    direction_plans_t plans_hitting(const direction_plans_t& plans, const unit_ptr& unit, choice_map_t& choices) const;
    direction_plans_t plans_hitting_player(const direction_plans_t& plans, choice_map_t& choices) const;
    direction_plans_t plans_hitting_befriended(const direction_plans_t& plans, choice_map_t& choices) const;
    direction_plans_t plans_hitting_allies(const direction_plans_t& plans, choice_map_t& choices) const;
    direction_plans_t plans_hitting_linked(const direction_plans_t& plans, choice_map_t& choices) const;
    direction_plans_t plans_hitting_enemies(const direction_plans_t& plans, choice_map_t& choices) const;
    direction_plans_t plans_hitting_others(const direction_plans_t& plans, choice_map_t& choices) const;

    // Switched on when the scoring found an effect.
    bool effect_check = false;
    exclusion_list_t exclusions;

private:
    using side_test_t = std::function<bool(const unit::unit_t&)>;
    using chooser_t = std::function<unit_ptr(std::vector<unit_ptr>& found)>;
    // The plan's targets of that side that are not excluded and pass the effect check.
    std::vector<unit_ptr> acceptable_targets(const direction_plan_t& plan, const side_test_t& side) const;
    // The plans with such a target; `choose` names the target of each from them.
    direction_plans_t plans_with_choice(const direction_plans_t& plans, choice_map_t& choices, const side_test_t& side,
                                        const chooser_t& choose) const;

    const aim_candidate_t& c_;
    row_effective_t row_effective_;
    nearest_pick_t nearest_;
    std::vector<const info::skillinf_t*> rows_;
    mutable std::optional<bool> needs_connection_;
};

} // namespace halvex::battle::logic
