#include "battle/logic/results/dp_gauge.h"

#include "base/log.h"
#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/party_record.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/logic/targeting/valet_walks.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t new_skill_text = 183;
constexpr int decay_config = 70;

// A skill's DP requirement: its gauge-cost field read signed; 0 ties it to no DP.
std::int32_t dp_requirement(const info::skillinf_t& skill)
{
    return static_cast<std::int16_t>(skill.gauge_cost());
}
double current_dp()
{
    return double(data::party_record()->ensure_decoded().gauge);
}
void store_dp(double v)
{
    data::party_record()->edit().gauge = float(v);
}
// The stored gauge held to [0, max] and truncated.
std::int32_t shown_dp(double max)
{
    const double v = std::clamp(current_dp(), 0.0, std::max(max, 0.0));
    return std::isnan(v) ? 0 : std::int32_t(v);
}
std::int64_t whole_dp(double v)
{
    return std::isnan(v) ? 0 : std::int64_t(std::clamp(std::trunc(v), -1e15, 1e15));
}
double dp_cap(const unit::unit_t& player)
{
    auto* system = battle_of(player);
    return system ? double(system->unlocked_skill_list().largest_group) : 0.0;
}
act::text_t new_skill_line(std::int32_t skill_id)
{
    return log_line_t(bt_text_plain(new_skill_text)).add_skill(skill_id).to_string();
}

} // namespace

dp_result_t gain_dp(unit::unit_t& player, std::int32_t amount)
{
    const info::deviltry_skill_list_t& table = full_deviltry_skill_list();
    if (table.steps.empty()) {
        log_printf("%s(%d): warning: the deviltry table has no DP rates; a gain of %d DP is dropped\n", __FILE__,
                   __LINE__, amount);
        return {};
    }
    const double max = double(table.largest_group), cur = current_dp();
    // The band's rate: the first threshold above the gauge, else the last one's.
    auto step = table.steps.upper_bound(std::int16_t(std::clamp<std::int64_t>(whole_dp(cur), INT16_MIN, INT16_MAX)));
    if (whole_dp(cur) >= INT16_MAX || step == table.steps.end()) step = std::prev(table.steps.end());
    const double added = double(amount) * double(step->second);
    // A gain of 0 stays 0 at an unbounded rate.
    double next = std::max(cur, 0.0) + (std::isnan(added) ? 0.0 : added);
    next = std::min(next, max);
    if (next == cur) return {};

    const double cap = dp_cap(player);
    const double before = std::min(cur, cap);
    std::vector<const info::skillinf_t*> pending;
    for (info::deviltryinf_t& row : info::deviltry_table()) {
        const info::skillinf_t* skill = find_skillinf_by_key(row.skill_id());
        if (!skill || skill->id() != row.skill_id()) continue;
        const std::int32_t need = dp_requirement(*skill);
        if (need != 0 && double(need) > before) pending.push_back(skill);
    }
    store_dp(next);
    dp_result_t result;
    result.dp = shown_dp(max);
    result.changed = true;
    const double reached = std::min(current_dp(), cap);
    for (const info::skillinf_t* skill : pending)
        if (double(dp_requirement(*skill)) <= reached) result.ids.push_back(skill->id());
    return result;
}

dp_result_t drain_dp(unit::unit_t& unit)
{
    auto* system = battle_of(unit);
    if (!system || !any_dp_valet(*system)) return {};
    const double decay = bt_config_get_real(decay_config, 0.0);
    const double max = double(full_deviltry_skill_list().largest_group), cur = current_dp();
    const double v = std::min(std::max(cur - decay, 0.0), max);
    double shown = cur;
    if (v != cur) {
        store_dp(v);
        shown = std::clamp(current_dp(), 0.0, std::max(max, 0.0));
    }
    dp_result_t result;
    if (shown < 1.0) collect_dp_valets(*system, result.units);
    result.dp = std::int32_t(whole_dp(shown));
    result.changed = true;
    return result;
}

void emit_change_dp(act::order_list_t& orders, const unit::unit_t& unit, std::int32_t dp, const unit::unit_t* second)
{
    auto order = std::make_shared<act::change_dp_t>();
    order->bind(act::unit_id_t(unit.id), second);
    order->dp = std::max(dp, 0);
    orders.push_back(std::move(order));
}

void gain_dp_orders(unit::unit_t& player, act::order_list_t& orders, std::int32_t amount, const unit::unit_t* second)
{
    const dp_result_t r = gain_dp(player, amount);
    if (!r.changed) return;
    emit_change_dp(orders, player, r.dp, second);
    for (std::int32_t id : r.ids)
        orders.push_back(act::make_log(new_skill_line(id)));
    if (!r.ids.empty())
        if (auto* system = battle_of(player)) emit_flash_units(*system, orders);
}

void emit_show_dp(act::action_t& action, system_t& system, std::int32_t amount)
{
    const std::shared_ptr<unit::unit_t> player = system.player_unit();
    if (!player) return;
    const dp_result_t r = gain_dp(*player, amount);
    if (!r.changed) return;
    auto shown = std::make_unique<act::show_dp_t>();
    shown->dp = std::max(r.dp, 0);
    action.add_suborder(std::move(shown));
    for (std::int32_t id : r.ids)
        act::add_show_log_8_copy(action, new_skill_line(id));
    if (!r.ids.empty()) emit_flash_unit_sos(system, action);
}

} // namespace halvex::battle::logic
