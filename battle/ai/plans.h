#pragma once
// The direction plans of a candidate skill: one per direction the unit could face, with the
// units the skill would hit there and a score the effect tests raise; the target the aiming
// chooses per direction and the units it is not to choose.
#include "battle/logic/judging/evaluation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace halvex::battle::logic {

using unit_ptr = std::shared_ptr<unit::unit_t>;

// {direction, score, targets}: the effect runners' direction group, whose `count` is the score,
// so that plans go straight into the runners.
using direction_plan_t = direction_group_t;
using direction_plans_t = std::vector<direction_plan_t>;

// One target of the pickers: the unit and whether an effect row would change something on it.
struct target_record_t {
    unit_ptr unit;
    bool hit = false;
};

// The effect tests' answers per skill row, kept for one whole evaluation (the executor reads
// them too): a unit already answered for a row is not tested again.
using effect_caches_t = std::map<const info::skillinf_t*, memo_t>;

// Direction → the unit chosen as the target there.
using choice_map_t = std::map<std::int32_t, std::weak_ptr<unit::unit_t>>;

// Units compared by identity, kept sorted by address so that membership is a binary search.
class exclusion_list_t {
public:
    void add(const unit_ptr& unit);
    bool contains(const unit::unit_t* unit) const;
    bool empty() const { return units_.empty(); }

private:
    std::vector<unit_ptr> units_;
};

} // namespace halvex::battle::logic
