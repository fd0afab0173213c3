#pragma once
// Showing and copying conditions. `balloon_t` (effect kind 6) shows its targets' condition
// marks, and the user's too when its row asks; `copy_conditions_t` (kind 61) hands copies of
// the user's copyable conditions to its targets.
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::battle::logic {

// Records the unit's condition marks as a suborder of the use; clears the record's changed mark.
void show_condition_marks(act::action_t& act, fighter_t& target);

class balloon_t : public action_t {
public:
    using action_t::action_t;
    // Always true.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

class copy_conditions_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The AI's test of kind 61: 0 when the giver holds a copyable condition the target lacks, else 2.
std::int32_t copy_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t& row,
                           std::int32_t extra);

} // namespace halvex::battle::logic
