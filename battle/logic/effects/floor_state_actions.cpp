#include "battle/logic/effects/floor_state_actions.h"

#include "battle/act/action.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/info/records.h"
#include "battle/logic/core/geometry.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"

#include <algorithm>
#include <climits>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t world_started_text = 296, world_extended_text = 295;
constexpr std::int32_t loss_started_text = 251, loss_extended_text = 250;
constexpr std::int32_t rain_started_text = 322, rain_extended_text = 321;
// The reaction id the playback gives a player caught by a trap's floor-wide state.
constexpr std::int32_t trapped_player_id = 13;
constexpr std::uint8_t boss_side_bit = 0x02;

// The line of a group-2 text, naming `unit` when there is one, at timing point 4.
void add_state_line(act::action_t& order, std::int32_t text_id, const unit::unit_t* unit)
{
    log_line_t line(bt_text_plain(text_id));
    if (unit) unit_log_name(line, *unit);
    act::text_t text = line.to_string();
    act::add_show_log_4(order, text);
}

// Starts the state at `turns`, or lengthens a running one to it (never shortens it); true
// when it was started.
bool start_or_extend(std::unique_ptr<std::int32_t>& state, std::int32_t turns)
{
    if (state) {
        *state = std::max(*state, turns);
        return false;
    }
    state = std::make_unique<std::int32_t>(turns);
    return true;
}

const unit::unit_t* state_user_unit(const fighter_t* user)
{
    return user ? user->unit.get() : nullptr;
}

bool areas_adjacent(const unit::unit_t& a, const unit::unit_t& b)
{
    const unit::rect_t r = a.area();
    return rect_overlaps({r[0] - 1, r[1] - 1, r[2] + 1, r[3] + 1}, b.area());
}

// Either unit, but not both, stands on a kind-5 trap.
bool one_on_kind5_trap(unit::unit_t& self, unit::unit_t& target)
{
    system_t* system = battle_of(self);
    return on_kind5_trap(system, self.area()) != on_kind5_trap(system, target.area());
}

std::int32_t state_verdict(bool use_it)
{
    return use_it ? verdict::counts : verdict::neither;
}

std::int32_t evaluate_start(const alert_like_traits_t& traits, unit::unit_t& self, unit::unit_t& target)
{
    system_t* system = battle_of(self);
    if (!system || traits.state(*system)) return verdict::neither;
    if (one_on_kind5_trap(self, target)) return verdict::neither;
    return state_verdict(zone_target_test(self, target));
}

std::int32_t evaluate_end(const alert_like_traits_t& traits, unit::unit_t& self)
{
    system_t* system = battle_of(self);
    if (!system || ally_byte(self) == 0) return verdict::neither;
    return state_verdict(traits.state(*system) != nullptr);
}

std::int32_t evaluate_counted(bool on, unit::unit_t& self, unit::unit_t& target)
{
    if (on || ally_byte(self) != 0 || target.is_inert()) return verdict::neither;
    return state_verdict(zone_target_test(self, target));
}

template <class Action>
std::unique_ptr<action_t> make_state_action(act::action_t* order, fighter_t* user, use_set_t* known_ids, use_t* use,
                                            const info::skillinf_t* effect, const info::skillinf_t* base_skill)
{
    return std::make_unique<Action>(order, user, known_ids, use, effect, base_skill);
}

} // namespace

std::unique_ptr<field_effects_t::zone_t>& alert_traits_t::state(system_t& system) const
{
    return system.field_effects.alert;
}

void alert_traits_t::show(act::action_t& order, bool on) const
{
    auto made = std::make_unique<act::show_alert_so>();
    made->on = on;
    order.add_suborder(std::move(made));
}

std::unique_ptr<field_effects_t::zone_t>& anacoustic_traits_t::state(system_t& system) const
{
    return system.field_effects.anacoustic;
}

void anacoustic_traits_t::show(act::action_t& order, bool on) const
{
    auto made = std::make_unique<act::show_anacoustic_so>();
    made->on = on;
    order.add_suborder(std::move(made));
}

const alert_traits_t& alert_traits()
{
    static const alert_traits_t traits;
    return traits;
}

const anacoustic_traits_t& anacoustic_traits()
{
    static const anacoustic_traits_t traits;
    return traits;
}

bool dark_kfh_t::before_compute(const targets_t&)
{
    if (!system || !act || (use && use->flag_a)) return false;
    const float level = effect->fparam(0);
    system->field_effects.darkness = std::make_unique<float>(level);
    auto made = std::make_unique<act::show_dark_so>();
    made->level = level;
    made->mode = 1;
    act->add_suborder(std::move(made));
    return true;
}

bool the_world_t::before_compute(const targets_t&)
{
    if (!system || !act || (use && use->flag_a)) return false;
    auto& state = system->field_effects.stop_the_world;
    const std::int32_t turns = effect->param(0);
    std::int32_t text_id = world_extended_text;
    if (state) {
        state->value = std::max(state->value, turns);
    } else {
        state = std::make_unique<field_effects_t::stop_the_world_t>();
        state->value = turns;
        text_id = world_started_text;
    }
    auto made = std::make_unique<act::the_world_so>();
    made->system = system;
    act->add_suborder(std::move(made));
    add_state_line(*act, text_id, state_user_unit(user));
    return true;
}

