#pragma once
// The candidate evaluation of a non-player unit: its skills narrowed by passives, memory and
// situation, ordered at random and rolled against their use rates; the first that wins and
// passes its checks is aimed and run. Its chances draw on copies of the AI record's order and
// use generators, which advance one step each only when an action was taken.
#include "base/random.h"
#include "battle/act/order.h"
#include "battle/ai/plans.h"
#include "battle/logic/targeting/reach.h"
#include "battle/logic/targeting/target_query.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::info {
struct skillinf_t;
}
namespace halvex::battle::act {
class action_t;
}
namespace halvex::battle::logic {
class warpable_t;
struct warping_t;
} // namespace halvex::battle::logic

namespace halvex::battle::logic {

// What one evaluation shares with the aiming of each of its candidates.
struct evaluation_context_t {
    unit::unit_t& unit;
    unit::unit_t& player;
    act::order_list_t& orders;
    std::shared_ptr<act::action_t>& player_action;
    bool extra_pass = false; // the decision pass is 2

    warpable_t& placement;
    std::shared_ptr<warping_t> warping; // empty unless the warp is active
    bool warp_active = false;
    std::int32_t warp_direction = 0;

    reach_record_t sight{};
    bool blind = false;    // keeps to the unit's current facing
    bool any_side = false; // passive 26: the unit's uses hit units of any side
    bool special = false;  // the unit info's special-unit flag
    std::int32_t forced_skill = 0;
    std::vector<std::int32_t> directions; // in the order they are tried

    xorshift64_t order_random; // copy of the AI record's order generator
    xorshift64_t use_random;   // copy of the AI record's use generator
    effect_caches_t caches;    // per skill row, for the whole evaluation
    // The battle's living units for the candidates' plans: no unit moves or falls until a
    // candidate runs, which leaves the roster to be filled again.
    unit_roster_t roster;
    bool roster_filled = false;
};

// The evaluation: the executor's result of the action taken, or 0 when no skill was used.
// `minimum` is 2, or 3 for a befriended unit on a movement step.
std::int32_t evaluate_action_candidates(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                        unit::unit_t& unit, unit::unit_t& player, std::int32_t pass,
                                        warpable_t& placement, bool blind, std::int32_t minimum);

// Aims one accepted candidate skill (its first row) over the context's directions and runs it
// with its follow-up chain: the result of its first execution, or 0 to drop the candidate.
std::int32_t aim_and_run_candidate(evaluation_context_t& context, const info::skillinf_t& skill);

} // namespace halvex::battle::logic
