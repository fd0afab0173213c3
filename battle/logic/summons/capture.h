#pragma once
// Capture: a unit met in the dungeon joins the party as a valet. `capture_t` (effect kind 11)
// tries to capture each unit it hits; `auto_capture_t` (kind 74, added by the executor to the
// player's side's uses) lets a unit the use defeated join by chance. Every capture decision
// goes through `capture_t::capture_check`, with its per-kind attempt count and rate.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"

#include <cstdint>
#include <functional>

namespace halvex::info {
struct captureinf_t;
struct unitinf_t;
} // namespace halvex::info

namespace halvex::battle::logic {

// What capturing a target would bring: the kind that joins, its capture record (none for a
// unit of the party) and that kind's info record.
struct capture_subject_t {
    std::int32_t id = 0;
    const info::captureinf_t* record = nullptr;
    const info::unitinf_t* info = nullptr;
};
capture_subject_t capture_subject_of(const fighter_t& target);

// The capture record's parameters after the joining kind: the attempt at which a capture is
// certain, the first and last rates, the HP factors and the chance of a capture by defeat.
struct capture_params_t {
    std::int32_t attempts = 1;
    float rate_first = 0.0f, rate_last = 0.0f, hp_factor_full = 0.0f, hp_factor_low = 0.0f, auto_rate = 0.0f;
};
capture_params_t capture_params_of(const info::captureinf_t& record);

class capture_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;

    static constexpr std::int32_t captured = 0, failed_in_pinch = 1, never = -1, failed = -2, switched_off = -4;
    // The verdict for the target, decided once per unit and use; the attempt count of the
    // kind rises with each decision.
    std::int32_t capture_check(fighter_t& target);
    bool is_hit(fighter_t& target) override;
    // Whether the target was captured.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};
// The capture check of `action` for the target.
std::int32_t capture_hit_entry(capture_t& action, fighter_t& target, const capture_subject_t& subject);

class auto_capture_t : public action_t {
public:
    auto_capture_t(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                   const info::skillinf_t* base_skill, bool sure);
    // Whether the defeated target joined.
    bool apply(act::subject_t& subject, fighter_t& target) override;

    bool sure = false; // the use held an attack by the player itself: no roll when it killed outright
};

} // namespace halvex::battle::logic
