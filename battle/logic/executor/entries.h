#pragma once
// The executor's entries (a unit's action, a given skill, the player's weapon thrown behind
// it) and the small routines the executor and its neighbours share.
#include "battle/act/order.h"
#include "battle/logic/core/action.h"
#include "battle/logic/judging/evaluation.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
class litem_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

class use_t;
struct move_plan_t;

// The battle's item interface, as far as the entries use it: the dungeon's game-state
// interface answers it (`install_dungeon_io` installs its maker at start-up).
class item_io_t {
public:
    virtual ~item_io_t() = default;
    struct thrown_t {
        std::shared_ptr<unit::unit_t> acting;
        std::shared_ptr<unit::litem_t> floor_item;
        const info::skillinf_t* skill = nullptr;
        const info::skillinf_t* override_skill = nullptr;
        std::shared_ptr<void> held;
    };
    // Whether the carried entry may be used; `strict` also refuses an entry fixed in place.
    virtual bool check_carried(std::int32_t index, bool strict) = 0;
    // Makes the carried entry at `index` a thrown object; false when it cannot be thrown.
    virtual bool prepare_thrown(std::int32_t index, thrown_t& out) = 0;
};
// Made by the dungeon for a battle whose main node runs; null where the battle has none.
class item_io_maker_t {
public:
    virtual std::unique_ptr<item_io_t> make(battle::system_t& system) = 0;

protected:
    ~item_io_maker_t() = default;
};
// The caller keeps the maker alive; null takes the installed one away.
void set_item_io_maker(item_io_maker_t* maker);
// A new interface on the battle, null without one; asking raises the battle's event serial.
// Without an interface no carried entry may be used and none can be thrown.
std::unique_ptr<item_io_t> make_item_io(battle::system_t& system);

// A unit's action: announced, paid for and committed. −1 when the unit ended on another cell,
// else 1 when the executor reached something, else 0.
std::int32_t run_unit_action(act::order_list_t& order_list, unit::unit_t& unit, use_t& use, const pre_rolls_t* rolls,
                             std::unique_ptr<move_plan_t>* result_out, bool user_flag);
// The unit uses `skill` (a trap's unit info as `flag_a`).
std::int32_t run_skill_use(act::order_list_t& order_list, unit::unit_t& unit, std::int32_t value_a,
                           const info::unitinf_t* flag_a, const info::skillinf_t& skill, bool flag_b);
// The player's weapon, knocked away, flies behind it as a thrown object; the player keeps
// its facing. False when the weapon cannot be thrown.
bool throw_weapon_behind(act::order_list_t& order_list, unit::unit_t& player);
// Before a unit acts: fresh placement serials, no remembered placements.
void reset_action_record(unit::unit_t* player);
void order_list_step(battle::system_t& system);

// After a blocked attack: 1 when the player's weapon is knocked away (passive 102 of a
// target that blocked), else 0.
std::int32_t weapon_block_roll(const use_t& use, const fighter_t& user, const std::vector<fighter_t*>& targets);
// How many of n pieces of a thrown object break (never more than n).
std::uint32_t break_count(std::uint32_t n);
// The direction in which the target looks at the user, or −1 when the target is the user.
std::int32_t face_direction(const fighter_t& target, const unit::unit_t& user);
// The unit's area, or the pair's while it hugs a partner.
unit::rect_t unit_or_pair_area(const unit::unit_t& unit);
void append_effect(std::vector<std::unique_ptr<action_t>>& effects, std::unique_ptr<action_t> action);
// (cx₁ − cx₂)² + (cz₁ − cz₂)² of the two areas' centres, in single precision.
float squared_centre_distance(const unit::rect_t& a, const unit::rect_t& b);

} // namespace halvex::battle::logic