bool global_bad_t::refused() const
{
    return !system || !act || (use && use->flag_a && !use->flag_b);
}

void global_bad_t::trap_tail()
{
    const unit::unit_t* u = user_unit();
    if (use && use->flag_a && u && (ally_byte(*u) & 0x01)) act->user.ids.push_back(trapped_player_id);
}

const unit::unit_t* global_bad_t::user_unit() const
{
    return state_user_unit(user);
}

bool loss_t::before_compute(const targets_t&)
{
    if (refused()) return false;
    const bool started = start_or_extend(system->field_effects.loss, effect->param(0));
    auto made = std::make_unique<act::show_loss_so>();
    made->on = true;
    act->add_suborder(std::move(made));
    add_state_line(*act, started ? loss_started_text : loss_extended_text, user_unit());
    trap_tail();
    return true;
}

bool poison_rain_t::before_compute(const targets_t&)
{
    if (refused()) return false;
    const bool started = start_or_extend(system->field_effects.poison_rain, effect->param(0));
    act::add_show_poison_rain_so(*act, true);
    add_state_line(*act, started ? rain_started_text : rain_extended_text, nullptr);
    trap_tail();
    emit_aura_update_sos(*system, *act);
    return true;
}

bool alert_like_t::before_compute(const targets_t&)
{
    if (refused()) return false;
    const std::int32_t custom = effect->param(2);
    auto& state = traits->state(*system);
    std::int32_t text_id = custom;
    if (state) {
        state->turns_left = std::max(state->turns_left, effect->param(0));
        state->spawn_period_add = effect->fparam(0);
        state->spawn_cap_add = effect->param(1);
        if (custom == INT_MIN) text_id = traits->extended_text();
    } else {
        state = std::make_unique<field_effects_t::zone_t>(
            field_effects_t::zone_t{effect->param(0), effect->fparam(0), effect->param(1)});
        if (custom == INT_MIN) text_id = traits->started_text();
    }
    traits->show(*act, true);
    add_state_line(*act, text_id, user_unit());
    trap_tail();
    return true;
}

bool anacoustic_t::before_compute(const targets_t& targets)
{
    if (!alert_like_t::before_compute(targets)) return false;
    emit_actor_condition_sos(*system, *act);
    return true;
}

bool dealert_like_t::before_compute(const targets_t&)
{
    if (!system || !act) return false;
    auto& state = traits->state(*system);
    if (!state) return false;
    state.reset();
    traits->show(*act, false);
    return true;
}

bool deanacoustic_t::before_compute(const targets_t& targets)
{
    const bool ended = dealert_like_t::before_compute(targets);
    if (system && act) emit_actor_condition_sos(*system, *act);
    return ended;
}

std::unique_ptr<action_t> make_floor_state_action(std::int32_t kind, act::action_t* order, fighter_t* user,
                                                  use_set_t* known_ids, use_t* use, const info::skillinf_t* effect,
                                                  const info::skillinf_t* base_skill)
{
    switch (kind) {
    case 31: return make_state_action<alert_t>(order, user, known_ids, use, effect, base_skill);
    case 52: return make_state_action<dealert_t>(order, user, known_ids, use, effect, base_skill);
    case 56: return make_state_action<loss_t>(order, user, known_ids, use, effect, base_skill);
    case 72: return make_state_action<dark_kfh_t>(order, user, known_ids, use, effect, base_skill);
    case 76: return make_state_action<the_world_t>(order, user, known_ids, use, effect, base_skill);
    case 81: return make_state_action<anacoustic_t>(order, user, known_ids, use, effect, base_skill);
    case 82: return make_state_action<deanacoustic_t>(order, user, known_ids, use, effect, base_skill);
    case 85: return make_state_action<poison_rain_t>(order, user, known_ids, use, effect, base_skill);
    default: return nullptr;
    }
}

bool zone_target_test(const unit::unit_t& user, const unit::unit_t& target)
{
    if (ally_byte(user) != 0 || target.is_inert() || hostile_byte(target) != 0) return false;
    if (hostile_byte(user) & boss_side_bit) return true;
    return areas_adjacent(user, target);
}

std::int32_t alert_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return evaluate_start(alert_traits(), self, target);
}

std::int32_t anacoustic_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return evaluate_start(anacoustic_traits(), self, target);
}

std::int32_t dealert_evaluate(unit::unit_t& self, unit::unit_t&, const info::skillinf_t&, std::int32_t)
{
    return evaluate_end(alert_traits(), self);
}

std::int32_t deanacoustic_evaluate(unit::unit_t& self, unit::unit_t&, const info::skillinf_t&, std::int32_t)
{
    return evaluate_end(anacoustic_traits(), self);
}

std::int32_t loss_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    const system_t* system = battle_of(self);
    return evaluate_counted(!system || system->field_effects.loss, self, target);
}

std::int32_t poison_rain_evaluate(unit::unit_t& self, unit::unit_t& target, const info::skillinf_t&, std::int32_t)
{
    return evaluate_counted(!self.world || self.world->poison_rain_field(), self, target);
}

} // namespace halvex::battle::logic
