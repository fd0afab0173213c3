#pragma once
// The aiming of one accepted candidate skill, in the stages `aim_and_run_candidate` runs one
// after the other: the direction plans, their filters and effect scores, the plan finders, and
// the action with its follow-up chain. Everything here lives for one candidate.
#include "battle/ai/evaluation.h"
#include "battle/ai/target_pickers.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace halvex::battle::logic {

class candidate_aim_t {
public:
    // `skill` is the candidate's first row; both references outlive the aim.
    candidate_aim_t(evaluation_context_t& context, const info::skillinf_t& skill);
    candidate_aim_t(const candidate_aim_t&) = delete;
    candidate_aim_t& operator=(const candidate_aim_t&) = delete;

    // False where `make_plans` surely answers false: the skill tries no hug plan and no
    // direction's target query could find a unit. The draws those plans take are taken then, so
    // that no aim need be built for the skill; true where it cannot tell.
    static bool may_make_plans(evaluation_context_t& context, const info::skillinf_t& skill);

    // Each stage answers false when no plan is left; nothing has been executed then.
    // The hug plan toward a partner on the other side, else one plan per direction.
    bool make_plans();
    // The warp and blind filters, then the effect scores.
    bool filter_plans();
    // The plan finders for the kind of target that suits the unit and the skill, then the
    // single-target or area narrowing.
    bool pick_plans();
    // Re-aims, chooses the target, turns and runs the first plan and the follow-up chain: the
    // first execution's result, or 0 when the executor refused it (no other plan is tried).
    std::int32_t run();

    direction_plans_t plans;
    // The reach did not depend on the facing: the plan takes its direction from its target.
    bool reaim = false;
    choice_map_t choices;
    unit_ptr hug_partner;

private:
    unit_ptr chosen(std::int32_t direction) const;
    void choose_target(direction_plan_t& plan);
    void run_follow_ups(const info::skillinf_t* next);
    // The units the nearest-target preference puts first for the picker.
    unit_ptr nearest(const std::vector<unit_ptr>& units) const;

    // Steps of `make_plans` (aim_plans.cpp).
    bool add_hug_plan();
    void add_direction_plan(std::int32_t direction, bool& stop);

    evaluation_context_t& context_;
    const info::skillinf_t& skill_;
    std::vector<const info::skillinf_t*> rows_;
    bool no_valet_ = false;   // byte 80 bit 0
    bool no_player_ = false;  // byte 81 bit 6
    bool keep_empty_ = false; // byte 87 bit 6
    bool flag_116_ = false, flag_130_ = false;
    bool effect_ = false; // the scores found an effect
    std::int32_t nearest_direction_ = -1;
    aim_candidate_t candidate_;
    // The skill's group tests, the same in every direction: made for the first that needs them.
    struct group_tests_t {
        bool repair_23 = false;
        condition_set_t conditions;
    };
    std::optional<group_tests_t> group_tests_;
    // The target queries' findings alike in every direction.
    reach_memo_t reach_memo_;
    // False while no direction's target query could find a unit: the queries are left out.
    bool may_find_units_ = true;
    target_filter_t filter_;
    target_picker_t picker_;
};

// Area ids 0, 0x220000F1 and 0x220000F2 hit one unit.
bool single_target_skill(const info::skillinf_t& skill);
// The area id the aiming's target search draws from: the whole reach for none and for the
// random cells, which the executor draws itself.
std::int32_t aiming_area_id(const info::skillinf_t& skill);

} // namespace halvex::battle::logic
