#pragma once
// The actions that change a unit's HP, MP, TP or float gauge without an attack: `repair_t`
// (effect kind 3) recovers one stat by a formula over a source value, or lowers it when the
// formula is negative; `down_mtg_t` (kind 26) lowers TP; `add_tp_t` (kind 58) changes the
// player's TP once per use, after every other effect of the use ran.
#include "battle/logic/core/action.h"

#include <cstdint>
#include <memory>

namespace halvex::battle::logic {

// Parameter block: param(1) the stat id, param(2) the source id (27: the stat's maximum),
// fparam(0..2) a, b and c of (a × source + b) × c.
class repair_t : public action_t {
public:
    using action_t::action_t;
    // Whether the stat was changed.
    bool apply(act::subject_t& subject, fighter_t& target) override;
    // The amount before the target's own passives: the formula, passive 115, at least 1.
    double base_amount(const fighter_t& target) const;
};

// Parameter block: param(0) the source id (12 the user's TP, 25 the target's), fparam(0) the
// amount taken.
class down_mtg_t : public action_t {
public:
    using action_t::action_t;
    // Whether the TP step ran.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// Parameter block: param(0) the signed amount.
class add_tp_t : public action_t, public has_global_after_compute_t {
public:
    using action_t::action_t;
    // Once per use, when some target took damage: the player's TP by the amount, never below 0.
    void after_compute(const targets_t& targets, std::int32_t status) override;

    // The player's record when the player was not among the targets; lives with the action.
    std::unique_ptr<fighter_t> player_record;
};

} // namespace halvex::battle::logic
