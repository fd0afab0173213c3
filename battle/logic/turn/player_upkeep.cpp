#include "battle/logic/turn/player_upkeep.h"

#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/party_record.h"
#include "battle/info/records.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/damage/hp_effects.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/logic/results/dp_gauge.h"
#include "battle/logic/results/removal.h"
#include "battle/logic/results/result_callbacks.h"
#include "battle/logic/summons/valet_calls.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <optional>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t hunger_passive = 10, trap_passive = 14, no_upkeep_passive = 24, no_heal_passive = 82;
// Falling to 20 TP, the player's passive-147 reactions are queued.
constexpr std::int32_t hungry_reaction_passive = 147;
constexpr std::int32_t speak_hungry = 33, speak_starving = 34;

bool floor_result_set()
{
    return data::game_records().result.ensure_decoded().result != -1;
}

std::uint32_t system_floor_flags(const system_t& system)
{
    return system.floor_state.record ? system.floor_state.record->flags() : 0;
}

// Table values can be anything: sums are taken in 64 bits and kept within the counter's range.
std::int32_t clamped_to_i32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX));
}

// Each passive-10 entry: rate = max(its first parameter, rate + its second × its count).
std::int32_t add_hunger_passives(const unit::unit_t& unit, std::int32_t rate)
{
    for (const auto& [record, count] : unit.collect_passives(hunger_passive))
        rate = std::max(record->arg(0), clamped_to_i32(std::int64_t(rate) + std::int64_t(record->arg(1)) * count));
    return rate;
}

// A raised rate never falls below the floor's minimum; the product is truncated.
std::int32_t scaled_rate(const system_t& system, std::int32_t rate, double factor)
{
    const std::int32_t least = system.floor_state.record ? system.floor_state.record->min_hunger_rate() : 0;
    const double raised = std::clamp(std::trunc(double(rate) * factor), double(INT_MIN), double(INT_MAX));
    return std::max(least, std::int32_t(raised));
}

std::int32_t hunger_rate(system_t& system, const unit::unit_t& player)
{
    hunger_rate_walk_t walk{bt_config_get_int(bt_setting::hunger_rate, 20)};
    system.party().walk_valets(
        [&](const std::shared_ptr<unit::unit_t>& valet) { return add_valet_hunger_rate(walk, *valet); });
    std::int32_t rate = walk.rate;
    if (walk.found) rate = clamped_to_i32(std::int64_t(rate) + bt_config_get_int(bt_setting::valet_hunger_rate, 10));
    rate = add_hunger_passives(player, rate);
    if (system.accelerated_hunger())
        rate = scaled_rate(system, rate, 1.0 + bt_config_get_real(bt_setting::weather_hunger_factor, 0.0));
    const float f = system.floor_state.record ? system.floor_state.record->hunger_factor() : 0.0f;
    if (f != 0.0f) rate = scaled_rate(system, rate, 1.0 + double(f));
    return rate;
}

void speak(act::order_list_t& list, unit::player_unit_t& player, std::int32_t kind)
{
    auto order = std::make_shared<act::speak_t>();
    order->reactions = std::make_shared<const std::vector<unit::reaction_t>>(player.reactions(kind, 1));
    order->bind(player.id, nullptr);
    list.push_back(std::move(order));
}

// The hunger counter passed the limit: one TP less, shown, and the speech of the band the TP
// fell into.
void lose_tp(act::order_list_t& list, unit::player_unit_t& player)
{
    const std::int32_t old_tp = player.get_tp();
    player.set_tp(old_tp - 1);
    const std::int32_t new_tp = player.get_tp();
    auto change = std::make_shared<act::change_tp_t>();
    change->target = player.id;
    change->tp = data::party_record()->ensure_decoded().tp;
    change->tp_max = player.tp_cap();
    change->flag = false;
    change->bind(player.id, nullptr);
    list.push_back(std::move(change));
    const auto fell_to = [&](std::int32_t line) { return new_tp <= line && line < old_tp; };
    if (fell_to(0)) {
        speak(list, player, speak_starving);
    } else if (fell_to(10)) {
        speak(list, player, speak_hungry);
    } else if (fell_to(20)) {
        queue_passive_reactions(player, hungry_reaction_passive);
        speak(list, player, speak_hungry);
    }
}

// Hunger, TP and regeneration of a player that has had its first upkeep.
void hunger_and_regeneration(system_t& system, unit::player_unit_t& player, act::order_list_t& list, hp_tally_t& tally)
{
    if (std::isnan(tally.hp_ref)) tally.hp_ref = player.max_hp();
    const std::int32_t raw_tp = data::party_record()->ensure_decoded().tp;
    const std::int32_t tp_now = std::clamp(raw_tp, 0, std::max(0, bt_config_get_int(bt_setting::tp_cap, 1)));
    data::battle_state_record_t& state = *data::battle_state_record();
    const std::int32_t tp_before = state.last_tp;
    state.last_tp = tp_now;
    const bool boost = logic::logic_state(system).dungeon_kind != 2 && logic::logic_state(system).regen_boost != 0;
    double factor = boost ? 2.0 : 0.0;
    const bool starving = player.get_tp() <= 0;
    if (starving) {
        if (tp_before >= tp_now) {
            factor += 1.0;
            logic::logic_state(system).hunger_counter = 0;
        }
    } else if (tp_before < tp_now) {
        // The TP rose since the last upkeep: hunger starts over.
        logic::logic_state(system).hunger_counter = 0;
    } else if (!(system_floor_flags(system) & info::floorinf_t::no_hunger_bit)) {
        logic::logic_state(system).hunger_counter =
            clamped_to_i32(std::int64_t(logic::logic_state(system).hunger_counter) + hunger_rate(system, player));
        if (logic::logic_state(system).hunger_counter >= bt_config_get_int(bt_setting::hunger_limit, 200)) {
            logic::logic_state(system).hunger_counter = 0;
            lose_tp(list, player);
        }
    }
    if (!starving && !boost) add_natural_regen(player, tally.hp_ref);
    if (factor > 0.0) add_factor_regen(player, tally.hp_ref, factor);
    std::int32_t n = take_regen_steps(player);
    if (n == 0) return;
    if ((system_floor_flags(system) & info::floorinf_t::safety_bit) && n < -1) n = -1;
    tally.delta += n;
    if (n < 0) {
        if (tally.defeat_kind == -1) tally.defeat_kind = 4;
        tally.amounts.push_back(n);
    }
}

} // namespace

