#pragma once
// What the turn upkeeps ask of the pieces around them: one unit's HP tally of a turn (what the
// per-turn effects, regeneration and starvation add up, applied once at the end of the unit's
// upkeep), the per-turn HP effects, the floor state endings, the valets' withdrawal and the
// defeat results. Each hook left empty does nothing.
#include "battle/act/order.h"
#include "battle/logic/dp_gauge.h"
#include "battle/logic/hp_effects.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// The per-turn HP effects, as the upkeeps call them; `default_turn_hp_hooks` gives the real
// ones, which tests may replace. A member left empty does nothing (no effect collected, no
// regeneration, no step taken, nothing applied and nobody dies).
struct turn_hp_hooks_t {
    std::function<void(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, hp_tally_t& tally,
                       bool skip)>
        collect;
    std::function<void(unit::unit_t& unit, double hp_ref)> natural_regen;
    std::function<void(unit::unit_t& unit, double hp_ref, double factor)> factor_regen;
    // The whole steps taken out of the unit's regeneration accumulator.
    std::function<std::int32_t(unit::unit_t& unit)> take_regen_steps;
    // Applies the tally and records it; true when the unit died.
    std::function<bool(act::order_list_t& list, unit::unit_t& unit, hp_tally_t& tally, const unit::unit_t* other)>
        apply;
};
turn_hp_hooks_t default_turn_hp_hooks();
turn_hp_hooks_t& turn_hp_hooks();

// The neighbours the upkeeps call; `default_upkeep_hooks` gives the real ones. Those not
// built yet stay empty and do nothing.
struct upkeep_hooks_t {
    using step_t = std::function<void(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other)>;
    // The time stop's and the loss's count-downs.
    step_t step_time_stop, step_loss;
    // The units a DP drain listed leave the floor.
    std::function<void(unit::unit_t& player, const dp_result_t& drain, act::order_list_t& list,
                       const unit::unit_t* other)>
        withdraw_valets;
    // The player's passive-147 reactions, queued.
    std::function<void(unit::unit_t& player)> queue_passive_147;
    // The player's defeat record, written once (`remove_bogey` records the removal of the
    // battle's pending bogey, which the record takes out of the battle), and a non-player
    // unit's results.
    std::function<void(unit::unit_t& player, std::int32_t defeat_kind, const killer_t& killer,
                       const std::function<void(const std::shared_ptr<unit::unit_t>& bogey)>& remove_bogey)>
        record_player_defeat;
    std::function<void(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, std::int32_t defeat_kind,
                       const killer_t& killer)>
        run_defeat_results;
};
upkeep_hooks_t default_upkeep_hooks();
upkeep_hooks_t& upkeep_hooks();

} // namespace halvex::battle::logic
