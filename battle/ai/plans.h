#pragma once
// The direction plans of a candidate skill: one per direction the unit could face, with the
// units the skill would hit there and a score the effect tests raise.
#include "battle/logic/evaluation.h"

#include <map>
#include <memory>
#include <vector>

namespace halvex::battle::logic {

// {direction, score, targets}: the effect runners' direction group, whose `count` is the score.
using direction_plan_t = direction_group_t;
using direction_plans_t = std::vector<direction_plan_t>;

// One target of the pickers: the unit and whether an effect row would change something on it.
struct target_record_t {
    std::shared_ptr<unit::unit_t> unit;
    bool hit = false;
};

// The effect tests' answers per skill row, kept for one whole evaluation (the executor reads
// them too): a unit already answered for a row is not tested again.
using effect_caches_t = std::map<const info::skillinf_t*, memo_t>;

} // namespace halvex::battle::logic
