#pragma once
// Greed (effect kind 47): a target with passive 78 receives one condition picked at random
// from up to three the row names. The pick is given outright: the target's eligibility and
// resistance are not asked, the passive itself is the opening.
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::battle::logic {

// Param(0) the duration (INT_MIN: the condition record's), params 1 to 3 the candidate
// conditions (0 or an id without a record: none).
class greed_t : public base_add_condition_t {
public:
    using base_add_condition_t::base_add_condition_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

} // namespace halvex::battle::logic
