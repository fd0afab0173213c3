#pragma once
// Whether a skill's effect rows would do anything to the units a direction plan hits, row by
// row, through the effect test of the action class each row's kind stands for.
#include "battle/ai/plans.h"

#include <cstdint>
#include <vector>

namespace halvex::battle::logic {

// Byte 85 bit 4 takes a row into the test, byte 86 bit 5 leaves it out.
bool ai_tested_row(const info::skillinf_t& row);
// The test of an effect kind, null for a kind without one. `steal_flag` is the theft's mode
// (bit 1 of the actor's enemy-side byte over plans).
evaluator_t effect_kind_test(std::int32_t kind, bool steal_flag = false);

// The row's test over the plans: code 0 raises a plan's score, code 1 rejects its direction.
// False when the row is not tested or no target answered.
bool effect_targets_any(unit::unit_t& actor, direction_plans_t& plans, const info::skillinf_t& row, memo_t& cache,
                        direction_set_t& rejected);
// One target in the actor's current facing: code 0 sets the record's hit mark, code 1 rejects
// the facing (when `rejected` is given). False for an untested row or a target it excludes.
bool effect_target_check(unit::unit_t& actor, target_record_t& target, const info::skillinf_t& row, memo_t& cache,
                         direction_set_t* rejected);
// Every row in order, each with its own cache from `caches`; a rejected direction leaves its
// plans at score 0. True when any row answered.
bool score_plans_by_effects(unit::unit_t& actor, direction_plans_t& plans,
                            const std::vector<const info::skillinf_t*>& rows, effect_caches_t& caches);

} // namespace halvex::battle::logic
