#pragma once
// `oust_t` (effect kind 23): takes from each hit target the conditions that can be ousted and
// gives them to the user. Its hit test also answers the AI's question about kind 23.
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::battle::logic {

class oust_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;

    // Whether the target is not exempt and holds a condition this user may take.
    static bool ousts_condition(const unit::unit_t& user, const unit::unit_t& target);
    bool is_hit(fighter_t& target) override;
    // True once the target was hit, whether or not anything moved.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The AI's verdict on kind 23: 0 when the user would take something, else 2.
std::int32_t oust_ai_verdict(const unit::unit_t& user, const unit::unit_t& target);

} // namespace halvex::battle::logic
