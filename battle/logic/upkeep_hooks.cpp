#include "battle/logic/upkeep_hooks.h"

#include "battle/logic/defeat_results.h"
#include "battle/logic/floor_states.h"
#include "battle/logic/valet_calls.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

#include <optional>

namespace halvex::battle::logic {

namespace {
constexpr std::int32_t hungry_reaction_passive = 147;
}

turn_hp_hooks_t default_turn_hp_hooks()
{
    turn_hp_hooks_t hp;
    hp.collect = [](unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, hp_tally_t& tally,
                    bool skip) {
        collect_turn_hp_effects(unit, list, other, tally, hp_from_passives | hp_from_floor_objects, skip);
    };
    hp.natural_regen = add_natural_regen;
    hp.factor_regen = [](unit::unit_t& unit, double hp_ref, double factor) { add_factor_regen(unit, hp_ref, factor); };
    hp.take_regen_steps = take_regen_steps;
    hp.apply = apply_turn_hp;
    return hp;
}

turn_hp_hooks_t& turn_hp_hooks()
{
    static turn_hp_hooks_t hooks = default_turn_hp_hooks();
    return hooks;
}

upkeep_hooks_t default_upkeep_hooks()
{
    upkeep_hooks_t hooks;
    hooks.step_time_stop = step_time_stop;
    hooks.step_loss = step_loss;
    hooks.withdraw_valets = [](unit::unit_t& player, const dp_result_t& drain, act::order_list_t& list,
                               const unit::unit_t* other) {
        if (auto* system = battle_of(player)) withdraw_valets(list, drain.units, *system, other);
    };
    hooks.queue_passive_147 = [](unit::unit_t& player) { queue_passive_reactions(player, hungry_reaction_passive); };
    hooks.record_player_defeat = [](unit::unit_t& player, std::int32_t defeat_kind, const killer_t& killer,
                                    const std::function<void(const std::shared_ptr<unit::unit_t>&)>& remove_bogey) {
        auto* system = battle_of(player);
        if (!system) return;
        std::optional<killer_description_t> description;
        if (!killer.empty())
            description = killer_description_t{std::int32_t(killer.first), std::int32_t(killer.second)};
        record_player_defeat(*system, nullptr, player, defeat_kind, description,
                             [&remove_bogey](std::shared_ptr<unit::unit_t> bogey) {
                                 if (remove_bogey) remove_bogey(bogey);
                             });
    };
    hooks.run_defeat_results = [](unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other,
                                  std::int32_t defeat_kind, const killer_t&) {
        run_with_result_callbacks(list, nullptr, unit, defeat_kind, other);
    };
    return hooks;
}

upkeep_hooks_t& upkeep_hooks()
{
    static upkeep_hooks_t hooks = default_upkeep_hooks();
    return hooks;
}

} // namespace halvex::battle::logic
