#pragma once
// The small function objects that choose floor objects and carried items for the walks over a
// cell's objects, a rectangle's objects or an inventory, and the few other yes/no tests the
// battle logic hands around. Each holds only references to its caller's values, so none may
// outlive the call it was made for. A visitor has an effect and answers false, so that the walk
// goes on.
#include "base/random.h"
#include "battle/act/action.h"
#include "battle/logic/damage/hp_effects.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace halvex::info {
struct skillinf_t;
struct unitinf_t;
} // namespace halvex::info
namespace halvex::data {
struct item_t;
}
namespace halvex::battle::unit {
class unit_t;
class lower_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

class pc_t;
class fighter_t;

// ---- Floor objects ----

// The placement test of an object's landing: every floor object blocks, except the landing
// item itself (an item kind whose unit id is `own_id`).
struct landing_blocker_t {
    std::int32_t own_id = 0;
    bool operator()(const unit::lower_t& object) const;
};

// Traps of trap kind 5, which the removal effects look for under a unit.
struct kind5_trap_filter_t {
    bool operator()(const unit::lower_t& object) const;
};

// A warp takes the player off the traps it stands on: every revealed trap joins the traps the
// player knows it passed.
struct known_trap_visitor_t {
    pc_t& pc;
    bool operator()(const unit::lower_t& object) const;
};

// A zone cannot go where an object lies: the object's line (text 127) joins the action at
// timing 4. Answers true, so one line is written for the first object.
struct zone_blocker_line_t {
    act::action_t& action;
    bool operator()(const unit::lower_t& object) const;
};

// A unit's step is stopped by every floor object but a hidden trap.
struct step_blocker_t {
    bool operator()(const unit::lower_t& object) const;
};

// The attack computation the trap damage runs (the HP effects' hook).
using attack_computation_t = std::function<attack_outcome_t(
    fighter_t& user, fighter_t& target, const info::skillinf_t& skill, const info::unitinf_t* object)>;
// The hazard object 1015 strikes the unit standing on it with skill 1015 while that skill is
// an attack (effect kind 2): a hit takes the dealt amount off `hp`, the running HP value the
// caller keeps, and answers true. Anything else answers false and leaves `hp` alone.
struct trap_damage_filter_t {
    unit::unit_t& unit;
    double& hp;
    const attack_computation_t& attack;
    bool operator()(const unit::lower_t& object) const;
};

// Every trap, revealed or not: the turn ends when the player's step lands on one.
struct trap_filter_t {
    bool operator()(const unit::lower_t& object) const;
};

// A hidden trap comes to light: it fades in and the action logs it (text 158, at timing 8).
struct trap_reveal_visitor_t {
    act::action_t& action;
    bool operator()(unit::lower_t& object) const;
};

// ---- Carried items ----

// What a thief may take: an item with an info record, and only money (kind 0x21000060) when
// the thief's record is marked for money alone (byte 72 bit 1).
struct loot_filter_t {
    const info::unitinf_t* thief = nullptr;
    bool operator()(const data::item_t& item) const;
};

// Exactly the given entry (by identity, not by value).
struct same_entry_filter_t {
    const data::item_t& entry;
    bool operator()(const data::item_t& item) const { return &item == &entry; }
};

// The burnable pieces an owner carries, by item id: the id's total and its entries, each
// weighing its count, in carrying order.
struct burn_candidate_t {
    std::int32_t pieces = 0;
    std::vector<weighted_t<const data::item_t*>> entries;
};
using burn_candidates_t = std::map<std::int32_t, burn_candidate_t>;
// Gathers the unequipped burnable items (kind 0x21000062) with a count above 0.
struct burnable_visitor_t {
    burn_candidates_t& candidates;
    bool operator()(const data::item_t& item) const;
};

// Whether an item id is to be identified.
using item_id_test_t = std::function<bool(std::int32_t item_id)>;
// The identification of footers: an empty entry is asked as it is; an identified one is
// skipped; a provisionally named one is asked; one in neither state is asked unless its kind
// is known without identification. A yes identifies a non-empty entry.
struct footer_identify_visitor_t {
    const item_id_test_t& test;
    bool operator()(data::item_t& item) const;
};
// The id test over a set of ids.
struct item_id_in_set_t {
    const std::set<std::int32_t>& ids;
    bool operator()(std::int32_t item_id) const { return ids.contains(item_id); }
};

// ---- Other tests ----

// The standard after-step of the condition changes: a valet runs the valet branch, an enemy
// the enemy branch; any other unit nothing. Answers what the branch answers.
struct unit_after_step_t {
    unit::unit_t& unit;
    const std::function<bool()>& valet_branch;
    const std::function<bool()>& enemy_branch;
    bool operator()() const;
};
// The level-change orders' after-step: nothing happens.
struct no_after_step_t {
    bool operator()() const { return false; }
};

} // namespace halvex::battle::logic
