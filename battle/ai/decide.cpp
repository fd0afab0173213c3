#include "battle/ai/decide.h"

#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/ai/ai_state.h"
#include "battle/ai/candidates.h"
#include "battle/ai/enemy_decider.h"
#include "battle/ai/evaluation.h"
#include "battle/ai/movement_support.h"
#include "battle/ai/valet_decider.h"
#include "battle/data/dungeon_run.h"
#include "battle/logic/judging/warpable.h"
#include "battle/logic/targeting/usability.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t blind_passive = 29;
// Game ids of this category are joint skills, which the bogey does not copy.
constexpr std::uint32_t joint_skill_category = 0x14;

bool is_joint_skill(const std::shared_ptr<act::action_t>& action)
{
    return action && std::uint32_t(action->skill.id()) >> 24 == joint_skill_category;
}

class own_evaluation_t final : public candidate_evaluation_t {
public:
    std::int32_t evaluate(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action, unit::unit_t& unit,
                          unit::unit_t& player, std::int32_t pass, warpable_t& placement, bool blind,
                          std::int32_t minimum) override
    {
        return evaluate_action_candidates(orders, player_action, unit, player, pass, placement, blind, minimum);
    }
} own_evaluation;
seams::slot_t<candidate_evaluation_t> installed_evaluation(own_evaluation);

} // namespace

void set_candidate_evaluation(candidate_evaluation_t* evaluation)
{
    installed_evaluation.install("set_candidate_evaluation", evaluation);
}

bool boost_active(const unit::unit_t& unit)
{
    const system_t* battle = battle_of(unit);
    if (!battle) return false;
    for (auto it = ai_state(*battle).boost_stack.rbegin(); it != ai_state(*battle).boost_stack.rend(); ++it)
        if (const auto entry = it->lock()) return *entry >= 1;
    return false;
}

std::int32_t hunt_word(const unit::unit_t& unit)
{
    const system_t* battle = battle_of(unit);
    return battle ? battle->field_effects.hunt : 0;
}

reach_record_t sight_record(const unit::unit_t& unit)
{
    if (unit.has_passive(blind_passive)) return {0, true};
    // The npc classes cache btConfig 89 as their sight on first use.
    return {unit.sight().range, false};
}

std::int32_t evaluation_minimum(const unit::unit_t& unit, std::int32_t step_kind)
{
    return is_befriended(unit) && step_kind == 2 ? 3 : 2;
}

std::int32_t run_evaluation(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                            unit::unit_t& unit, unit::unit_t& player, std::int32_t pass, bool blind,
                            std::int32_t minimum)
{
    warpable_t placement;
    return run_evaluation_with(orders, player_action, unit, player, pass, placement, blind, minimum);
}

std::int32_t run_evaluation_with(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, unit::unit_t& player, std::int32_t pass, warpable_t& placement,
                                 bool blind, std::int32_t minimum)
{
    return installed_evaluation->evaluate(orders, player_action, unit, player, pass, placement, blind, minimum);
}

std::int32_t decide_unit_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                unit::unit_t& unit, unit::unit_t& player, const decision_turn_t& turn)
{
    ++battle_event_serial;
    if (dynamic_cast<unit::enemy_unit_t*>(&unit))
        return decide_enemy_action(orders, player_action, unit, turn.pass, player, turn.step_kind, turn.allow_skill,
                                   turn.allow_move);
    if (dynamic_cast<unit::valet_unit_t*>(&unit)) return decide_valet_action(orders, player_action, unit, player, turn);
    if (dynamic_cast<unit::bogey_unit_t*>(&unit))
        return decide_bogey_action(orders, player_action, unit, turn.pass, player, turn.step_kind, turn.allow_skill);
    return 0;
}

std::int32_t decide_bogey_action(act::order_list_t& orders, std::shared_ptr<act::action_t>& player_action,
                                 unit::unit_t& unit, std::int32_t pass, unit::unit_t& player, std::int32_t step_kind,
                                 bool allow_skill)
{
    ai_t* ai = ai_of(unit);
    if (!allow_skill || !ai) return 0;
    if (unit.slow_turn() < 0) return 0;
    const system_t* battle = battle_of(unit);
    if (!battle || !battle->last_actor || battle->last_actor.get() != &player) return 0;
    if (is_joint_skill(player_action)) return 0;
    // The sight is worked out (and cached) as for any unit; only blindness matters here.
    const bool blind = sight_record(unit).flag;
    if (pass == 2 && ai->moved) return 0;
    if (step_kind == 3 || battle->field_effects.mirrored != 0 || step_kind < 1) return 0;
    if (!skills_usable(unit)) return 0;

    const std::shared_ptr<meddling_treatment_t> treatment =
        make_path_treatment(std::deque<stratum::grid_no>(ai->cell_list.begin(), ai->cell_list.end()));
    const std::int32_t r = run_evaluation(orders, player_action, unit, player, pass, blind, 2);
    if (r == 0) return 0;
    if (const data::battle_state_record_t* record = data::battle_state_record())
        ai->decision_stamp = {record->player_serial, record->kind_serial};
    return r;
}

} // namespace halvex::battle::logic
