#include "battle/logic/core/floor_states.h"

#include "battle/act/action.h"
#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

#include <memory>

namespace halvex::battle::logic {

namespace {

constexpr int time_stop_end_text = 297, loss_end_text = 252;
// Units holding this passive keep the floor dark.
constexpr std::int32_t dark_keeping_passive = 131;

// The state's lifting order (never chained, beside the main sequence) and its line naming
// `unit`, both bound to `other` or to no unit.
template <class Order>
void record_state_ending(act::order_list_t& orders, const unit::unit_t& unit, const unit::unit_t* other, int text_id)
{
    auto order = std::make_shared<Order>();
    order->unit = other ? act::unit_id_t(other->id) : 0;
    order->chain = false;
    order->parallel = true;
    order->on = false;
    orders.push_back(std::move(order));
    log_line_t line(bt_text_plain(text_id));
    const act::text_t text = unit_log_name(line, unit).to_string();
    if (other)
        orders.push_back(act::log_t::log_t_unit(*other, text));
    else
        orders.push_back(act::make_log_parallel(text));
}

// Counts the state down by one; true when it ran out (0 or below) and was removed.
template <class State> bool count_state_down(std::unique_ptr<State>& state, std::int32_t& turns)
{
    if (--turns > 0) return false;
    state.reset();
    return true;
}

// Removes the darkness when nothing keeps it; true when it was removed.
bool lift_darkness(system_t& system)
{
    if (!darkness_on(system) || any_unit_has_passive_131(system)) return false;
    system.field_effects.darkness.reset();
    return true;
}

} // namespace

bool any_unit_has_passive_131(const system_t& system)
{
    for (const auto& [id, unit] : system.units)
        if (unit && unit->has_hp() && unit->has_passive(dark_keeping_passive)) return true;
    return false;
}

void step_time_stop(const unit::unit_t& unit, act::order_list_t& orders, const unit::unit_t* other)
{
    system_t* system = battle_of(unit);
    if (!system || !time_stopped(*system)) return;
    auto& state = system->field_effects.stop_the_world;
    if (count_state_down(state, state->value))
        record_state_ending<act::restore_the_world_t>(orders, unit, other, time_stop_end_text);
}

void step_loss(const unit::unit_t& unit, act::order_list_t& orders, const unit::unit_t* other)
{
    system_t* system = battle_of(unit);
    if (!system || !loss_on(*system)) return;
    auto& state = system->field_effects.loss;
    if (count_state_down(state, *state)) record_state_ending<act::show_loss_t>(orders, unit, other, loss_end_text);
}

void emit_show_dark(system_t& system, act::order_list_t& orders, const unit::unit_t* other, bool parallel)
{
    if (!lift_darkness(system)) return;
    auto order = std::make_shared<act::show_dark_t>();
    order->level = 0.0f;
    order->mode = 1;
    order->unit = other ? act::unit_id_t(other->id) : 0;
    order->chain = false;
    order->parallel = parallel;
    orders.push_back(std::move(order));
}

void emit_show_dark_so(system_t& system, act::action_t& action)
{
    if (!lift_darkness(system)) return;
    auto made = std::make_unique<act::show_dark_so>();
    made->level = 0.0f;
    made->mode = 1;
    action.add_suborder(std::move(made));
}

} // namespace halvex::battle::logic
