#include "battle/logic/items/money_theft.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/data/levels.h"
#include "battle/info/records.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/items/item_theft.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"

#include <algorithm>
#include <climits>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t take_kind = 62;
constexpr std::int32_t money_cap_id = 9, default_money_cap = 99999999;
constexpr std::uint32_t money_index = 3;
constexpr std::int32_t taken_by_party_line = 272, taken_by_enemy_line = 273, nothing_taken_line = 274;

std::int32_t party_money_cap()
{
    return bt_config_get_int(money_cap_id, default_money_cap);
}

void log_amount(take_t& action, std::int32_t text_id, std::int32_t amount)
{
    if (!action.act) return;
    act::add_show_log_4_copy(*action.act, log_line_t(bt_text_plain(text_id)).add_number(amount).to_string());
}

} // namespace

data::take_rule_t take_rule_of(const info::skillinf_t& row)
{
    data::take_rule_t rule{};
    rule.mode = row.param(0);
    rule.amount = row.param(1);
    rule.rate = row.fparam(0);
    return rule;
}

std::int32_t purse_room(const unit::unit_t& unit)
{
    if (ally_byte(unit) != 0) {
        // Counted from the money the party can give away, so that what is taken always fits.
        const std::int64_t money = std::max(data::party_money(), 0);
        return std::int32_t(std::clamp<std::int64_t>(std::int64_t(party_money_cap()) - money, 0, INT32_MAX));
    }
    if (const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&unit)) {
        const auto& status = enemy->status();
        return status.has_money ? INT32_MAX - std::max(status.money, 0) : INT32_MAX;
    }
    return 0;
}

bool take_taker_ok(const unit::unit_t& taker, const unit::unit_t& victim)
{
    if (!theft_sides_allow(taker, victim) || purse_room(taker) <= 0) return false;
    const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&taker);
    return !(enemy && enemy->status().has_money && enemy->status().money > 0);
}

bool take_victim_has_money(const unit::unit_t& victim, const info::skillinf_t& row)
{
    const data::take_rule_t rule = take_rule_of(row);
    if (data::take_amount(rule, victim.level()) <= 0) return false;
    if (ally_byte(victim) != 0) return data::party_money() > 0;
    if (const auto* enemy = dynamic_cast<const unit::enemy_unit_t*>(&victim))
        return enemy->stealable_money(take_kind, rule) > 0;
    return false;
}

std::int32_t take_ai_verdict(const unit::unit_t& taker, const unit::unit_t& victim, const info::skillinf_t& row)
{
    return take_taker_ok(taker, victim) && take_victim_has_money(victim, row) ? 0 : 1;
}

bool take_t::is_hit(fighter_t& target)
{
    if (!user || !user->unit || !target.unit || !effect) return false;
    if (!take_taker_ok(*user->unit, *target.unit)) return false;
    const auto [it, fresh] = hit_cache.try_emplace(target.unit.get(), 0);
    if (fresh) it->second = take_victim_has_money(*target.unit, *effect) ? 0 : 1;
    return it->second == 0;
}

bool take_t::apply(act::subject_t& subject, fighter_t& target)
{
    if (subject.hit_state < 2 || !is_hit(target)) return false;
    if (ally_byte(*target.unit) != 0) return take_from_party(*this, target);
    auto* enemy = dynamic_cast<unit::enemy_unit_t*>(target.unit.get());
    if (!enemy) return false;
    const std::int32_t amount = enemy->take_money(effect->kind(), take_rule_of(*effect), purse_room(*user->unit));
    if (take_give_money(*this, target, amount)) return true;
    log_thief_line(*this, nothing_taken_line);
    return false;
}

bool take_from_party(take_t& action, fighter_t& target)
{
    if (!target.unit || !action.effect) return false;
    if (target.unit->has_passive(keeps_belongings_passive)) {
        log_thief_line(action, nothing_taken_line);
        return false;
    }
    const std::int32_t amount =
        std::min(data::take_amount(take_rule_of(*action.effect), target.unit->level()), data::party_money());
    if (take_give_money(action, target, amount)) {
        data::set_signed_variable(money_index, data::party_money() - amount);
        return true;
    }
    log_thief_line(action, nothing_taken_line);
    return false;
}

bool take_give_money(take_t& action, fighter_t& target, std::int32_t amount)
{
    if (amount <= 0 || !action.user || !action.user->unit) return false;
    unit::unit_t& taker = *action.user->unit;
    if (auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&taker)) {
        const std::int32_t gain = enemy->add_money(amount);
        if (gain <= 0) return false;
        target.money_taken = true;
        log_amount(action, taken_by_enemy_line, gain);
        start_fleeing(taker);
        return true;
    }
    if (ally_byte(taker) == 0) return false;
    const std::int64_t old_money = std::max(data::party_money(), 0);
    const std::int64_t new_money = std::min<std::int64_t>(party_money_cap(), old_money + amount);
    if (new_money - old_money <= 0) return false;
    data::set_signed_variable(money_index, std::int32_t(new_money));
    target.money_taken = true;
    log_amount(action, taken_by_party_line, std::int32_t(new_money - old_money));
    return true;
}

} // namespace halvex::battle::logic
