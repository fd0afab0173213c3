#include "battle/logic/conditions/condition_display.h"

#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"

#include <algorithm>
#include <memory>

namespace halvex::battle::logic {

namespace {

// The copy is allowed for a pair on the same side (both friendly-side bytes zero or both not)
// by bit 51.5, across sides by 51.6.
bool may_copy(const data::condition_entry_t& e, bool same_side)
{
    if (!e.passive || !e.info) return false;
    return (e.info->flags51() &
            (same_side ? info::conditioninf_t::copy_same_side_bit : info::conditioninf_t::copy_other_side_bit)) != 0;
}

bool same_ally_side(const unit::unit_t& a, const unit::unit_t& b)
{
    return (ally_byte(a) == 0) == (ally_byte(b) == 0);
}

} // namespace

void show_condition_marks(act::action_t& act, fighter_t& target)
{
    target.conditions_changed = false;
    if (!target.unit) return;
    auto marks = std::make_unique<act::actor_condition_so>();
    marks->unit_id = act::unit_id_t(target.unit->id);
    marks->ids = target.unit->held_conditions();
    marks->marks = target.unit->passive_95_list();
    act.add_suborder(std::move(marks));
}

bool balloon_t::apply(act::subject_t&, fighter_t& target)
{
    if (!act) return true;
    show_condition_marks(*act, target);
    if (effect && effect->param(0) != 0 && user) show_condition_marks(*act, *user);
    return true;
}

bool copy_conditions_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !target.unit || !user || !user->unit || !act) return false;
    unit::unit_t& to = *target.unit;
    const unit::unit_t& from = *user->unit;
    if (to.hp() < 1.0 || current_info(to).inert() || (use && use->flag_a) || &to == &from) return false;
    const bool same = same_ally_side(from, to);
    const std::vector<std::int32_t> before = to.held_conditions();
    std::vector<const info::conditioninf_t*> copied;
    data::conditions_t& table = to.conditions_mut();
    for (const auto& [kind, entry] : from.conditions())
        if (may_copy(entry, same)) {
            table.emplace(kind, entry);
            if (std::find(copied.begin(), copied.end(), entry.info) == copied.end()) copied.push_back(entry.info);
        }
    std::sort(copied.begin(), copied.end(), [](auto* a, auto* b) { return a->key() < b->key(); });
    for (const info::conditioninf_t* condition : copied)
        show_condition_change(*act, subject, target, *condition, before, true);
    return true;
}

std::int32_t copy_ai_check(const unit::unit_t& giver, const unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    const bool same = same_ally_side(giver, target);
    for (const auto& [kind, entry] : giver.conditions())
        if (may_copy(entry, same) && !target.holds_condition(entry.info->key())) return 0;
    return 2;
}

} // namespace halvex::battle::logic
