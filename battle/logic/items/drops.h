#pragma once
// Actions that take items away from the player: `drop_items_t` (kind 32) scatters carried items
// around it, some fragile ones breaking; `drop_equip_t` (kind 68) knocks worn pieces onto the
// floor; `unequip_t` (kind 70) takes worn pieces off and keeps them in the bag.
#include "battle/logic/core/action.h"
#include "battle/logic/core/streams.h"
#include "battle/system/interface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle::unit {
class lower_t;
}

namespace halvex::battle::logic {

// A victim with this passive keeps every item.
inline constexpr std::int32_t keeps_items_passive = 12;
// Items of this group break when they hit the floor.
inline constexpr std::int32_t fragile_group = 0x21000061;

// param(0), or a draw between param(0) and param(1) from the battle's shared generator when
// param(0) is the smaller.
std::int32_t effect_count(const info::skillinf_t& row);
// Code 13 on a subject whose info asks for codes, in an announced use.
void mark_item_code(const action_t& action, act::subject_t& subject);

// One item `drop_items_t` put on the floor.
struct drop_record_t {
    // 0 landed; positive: the floor item broke, one more than the pieces lost before;
    // negative: minus the pieces lost from the stack.
    std::int32_t result = 0;
    std::shared_ptr<unit::lower_t> item;
    std::shared_ptr<std::int32_t> counter; // the fade token
    std::int32_t x = 0, y = 0;
    Interface::node_ptr node;
    std::int32_t unit_id = 0;
};

class drop_items_t : public action_t {
public:
    using action_t::action_t;
    bool apply(act::subject_t& subject, fighter_t& target) override;

    std::vector<drop_record_t> dropped;
};

// The AI's verdict on kind 32: 0 when the target is the living, movable player carrying
// something it could drop, else 2.
std::int32_t drop_items_evaluate(const unit::unit_t& target);

class drop_equip_t : public action_t, public has_global_before_compute_t {
public:
    using action_t::action_t;
    // Always true; only the first target that is the player loses anything.
    bool before_compute(const targets_t& targets) override;
};

class unequip_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

} // namespace halvex::battle::logic
