#pragma once
// The closing steps of a use: the user's own defeat, the result callback, the block check,
// the boss clean-up, the traps the player's use touched, the item made known, the costs and
// the used item, and the hand-back of the order to the turn's order list.
#include "battle/act/order.h"
#include "battle/logic/executor/target_outcomes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::battle::logic {

struct move_plan_t;
struct warping_t;

struct closing_t {
    act::order_list_t& order_list;
    std::shared_ptr<act::action_t> order;
    bool committed = false;
    std::uint8_t use_flags = 0;
    const use_set_t* known_ids = nullptr; // the items the actions made known
    std::int32_t* block_out = nullptr;
    std::unique_ptr<move_plan_t>* result_out = nullptr;
    const std::vector<fighter_t*>* targets = nullptr;
    unit::rect_t start_area{};
    bool took_cells = false;     // the order took a candidate group's cells
    std::int32_t after_flag = 1; // 2 once a target was hit-tested
    std::shared_ptr<warping_t> warp = nullptr;
};

// The TP reaction number a fall from `before` to `after` crosses, 0 for none.
std::int32_t tp_threshold_reaction(std::int32_t before, std::int32_t after);

// Runs the closing steps and answers the use's result: `result` when it reached something,
// else 0 (the order is then left out of the order list and nothing is paid).
std::int32_t close_use(outcome_context_t& context, closing_t& closing, std::int32_t result);

} // namespace halvex::battle::logic
