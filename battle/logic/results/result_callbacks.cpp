#include "battle/logic/results/result_callbacks.h"

#include "battle/act/actor_suborders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/results/dp_gauge.h"
#include "battle/logic/results/removal.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t experience_text = 33, player_experience_text = 231, youriki_text = 253, money_text = 275;
constexpr std::uint8_t player_side_bit = 0x01;

// The level and value members of a set as the result routine's callbacks, bound to the set.
template <class Set> defeat_callbacks_t bind_values(const Set& set)
{
    defeat_callbacks_t c;
    c.on_level_result = [&set](unit::unit_t& unit, unit::unit_t& other, const level_result_t& result,
                               std::int32_t before,
                               bool first) { set.level_result(unit, other, result, before, first); };
    c.on_money = [&set](unit::unit_t& unit, std::int32_t amount) { set.unit_value(unit, amount); };
    c.on_youriki = [&set](std::int32_t race, unit::unit_t& unit, std::int32_t amount) {
        set.race_value(race, unit, amount);
    };
    c.on_experience = [&set](unit::unit_t& gainer, unit::unit_t& defeated, std::int32_t& amount) {
        set.value(gainer, defeated, amount);
    };
    return c;
}

// Every member of a set.
template <class Set> defeat_callbacks_t bind_all(const Set& set)
{
    defeat_callbacks_t c = bind_values(set);
    c.on_dark = [&set] { set.plain(); };
    c.on_conditions = [&set](unit::unit_t& curser, unit::unit_t& cursed,
                             const std::vector<const info::conditioninf_t*>& taken,
                             const std::vector<std::int32_t>& ids,
                             const info::passiveinf_t& entry) { set.conditions(curser, cursed, taken, ids, entry); };
    c.on_item_dropped = [&set](unit::unit_t& unit, const std::shared_ptr<unit::lower_t>& item,
                               const Interface::node_ptr& node, const std::shared_ptr<std::int32_t>& holder) {
        set.floor_item(unit, item, node, holder);
    };
    c.on_dp = [&set](std::int32_t amount) { set.number(amount); };
    c.on_valet_turn = [&set](std::int32_t race, std::int32_t count, std::int32_t extra) {
        set.valet_turn(race, count, extra);
    };
    return c;
}

} // namespace

act::text_t unit_value_line(std::int32_t text_id, const unit::unit_t& unit, std::int32_t value)
{
    log_line_t line(bt_text_plain(text_id));
    unit_log_name(line, unit);
    line.add_number(value);
    return line.to_string();
}

act::text_t race_value_line(std::int32_t text_id, std::int32_t race, std::int32_t value)
{
    log_line_t line(bt_text_plain(text_id));
    line.add_race_name(race);
    line.add_number(value);
    return line.to_string();
}

void show_dropped_item(act::action_t& action, const unit::lower_t& item, const Interface::node_ptr& node,
                       const std::shared_ptr<std::int32_t>& holder)
{
    auto shown = std::make_unique<act::drop_items_t>();
    shown->drops.push_back({act::unit_id_t(item.id), node, {}});
    shown->counter = holder;
    action.add_suborder(std::move(shown));
}

// ---- Set A ----

action_result_set_t::action_result_set_t(act::action_t& action, system_t* system,
                                         std::optional<act::area_t> level_up_at, std::uint8_t flag)
    : action_(action), system_(system), level_up_at_(level_up_at), flag_(flag)
{
}

void action_result_set_t::level_result(unit::unit_t& unit, unit::unit_t&, const level_result_t& result,
                                       std::int32_t previous_level, bool) const
{
    emit_level_up(action_, unit, result, previous_level, flag_, level_up_at_);
}

void action_result_set_t::value(unit::unit_t& unit, unit::unit_t&, std::int32_t value) const
{
    if (value != 0) act::add_show_log_8_copy(action_, unit_value_line(experience_text, unit, value));
}

void action_result_set_t::conditions(unit::unit_t& curser, unit::unit_t& cursed,
                                     const std::vector<const info::conditioninf_t*>& taken,
                                     const std::vector<std::int32_t>& ids, const info::passiveinf_t& entry) const
{
    emit_log_lines(action_, curser, cursed, taken, ids, entry);
}

void action_result_set_t::race_value(std::int32_t race, unit::unit_t&, std::int32_t value) const
{
    if (value != 0) act::add_show_log_8_copy(action_, race_value_line(youriki_text, race, value));
}

void action_result_set_t::valet_turn(std::int32_t race, std::int32_t count, std::int32_t extra) const
{
    if (count == 0) return;
    auto shown = std::make_unique<act::show_valet_turn_t>();
    shown->race_id = race;
    shown->zero = 0;
    shown->turn_a = count;
    shown->turn_b = extra;
    action_.add_suborder(std::move(shown));
}

void action_result_set_t::unit_value(unit::unit_t& unit, std::int32_t value) const
{
    if (value != 0) act::add_show_log_8_copy(action_, unit_value_line(money_text, unit, value));
}

void action_result_set_t::number(std::int32_t value) const
{
    if (system_) emit_show_dp(action_, *system_, value);
}

