#include "battle/logic/upkeep_hooks.h"

#include "battle/logic/defeat_results.h"
#include "battle/logic/floor_states.h"
#include "battle/logic/valet_calls.h"
#include "battle/system/system.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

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
        if (auto* system = dynamic_cast<system_t*>(player.world)) withdraw_valets(list, drain.units, *system, other);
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
