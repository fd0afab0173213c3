#pragma once
// Five small actions: `sacrifice_t` (effect kind 34) leaves a target just above 1 HP,
// `add_zone_t` (35) places a floor object on the user's cell, `req_step_t` (38) asks for a
// further step after an item was taken, `absorb_t` (42) heals the user from its targets and
// `message_t` (69) logs a line built from remembered message fragments. Also the store of
// those fragments, which the camp item menus fill while the party is in the dungeon.
#include "battle/logic/core/action.h"
#include "battle/text/bt_text.h"

#include <cstdint>
#include <vector>

namespace halvex::data {
struct item_t;
}

namespace halvex::battle::logic {

// Never kills: the target keeps the smallest HP above 1.
class sacrifice_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// param(0): the unit info id of the floor object.
class add_zone_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    // False while any floor object stands in the user's area.
    bool is_hit(fighter_t& target) override;
    // Places the object, or logs each object that blocks the user's area.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

class req_step_t : public action_t {
public:
    using action_t::action_t;
    // Always true; the user's record asks for a step when the target lost an item and no
    // boss is alive.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

// param(0) bit 0: targets below 1 HP count too, bit 1: unhit targets count too; param(1) a
// stat id or INT_MIN for the damage the target took; fparam(0) the factor, fparam(1) the addend.
class absorb_t : public action_t, public has_global_after_compute_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;
    // One line with the total, once something was absorbed.
    void after_compute(const targets_t& targets, std::int32_t status) override;

    double absorbed = 0.0; // HP given to the user by this action since the last line
};

// param(0): the group-2 text of the line, 0 for none.
class message_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // Always true.
    bool before_compute(const targets_t& targets) override;
};

// A remembered piece of a message line: a tag naming what a unit did with an item or skill.
struct message_fragment_t {
    std::uint32_t unit_key = 0; // category 0: a unit kind id; 0x20: a unit's game id
    std::uint32_t use_key = 0;  // categories 2 to 8: an item id; 0x10: a skill id
    std::int32_t tag_kind = 0;
    const wchar_t* colour = nullptr;
    bt_text_t text;
};

// Called by the camp item menus when a menu opened in the dungeon acts on an item: the unit
// key is the active player (signed variable 0), the use key the skill or item id.
void remember_item_fragment(std::uint32_t unit_key, std::uint32_t use_key, const data::item_t& item);
void remember_fragment(message_fragment_t fragment);
// Fragments still waiting, oldest first.
std::vector<message_fragment_t> message_fragments();
// Forgets every fragment; a new game starts with none.
void forget_message_fragments();
// The clock fragments are stamped with, in seconds. Installed by tests only; the program keeps
// now_seconds.
class fragment_clock_t {
public:
    virtual double now() = 0;

protected:
    ~fragment_clock_t() = default;
};
// The caller keeps it alive; null puts now_seconds back.
void set_fragment_clock(fragment_clock_t* clock);
// Registers `forget_message_fragments` with the data model's reset.
void register_fragment_reset();

} // namespace halvex::battle::logic
