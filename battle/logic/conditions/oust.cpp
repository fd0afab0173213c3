#include "battle/logic/conditions/oust.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>

namespace halvex::battle::logic {

namespace {

// A companion (bit 1 of its ally byte) cannot oust a condition that is not for companions.
constexpr std::uint8_t oust_companion_bit = 0x02;
constexpr std::int32_t player_side_line = 178, other_side_line = 179;

bool oust_exempt(const unit::unit_t& u)
{
    return current_info(u).inert();
}

bool may_oust(const unit::unit_t& user, const data::condition_entry_t& entry)
{
    if (!entry.info || !(entry.info->flags50() & info::conditioninf_t::removable_bit)) return false;
    return !((ally_byte(user) & oust_companion_bit) &&
             (entry.info->flags50() & info::conditioninf_t::not_for_companions_bit));
}

// A condition without a name is taken silently; whether a line was written.
bool log_taken(act::action_t& act, const unit::unit_t& user, const unit::unit_t& target, std::int32_t id)
{
    const bt_text_t name = bt_text_get(1, id);
    if (name.empty()) return false;
    log_line_t line(bt_text_plain(ally_byte(user) == 0 ? player_side_line : other_side_line));
    unit_log_name(line, target);
    act::add_show_log_4_copy(act, line.add_text(log_line_t::text_kind, name).to_string());
    return true;
}

} // namespace

bool oust_t::ousts_condition(const unit::unit_t& user, const unit::unit_t& target)
{
    if (oust_exempt(target)) return false;
    const data::conditions_t& held = target.conditions();
    return std::any_of(held.begin(), held.end(), [&](const auto& e) { return may_oust(user, e.second); });
}

std::int32_t oust_ai_verdict(const unit::unit_t& user, const unit::unit_t& target)
{
    return oust_t::ousts_condition(user, target) ? 0 : 2;
}

bool oust_t::is_hit(fighter_t& target)
{
    if (!user || !user->unit || !target.unit || !ousts_condition(*user->unit, *target.unit)) return false;
    const auto [it, added] = hit_cache.try_emplace(target.unit.get(), 0);
    return added || it->second == 0;
}

bool oust_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (!target.unit || target.unit->hp() < 1.0 || !user || !user->unit || !act) return false;
    if (subject.hit_state < 2 || !is_hit(target)) {
        if (subject.hit_state == 0) subject.hit_state = 1;
        return false;
    }
    unit::unit_t& from = *target.unit;
    unit::unit_t& to = *user->unit;
    if (&from == &to) return true;

    const condition_ids_t to_before = to.held_conditions(), from_before = from.held_conditions();
    data::conditions_t& source = from.conditions_mut();
    bool moved = false;
    for (auto it = source.begin(); it != source.end();) {
        if (!may_oust(to, it->second)) {
            ++it;
            continue;
        }
        to.conditions_mut().emplace(it->first, it->second);
        it = source.erase(it);
        moved = true;
    }
    if (!moved) return true;

    const condition_ids_t to_after = to.held_conditions(), from_after = from.held_conditions();
    condition_ids_t logged;
    for (std::int32_t id : to_after) {
        if (!std::binary_search(to_before.begin(), to_before.end(), id) && log_taken(*act, to, from, id))
            logged.push_back(id);
    }
    present_fighter_condition_change(*act, *user, to_before, to_after, logged);
    present_fighter_condition_change(*act, target, from_before, from_after, logged);
    return true;
}

} // namespace halvex::battle::logic
