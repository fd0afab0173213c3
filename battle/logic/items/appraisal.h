#pragma once
// Appraisal (`appraise_t`, effect kind 36): identifies the party's carried items that still
// need it, all of them, or with a rate one picked at random. Every item handled goes into the
// use's `use_set`.
#include "battle/logic/core/action.h"

namespace halvex::data {
struct item_t;
}

namespace halvex::battle::logic {

// Whether a carried item still needs appraisal: an empty id, state 1 (hidden), or state 0 of
// a kind whose info does not make it known on sight (byte 68 bit 0). States 2 and 3 are known.
bool item_needs_appraisal(const data::item_t& item);

// Parameter block: fparam(0) the rate, NaN for the all-items form.
class appraise_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    bool apply(act::subject_t& subject, fighter_t& target) override;

private:
    bool appraise_all(act::subject_t& subject, fighter_t& target);
    bool appraise_one(act::subject_t& subject, fighter_t& target);
};

} // namespace halvex::battle::logic
