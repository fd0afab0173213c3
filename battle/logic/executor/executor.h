#pragma once
// logic/executor: one use from its entries to its closing, the effect factory and each target's outcome.

// The action executor: one use of a skill or an item by one unit, from the request to the
// presentation order. It announces the use, chooses the targets, makes one action per effect
// row (and the effects it adds on its own), runs the actions' phases over the targets and
// hands the order to the turn's order list.
#include "battle/act/action.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/targeting/target_query.h"

#include <cstdint>
#include <memory>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class use_t;
struct move_plan_t;
// The live warp under which the decision logic tries a use (its own Part builds it).
struct warping_t;

// Results of `execute_action`.
namespace executed {
inline constexpr std::int32_t nothing = 0; // no subject and not committed: the order is not listed
inline constexpr std::int32_t done = 1;
inline constexpr std::int32_t step_requested = 2; // the user's record asks for a further step
} // namespace executed

// How one use is carried out; the defaults are a committed use, rolled here, announcing nothing.
struct execution_t {
    bool user_flag = false;                             // the order's user record keeps it (a user that turned to act)
    const pre_rolls_t* rolls = nullptr;                 // null: rolled here
    std::int32_t commit = 1;                            // 1: go ahead without a target
    std::int32_t details = 0;                           // 1: the order's user record takes the user's passive details
    std::int32_t* block_out = nullptr;                  // receives the weapon knock-off roll
    std::uint8_t* use_flags = nullptr;                  // bit 0: announce the use (bit 2 with it: free of cost)
    std::unique_ptr<move_plan_t>* result_out = nullptr; // receives the walk the use leaves
    std::shared_ptr<target_group_t>* preset_group = nullptr; // a target group chosen beforehand
    std::shared_ptr<warping_t>* warping = nullptr;           // the live warp a decision tries the use under
    // The target filters of passives 116 and 130: 0 the user's passive decides, 1 always, other never.
    std::int32_t filter116_mode = 0, filter130_mode = 0;
};

// The order reaches `order_out` as soon as it exists.
std::int32_t execute_action(act::order_list_t& order_list, std::shared_ptr<act::action_t>& order_out,
                            unit::unit_t& user, use_t& use, const execution_t& how);

// The condition ids of a target filter (passive 116 or 130): the first values of the user's
// entries whose second value is the skill's id, when the mode lets the filter apply.
std::vector<std::int32_t> condition_filter_list(const unit::unit_t& user, std::int32_t passive_id, std::int32_t mode,
                                                std::int32_t skill_id);

} // namespace halvex::battle::logic
