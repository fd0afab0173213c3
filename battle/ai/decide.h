#pragma once
// The decision of a non-player unit for one step of its turn: the entry picks the decider of
// the unit's class, and the decider has the candidate evaluation run a skill, moves the unit
// one step, or does nothing. Every decision raises the battle's log sequence first, so that
// all its orders carry one new number.
//
// Results: 0 nothing happened; -1 the step went to movement (a chosen standstill included);
// a positive value is the evaluation's result for the action that ran.
#include "battle/act/order.h"
#include "battle/logic/targeting/reach.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::act {
class action_t;
}
namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::logic {
class warpable_t;
}

namespace halvex::battle::logic {

// The turn a unit decides in, as the turn driver gives it.
struct decision_turn_t {
    // 0 ordinary, 1 ordinary for a unit with a passive-27 state, 2 the extra pass.
    std::int32_t pass = 0;
    // The evaluation is tried only from step kind 1, movement only from 2.
    std::int32_t step_kind = 0;
    bool allow_skill = false, allow_move = false;
    bool valet_flag = false; // the turn driver's first-decision flag, given to valets only
};

std::int32_t decide_unit_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                unit::unit_t& unit, unit::unit_t& player, const decision_turn_t& turn);

// The bogey copies the player: it acts only right after an action of the player's own.
std::int32_t decide_bogey_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, std::int32_t pass, unit::unit_t& player, std::int32_t step_kind,
                                 bool allow_skill);

// The unit's sight as the deciders and the targeting tests read it: a blind unit (passive 29)
// has margin 0 and leaves its area out; any other its sight range.
reach_record_t sight_record(const unit::unit_t& unit);

// The evaluation the deciders run; tests install their own to decide without running skills.
class candidate_evaluation_t {
public:
    virtual std::int32_t evaluate(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                  unit::unit_t& unit, unit::unit_t& player, std::int32_t pass, warpable_t& placement,
                                  bool blind, std::int32_t minimum) = 0;

protected:
    ~candidate_evaluation_t() = default;
};
// The caller keeps it alive; null puts `evaluate_action_candidates` back.
void set_candidate_evaluation(candidate_evaluation_t* evaluation);

// The candidate evaluation with the given placement record, and with a fresh one.
std::int32_t run_evaluation_with(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, unit::unit_t& player, std::int32_t pass, warpable_t& placement,
                                 bool blind, std::int32_t minimum);
std::int32_t run_evaluation(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                            unit::unit_t& unit, unit::unit_t& player, std::int32_t pass, bool blind,
                            std::int32_t minimum);
// 3 for a befriended unit on step kind 2, else 2.
std::int32_t evaluation_minimum(const unit::unit_t& unit, std::int32_t step_kind);
// The battle's boost test and hunt word.
bool boost_active(const unit::unit_t& unit);
std::int32_t hunt_word(const unit::unit_t& unit);

} // namespace halvex::battle::logic
