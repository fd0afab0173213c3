#include "battle/logic/judging/evaluation.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/condition_display.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/conditions/oust.h"
#include "battle/logic/conditions/refresh.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/effects/bombs.h"
#include "battle/logic/effects/knowledge_actions.h"
#include "battle/logic/effects/trap_laying.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/items/curses.h"
#include "battle/logic/items/drops.h"
#include "battle/logic/items/item_theft.h"
#include "battle/logic/items/money_theft.h"
#include "battle/logic/judging/attack_check.h"
#include "battle/logic/judging/repair_worth.h"
#include "battle/logic/movement/knockback.h"
#include "battle/logic/movement/movement_actions.h"
#include "battle/logic/movement/warp.h"
#include "battle/logic/summons/summons.h"
#include "battle/unit/unit.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t passive_confusion = 26, passive_132 = 132;

// The tests of the actions take the units read-only and the group result as their extra word.
template <std::int32_t (*Test)(const unit::unit_t&, const unit::unit_t&, const info::skillinf_t&, std::int32_t)>
std::int32_t plain_test(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                        std::int32_t group_result)
{
    return Test(self, target, effect, group_result);
}

std::int32_t repair_worth(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t)
{
    return repair_worth_verdict(effect, self, target);
}

std::int32_t warp_verdict(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return warp_ai_verdict(self, target);
}

std::int32_t curse_verdict_of(unit::unit_t&, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t)
{
    return curse_ai_verdict(target, effect);
}

std::int32_t oust_verdict(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return oust_ai_verdict(self, target);
}

// The decision's own mode (avoiding or not) comes with the decision logic; until then a thief
// weighs its theft as in the plain mode.
std::int32_t steal_verdict(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t)
{
    return steal_ai_verdict(self, target, effect, 0);
}

std::int32_t drop_items_verdict(unit::unit_t&, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return drop_items_evaluate(target);
}

std::int32_t combine_verdict(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect,
                             std::int32_t mode)
{
    return combine_evaluate(self, target, effect, mode);
}

std::int32_t forget_item_verdict(unit::unit_t&, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return forget_item_evaluate(target);
}

std::int32_t take_verdict(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& effect, std::int32_t)
{
    return take_ai_verdict(self, target, effect);
}

} // namespace

evaluator_t evaluator_for_kind(std::int32_t kind)
{
    switch (kind) {
    case effect_kind::attack: return plain_test<attack_ai_check>;
    case effect_kind::repair: return repair_worth;
    case effect_kind::condition: return plain_test<condition_ai_check>;
    case effect_kind::refresh: return plain_test<refresh_ai_check>;
    case effect_kind::copy_conditions: return plain_test<copy_ai_check>;
    case effect_kind::warp: return warp_verdict;
    case effect_kind::curse: return curse_verdict_of;
    case effect_kind::oust: return oust_verdict;
    case effect_kind::steal: return steal_verdict;
    case effect_kind::take: return take_verdict;
    case effect_kind::take_bomb: return take_bomb_check;
    case effect_kind::detector: return detector_check;
    case effect_kind::knockback: return knockback_evaluate;
    case effect_kind::swap: return swap_evaluate;
    case effect_kind::add_trap: return evaluate_add_trap;
    case effect_kind::add_trap_fr: return evaluate_add_trap_fr;
    case effect_kind::usage_rate: return evaluate_usage_rate;
    case effect_kind::e_summon: return e_summon_check;
    case effect_kind::y_summon: return y_summon_check;
    case effect_kind::z_summon: return z_summon_check;
    case effect_kind::drop_items: return drop_items_verdict;
    case effect_kind::forget_item: return forget_item_verdict;
    case effect_kind::combine: return combine_verdict;
    default: return nullptr;
    }
}

std::int32_t evaluate_effect_target(unit::unit_t& self, const std::shared_ptr<unit::unit_t>& target,
                                    const info::skillinf_t& effect, memo_t& memo, evaluator_t evaluator,
                                    std::int32_t group_result)
{
    if (!target || !applies_to_unit(effect, *target)) return verdict::not_candidate;
    if (const auto it = memo.find(target.get()); it != memo.end()) return it->second;
    const std::int32_t code = evaluator(self, *target, effect, group_result);
    memo.emplace(target.get(), code);
    return code;
}

bool evaluate_effect_groups(unit::unit_t& self, std::vector<direction_group_t>& groups, const info::skillinf_t& effect,
                            memo_t& memo, evaluator_t evaluator, direction_set_t* directions, bool player_first)
{
    const std::int32_t facing = self.dir;
    bool answer = false;
    std::vector<std::shared_ptr<unit::unit_t>> reordered;
    for (direction_group_t& group : groups) {
        self.dir = group.direction;
        const std::vector<std::shared_ptr<unit::unit_t>>* targets = &group.targets;
        if (player_first && group.targets.size() >= 2) {
            reordered = group.targets;
            std::stable_partition(reordered.begin(), reordered.end(),
                                  [](const auto& u) { return u && u->is_player(); });
            targets = &reordered;
        }
        std::int32_t group_result = 0;
        for (const auto& target : *targets) {
            const std::int32_t code = evaluate_effect_target(self, target, effect, memo, evaluator, group_result);
            if (code == verdict::not_candidate) continue;
            answer = true;
            std::int32_t candidate = 2;
            if (code == verdict::counts) {
                ++group.count;
                candidate = 1;
            } else if (code == verdict::marks && directions) {
                directions->insert(group.direction);
            }
            if (group_result == 0) group_result = candidate;
        }
    }
    self.dir = facing;
    return answer;
}

bool check_effect_target(unit::unit_t& self, const std::shared_ptr<unit::unit_t>& target,
                         const info::skillinf_t& effect, memo_t& memo, evaluator_t evaluator,
                         direction_set_t* directions, bool& no_effect)
{
    const std::int32_t code = evaluate_effect_target(self, target, effect, memo, evaluator, 0);
    if (code == verdict::counts) {
        no_effect = true;
        return true;
    }
    if (code == verdict::marks) {
        if (directions) directions->insert(self.dir);
        return true;
    }
    return code != verdict::not_candidate;
}

pre_rolls_t pre_action_rolls(const unit::unit_t& unit, const use_t& use)
{
    pre_rolls_t rolls;
    if (unit.is_player()) {
        const info::skillinf_t* skill = use.skill;
        if (!skill || use.override_skill || !skill_is_plain_use(*skill)) return rolls;
    }
    if (unit.has_passive(passive_confusion)) {
        std::uint32_t& stream = stream_state(pre_action_stream);
        const double c = bt_config_get_real(bt_setting::confusion_chance, 0.5);
        rolls.passive_26_roll = c >= 1.0 || (c > 0.0 && xorshift32_canonical(stream) < c);
    }
    rolls.has_passive_132 = unit.has_passive(passive_132);
    return rolls;
}

} // namespace halvex::battle::logic