bool add_valet_hunger_rate(hunger_rate_walk_t& walk, const unit::unit_t& valet)
{
    walk.found = true;
    walk.rate = add_hunger_passives(valet, walk.rate);
    return false;
}

act::order_list_t begin_player_turn(system_t& system)
{
    ++battle_event_serial;
    for (const auto& [key, u] : system.units)
        if (u) u->logic()->reset_turn();
    act::order_list_t list;
    if (const auto player = system.get_player_unit()) {
        log_t& controller = *player->logic();
        if (controller.state == 0) {
            begin_use_serial();
            player_turn_upkeep(*player, list, nullptr);
        } else if (player->passive_28_state() != 0) {
            controller.state = 0; // the skipped turn is over
        }
    }
    system.saved_state.turn_flags = {true, true};
    return list;
}

void player_turn_upkeep(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other)
{
    if (floor_result_set()) return;
    auto* player = dynamic_cast<unit::player_unit_t*>(&unit);
    system_t* system = battle_of(unit);
    if (!player || !system) return;
    log_t& controller = *player->logic();
    const bool seen = controller.turn_flag;
    controller.turn_flag = true;

    step_unit_conditions(*player, list, other, false);
    step_time_stop(*player, list, other);
    step_loss(*player, list, other);
    step_trap_generation(*player, list, other);

    const dp_result_t drain = drain_dp(*player);
    if (drain.changed) {
        emit_change_dp(list, *player, drain.dp, other);
        withdraw_valets(list, drain.units, *system, other);
    }

    hp_tally_t tally;
    collect_turn_hp_effects(*player, list, other, tally, hp_from_passives | hp_from_floor_objects, false);

    if (seen && system->party().has_member_in_chain(true) && !drain.changed)
        gain_dp_orders(*player, list, system->awards().tp_for_change(), other);

    std::int32_t& sacrifice = system->field_effects.mirrored;
    if (sacrifice < 0) {
        sacrifice = 1;
        data::set_signed_variable(25, 1);
        logic::logic_state(*system).hunger_counter = 0;
    } else if (seen && !player->has_passive(no_upkeep_passive) && player->hp() >= 1.0) {
        hunger_and_regeneration(*system, *player, list, tally);
    }

    if (!tally.holds_change()) return;
    // After a sacrifice the player's upkeep only takes HP away.
    if (sacrifice != 0 || player->has_passive(no_heal_passive)) {
        tally.delta = std::min(tally.delta, 0);
        if (!tally.holds_change()) return;
    }
    if (!apply_turn_hp(list, *player, tally, other)) return;
    end_hug_orders(list, *player);
    std::optional<killer_description_t> description;
    if (!tally.killer.empty())
        description = killer_description_t{std::int32_t(tally.killer.first), std::int32_t(tally.killer.second)};
    record_player_defeat(*system, nullptr, *player, tally.defeat_kind, description, bogey_removal_cb_t{list, other});
}

void step_trap_generation(unit::unit_t& player, act::order_list_t& list, const unit::unit_t* other)
{
    system_t* system = battle_of(player);
    data::dungeon_run_record_t* run = data::dungeon_run_record();
    if (!system || !run) return;
    const std::int32_t next = data::passive_14_counter(run->ensure_decoded());
    if (!player.has_passive(trap_passive)) {
        if (next != 0) data::passive_14_counter(run->edit()) = 0;
        return;
    }
    if (next > system->turns.pc) return;
    std::int32_t count = 0;
    for (const lower_entry_t& e : system->lowers.entries)
        if (e.object && e.object->race && e.object->race->type() == 4) ++count;
    std::int32_t total = 0, interval = INT_MAX;
    for (const auto& [record, n] : player.collect_passives(trap_passive)) {
        // A negative amount with room left adds nothing.
        const std::int32_t k =
            clamped_to_i32(std::min<std::int64_t>(std::int64_t(record->arg(2)) - count, record->arg(1)));
        if (k > 0) {
            count += k;
            total += k;
        }
        interval = std::min(interval, record->arg(0));
    }
    if (interval == INT_MAX) interval = 1;
    if (total > 0 && next != 0) {
        // The traps stay hidden until the discard order plays and lets the token go.
        const auto token = std::make_shared<std::int32_t>(0);
        system->population().add_initial_trap(nullptr, total, true, false, true, token);
        auto discard = act::make_discard(token);
        if (other) discard->bind(player.id, other);
        list.push_back(std::move(discard));
    }
    const std::int64_t due = std::int64_t(system->turns.pc) + std::max(1, interval);
    data::passive_14_counter(run->edit()) = std::max(1, clamped_to_i32(due));
}

} // namespace halvex::battle::logic
