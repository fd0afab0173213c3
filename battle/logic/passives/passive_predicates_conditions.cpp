#include "battle/logic/passives/passive_predicates_conditions.h"

#include "battle/info/tables.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/unit/spawn_args.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic::passive {

bool self_condition_t::operator()(const info::passiveinf_t& p) const
{
    if (unit.holds_condition(p.arg(0))) return false;
    if (const info::conditioninf_t* condition = info::find_conditioninf(p.arg(0)))
        apply_condition(unit, unit, *condition, 0, param_none, -1);
    return false;
}

bool type_condition_t::operator()(const info::passiveinf_t& p) const
{
    const info::conditioninf_t* condition = info::find_conditioninf(p.arg(1));
    if (!condition) return false;
    for (const auto& [id, u] : system.units) {
        if (!u || unit::race_view_t::id(u->current_race) != p.arg(0)) continue;
        const bool held = u->holds_condition(condition->key());
        if (apply_condition(giver, *u, *condition, 0, param_none, 0).applied && !held) received[id] = u;
    }
    return false;
}

bool condition_answer_t::operator()(const info::passiveinf_t& p) const
{
    const info::conditioninf_t* condition = info::find_conditioninf(p.arg(0));
    if (condition &&
        add_condition_with_orders(action, shown, target, *condition,
                                  {.row = p.arg(1), .duration = record_duration, .report = true, .post_line = line})
            .applied) {
        given = true;
        line = {};
    }
    return false;
}

bool hug_answer_t::operator()(const info::passiveinf_t& p) const
{
    act::text_t own_line;
    bool took = false;
    condition_answer_t{action, shown, target, own_line, took}(p);
    if (!took) return false;
    if (hit_state == 0) hit_state = 2;
    given = true;
    return false;
}

} // namespace halvex::battle::logic::passive
