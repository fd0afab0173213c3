#include "battle/ai/effect_kind_tests.h"

#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/effects/floor_state_actions.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/items/item_theft.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t alert = 31, dealert = 52, loss = 56, anacoustic = 81, deanacoustic = 82, poison_rain = 85;

template <std::int32_t Mode>
std::int32_t steal_with_mode(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t& row, std::int32_t)
{
    return steal_ai_verdict(self, target, row, Mode);
}

bool steal_flag_of(const unit::unit_t& actor)
{
    return (hostile_byte(actor) & hostile_boss_bit) != 0;
}

} // namespace

bool ai_tested_row(const info::skillinf_t& row)
{
    return row.flag(info::skillinf_t::hit_test_bit) && !row.flag(info::skillinf_t::ai_untested_bit);
}

evaluator_t effect_kind_test(std::int32_t kind, bool steal_flag)
{
    // The logic's own table holds the other 23 tested kinds and nothing else.
    switch (kind) {
    case alert: return alert_evaluate;
    case dealert: return dealert_evaluate;
    case loss: return loss_evaluate;
    case anacoustic: return anacoustic_evaluate;
    case deanacoustic: return deanacoustic_evaluate;
    case poison_rain: return poison_rain_evaluate;
    case effect_kind::steal: return steal_flag ? steal_with_mode<1> : steal_with_mode<0>;
    default: return evaluator_for_kind(kind);
    }
}

bool effect_targets_any(unit::unit_t& actor, direction_plans_t& plans, const info::skillinf_t& row, memo_t& cache,
                        direction_set_t& rejected)
{
    if (!ai_tested_row(row)) return false;
    // Only a theft tests the player first, and only a boss-like thief holds back instead.
    const bool flag = row.kind() == effect_kind::steal && steal_flag_of(actor);
    const evaluator_t test = effect_kind_test(row.kind(), flag);
    if (!test) return false;
    return evaluate_effect_groups(actor, plans, row, cache, test, &rejected, flag);
}

bool effect_target_check(unit::unit_t& actor, target_record_t& target, const info::skillinf_t& row, memo_t& cache,
                         direction_set_t* rejected)
{
    if (!ai_tested_row(row)) return false;
    const evaluator_t test = effect_kind_test(row.kind());
    if (!test) return false;
    return check_effect_target(actor, target.unit, row, cache, test, rejected, target.hit);
}

bool score_plans_by_effects(unit::unit_t& actor, direction_plans_t& plans,
                            const std::vector<const info::skillinf_t*>& rows, effect_caches_t& caches)
{
    direction_set_t rejected;
    bool any = false;
    for (const info::skillinf_t* row : rows) {
        if (!row) continue;
        if (effect_targets_any(actor, plans, *row, caches[row], rejected)) any = true;
    }
    for (direction_plan_t& plan : plans)
        if (rejected.contains(plan.direction)) plan.count = 0;
    return any;
}

} // namespace halvex::battle::logic