void action_result_set_t::plain() const
{
    if (system_) emit_show_dark_so(*system_, action_);
}

void action_result_set_t::floor_item(unit::unit_t&, const std::shared_ptr<unit::lower_t>& item,
                                     const Interface::node_ptr& node, const std::shared_ptr<std::int32_t>& holder) const
{
    if (item) show_dropped_item(action_, *item, node, holder);
}

defeat_callbacks_t action_result_set_t::callbacks() const
{
    return bind_all(*this);
}

// ---- Set B ----

order_result_set_t::order_result_set_t(act::order_list_t& orders, system_t* system, const unit::unit_t& subject,
                                       const unit::unit_t* second)
    : orders_(orders), system_(system), subject_(subject), second_(second)
{
}

void order_result_set_t::level_result(unit::unit_t& unit, unit::unit_t&, const level_result_t& result,
                                      std::int32_t previous_level, bool) const
{
    emit_level_orders(orders_, unit, result, second_, previous_level, 0);
}

void order_result_set_t::value(unit::unit_t& unit, unit::unit_t&, std::int32_t value) const
{
    if (value != 0) orders_.push_back(act::make_log_for(second_, unit, unit_value_line(experience_text, unit, value)));
}

void order_result_set_t::conditions(unit::unit_t& curser, unit::unit_t& cursed,
                                    const std::vector<const info::conditioninf_t*>& taken,
                                    const std::vector<std::int32_t>& ids, const info::passiveinf_t& entry) const
{
    emit_log_and_conditions(orders_, curser, cursed, taken, ids, entry);
}

void order_result_set_t::race_value(std::int32_t race, unit::unit_t& unit, std::int32_t value) const
{
    if (value != 0) orders_.push_back(act::make_log_for(second_, unit, race_value_line(youriki_text, race, value)));
}

void order_result_set_t::valet_turn(std::int32_t race, std::int32_t count, std::int32_t extra) const
{
    if (count != 0) orders_.push_back(act::emit_change_valet_turn(second_, subject_, race, count, extra));
}

void order_result_set_t::unit_value(unit::unit_t& unit, std::int32_t value) const
{
    if (value != 0) orders_.push_back(act::make_log_for(second_, unit, unit_value_line(money_text, unit, value)));
}

void order_result_set_t::number(std::int32_t value) const
{
    if (const std::shared_ptr<unit::unit_t> player = system_ ? system_->player_unit() : nullptr)
        gain_dp_orders(*player, orders_, value, second_);
}

void order_result_set_t::plain() const
{
    if (system_) emit_show_dark(*system_, orders_, second_, false);
}

void order_result_set_t::floor_item(unit::unit_t&, const std::shared_ptr<unit::lower_t>&, const Interface::node_ptr&,
                                    const std::shared_ptr<std::int32_t>& holder) const
{
    orders_.push_back(act::make_discard(holder));
}

defeat_callbacks_t order_result_set_t::callbacks() const
{
    return bind_all(*this);
}

// ---- Set C ----

settle_result_set_t::settle_result_set_t(act::action_t& action) : action_(action) {}

void settle_result_set_t::level_result(unit::unit_t& unit, unit::unit_t&, const level_result_t& result,
                                       std::int32_t previous_level, bool) const
{
    emit_level_up(action_, unit, result, previous_level, 0);
}

void settle_result_set_t::value(unit::unit_t& unit, unit::unit_t& other, std::int32_t value) const
{
    act::add_show_log_8_copy(action_, (ally_byte(unit) & player_side_bit)
                                          ? unit_value_line(player_experience_text, other, value)
                                          : unit_value_line(experience_text, unit, value));
}

void settle_result_set_t::race_value(std::int32_t race, unit::unit_t&, std::int32_t value) const
{
    act::add_show_log_8_copy(action_, race_value_line(youriki_text, race, value));
}

void settle_result_set_t::unit_value(unit::unit_t& unit, std::int32_t value) const
{
    act::add_show_log_8_copy(action_, unit_value_line(money_text, unit, value));
}

defeat_callbacks_t settle_result_set_t::callbacks() const
{
    return bind_values(*this);
}

// ---- Single callbacks ----

void level_up_cb_t::operator()(std::int32_t result, const act::text_t& text) const
{
    const std::int32_t pinch = unit.is_in_pinch() ? 1 : 0;
    const double hp_max = unit.max_hp(), hp = unit.hp_clamped();
    const std::int32_t level = unit.level();
    auto up = std::make_unique<act::show_levelup_t>();
    up->party_flags = unit.flags;
    up->unit_id = act::unit_id_t(unit.id);
    up->area = unit.area();
    up->level = level;
    up->hp = hp;
    up->hp_max = hp_max;
    up->pinch = pinch;
    up->result = result;
    up->popup = true;
    action.add_suborder(std::move(up));
    if (!text.empty()) act::add_show_log_8_copy(action, text);
}

void bogey_removal_cb_t::operator()(const std::shared_ptr<unit::unit_t>& bogey) const
{
    if (bogey) emit_del_unit_actor(list, *bogey, other);
}

} // namespace halvex::battle::logic
