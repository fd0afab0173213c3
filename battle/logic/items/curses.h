#pragma once
// Equipment curses: `curse_t` (effect kind 9) fixes or frees everything each hit party member
// wears, or with a rate frees one fixed item picked at random; `decurse_t` (kind 79) frees the
// user's fixed equipment once per use. A fixed worn item cannot be taken off.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace halvex::data {
struct item_t;
}

namespace halvex::battle::logic {

// The run record's seed of the one-item forms' pick among their candidates.
inline constexpr stream_t pick_stream = stream_t(23);

// A uniform index below n (n ≥ 1) on the pick stream; a single candidate still takes a draw.
std::size_t pick_index(std::size_t n);
// One of the carried items that `wanted` accepts, picked on the pick stream; null, with no
// draw, when there is none.
data::item_t* pick_carried(std::vector<data::item_t>& items, const std::function<bool(const data::item_t&)>& wanted);
// The owner an item worn by the unit carries: the kind id of its unit info record.
std::int32_t wearer_id(const unit::unit_t& unit);
// A log line of battle text group 2 with the item's name and stack count, on the use's act.
void log_item_line(action_t& action, std::int32_t text_id, const data::item_t& item);
// A log line of battle text group 2 with the unit's name, or with no tag for a null unit.
void log_unit_line(action_t& action, std::int32_t text_id, const unit::unit_t* unit);
// The presentation's mark of an effect that came from a trap (the use's suppress record).
void mark_suppressed(action_t& action, act::subject_t& subject);

// Parameter block: param(0) non-zero fixes, 0 frees; fparam(0) the rate, NaN for the
// all-equipment form.
class curse_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    bool apply(act::subject_t& subject, fighter_t& target) override;

private:
    bool apply_to_all(act::subject_t& subject, fighter_t& target);
    bool free_one(act::subject_t& subject, fighter_t& target);
};

// Parameter block: param(0) the item type to free, 0x80000000 for every worn item.
class decurse_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    bool before_compute(const targets_t& targets) override;
};

// The AI's verdict on a kind-9 row against a target: 0 usable, 2 not. A fixing curse is
// worth it on the player only while the player wears something not yet fixed; a companion
// is never cursed.
std::int32_t curse_ai_verdict(const unit::unit_t& target, const info::skillinf_t& row);

} // namespace halvex::battle::logic
