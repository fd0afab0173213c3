#pragma once
// Actions on what units know: `rev_log_t` (kind 25) turns an enemy's memory of visited cells
// inside out, `forget_item_t` (kind 29) makes the player forget what carried items are, and
// `hit_t` (kind 30) only counts as a hit.
#include "battle/logic/action.h"

#include <cstdint>

namespace halvex::data {
struct item_t;
}

namespace halvex::battle::logic {

// Whether the carried item counts as identified: known by name, not known on sight by its kind,
// not worn, and not the empty id. `ignore_name` leaves out the name test (what may be forgotten).
bool item_identified(const data::item_t& item, bool ignore_name = false);

class rev_log_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

class forget_item_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// The AI's verdict on kind 29: 0 when the target is the movable player carrying an identified
// item, else 2.
std::int32_t forget_item_evaluate(const unit::unit_t& target);

class hit_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t&) override { return true; }
    bool apply(act::subject_t&, fighter_t&) override { return true; }
};

} // namespace halvex::battle::logic
