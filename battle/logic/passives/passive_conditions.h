#pragma once
// Conditions that passives give at the end of a use, with the executor's own rows: a unit
// with passive 114 that received marked conditions answers with the conditions of its
// passive 114 entries (one line for all), and a user with passive 120 that began a hug gives
// itself the conditions of its passive 120 entries.
#include "battle/logic/core/action.h"

namespace halvex::battle::logic {

class bad_condition_t : public base_add_condition_t, public has_global_after_compute_t {
public:
    using base_add_condition_t::base_add_condition_t;
    void after_compute(const targets_t& targets, std::int32_t status) override;
    // The answer of one record to the marked conditions it received.
    void answer_bad_condition(fighter_t& record);
};

class hug_condition_t : public base_add_condition_t, public has_global_after_compute_t {
public:
    using base_add_condition_t::base_add_condition_t;
    void after_compute(const targets_t& targets, std::int32_t status) override;
};

} // namespace halvex::battle::logic
