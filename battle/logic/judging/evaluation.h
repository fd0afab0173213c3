#pragma once
// logic/judging: how a non-player unit judges effect rows before it acts.

// How a non-player unit judges an effect row before it acts: an evaluator per effect kind is
// run over the candidate targets, grouped by the direction the unit would face, with a memo
// so that a unit is judged once; and the two rolls made once for a unit about to act.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

class use_t;

// Evaluator answers: 0 counts, 1 marks the direction, 2 neither, 3 not a candidate (any
// other answer counts as 2).
namespace verdict {
inline constexpr std::int32_t counts = 0, marks = 1, neither = 2, not_candidate = 3;
}
// (deciding unit, candidate, effect row, group result so far: 0 none yet, else 1 or 2).
using evaluator_t = std::int32_t (*)(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                                     std::int32_t group_result);
using memo_t = std::map<const unit::unit_t*, std::int32_t>;
using direction_set_t = std::set<std::int32_t>;

// The evaluator of an effect kind, or null for a kind without a test: 2 the attack, 3 the
// recovery's worth, 4 a condition, 5 a refresh, 61 copied conditions.
evaluator_t evaluator_for_kind(std::int32_t kind);

struct direction_group_t {
    std::int32_t direction = 0;
    std::int32_t count = 0; // answers 0
    std::vector<std::shared_ptr<unit::unit_t>> targets;
};

// One target: 3 for an empty entry or one the row's target filter rejects, else the memo's
// answer or the evaluator's (then remembered).
std::int32_t evaluate_effect_target(unit::unit_t& self, const std::shared_ptr<unit::unit_t>& target,
                                    const info::skillinf_t& effect, memo_t& memo, evaluator_t evaluator,
                                    std::int32_t group_result);
// Every group, the unit turned to the group's direction (and back afterwards); with
// `player_first` the player unit is judged first in each group. True when any target gave
// an answer other than 3.
bool evaluate_effect_groups(unit::unit_t& self, std::vector<direction_group_t>& groups, const info::skillinf_t& effect,
                            memo_t& memo, evaluator_t evaluator, direction_set_t* directions, bool player_first);
// One target in the unit's current direction; answer 0 sets `no_effect`.
bool check_effect_target(unit::unit_t& self, const std::shared_ptr<unit::unit_t>& target,
                         const info::skillinf_t& effect, memo_t& memo, evaluator_t evaluator,
                         direction_set_t* directions, bool& no_effect);

struct pre_rolls_t {
    bool has_passive_132 = false;
    bool passive_26_roll = false; // confused: the unit turns at random
};
// The player rolls only for a plain use of its own skill (no override row); everyone else
// always. The passive-26 roll draws on the run record's pre-action stream.
pre_rolls_t pre_action_rolls(const unit::unit_t& unit, const use_t& use);

} // namespace halvex::battle::logic
