#include "testing/scripted_decisions.h"

#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/movement/step.h"
#include "battle/logic/targeting/reach.h"
#include "battle/main/actor_order.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"

namespace halvex::battle {

namespace {

std::int32_t use_skill(turn_context_t& context, unit::unit_t& unit, const info::skillinf_t* skill)
{
    if (!skill) return -1;
    logic::use_t use(skill);
    return logic::run_unit_action(*context.orders, unit, use, nullptr, nullptr, false) != 0 ? 1 : -1;
}

std::int32_t step(turn_context_t& context, unit::unit_t& unit, std::int32_t dir)
{
    if (dir < 0 || !logic::rect_step(unit, dir, 0)) return -1;
    logic::step_unit(*context.orders, unit, 0, 0, dir, true);
    return 1;
}

// -1 when there is no player to face or the unit stands on its cell.
std::int32_t resolve_dir(const turn_context_t& context, const unit::unit_t& unit, std::int32_t dir)
{
    if (dir != scripted_action_t::toward_player) return dir;
    return context.player && context.player.get() != &unit ? unit::direction_toward(unit, *context.player) : -1;
}

std::int32_t play(turn_context_t& context, unit::unit_t& unit, const scripted_action_t& action)
{
    const std::int32_t dir = resolve_dir(context, unit, action.dir);
    switch (action.kind) {
    case scripted_action_t::skill:
        if (dir >= 0) unit.dir = dir;
        return use_skill(context, unit, ::find_skillinf_by_key(action.skill_id));
    case scripted_action_t::step: return step(context, unit, dir);
    case scripted_action_t::stay: return 1;
    case scripted_action_t::nothing: break;
    }
    return 0;
}

} // namespace

unit_scripts_t& unit_scripts()
{
    static unit_scripts_t scripts;
    return scripts;
}

std::int32_t decide_by_script(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                              bool step_flag, bool last, bool reacted_side)
{
    (void)mode, (void)pass, (void)step_flag, (void)last, (void)reacted_side;
    ++decision_serial;
    if (dynamic_cast<unit::bogey_unit_t*>(&unit)) return 0;
    if (auto it = unit_scripts().find(unit.id); it != unit_scripts().end() && !it->second.empty()) {
        const scripted_action_t action = it->second.front();
        it->second.pop_front();
        return play(context, unit, action);
    }
    for (const auto& [key, other] : context.system->units) {
        if (!other || !other->has_hp() || !logic::can_target_in_reach(unit, *other)) continue;
        const std::int32_t dir = unit::direction_toward(unit, *other);
        if (dir >= 0) unit.dir = dir;
        return use_skill(context, unit, unit.attack_skill().skill);
    }
    if (!context.player || context.player.get() == &unit) return 0;
    const std::int32_t toward = unit::direction_toward(unit, *context.player);
    return step(context, unit, toward) > 0 ? 1 : 0;
}

} // namespace halvex::battle
