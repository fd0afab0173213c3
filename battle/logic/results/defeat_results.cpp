#include "battle/logic/results/defeat_results.h"

#include "base/random.h"
#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/act/aura_orders.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/floor/geometry.h"
#include "battle/info/dropped.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/floor_states.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/results/dp_gauge.h"
#include "battle/logic/results/result_callbacks.h"
#include "battle/system/cell_search.h"
#include "battle/system/population.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/npc.h"
#include "battle/unit/unit.h"
#include "battle/unit/valet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t dark_passive = 131, curse_passive = 125, experience_passive = 15;
constexpr std::int32_t curse_text = 285;
constexpr std::int32_t fallback_money_cap = 99999999;
constexpr std::int32_t bonus_bit = 0x0400, hostile_first_bit = 0x0100; // of the side flags
constexpr std::int32_t special_ally_bits = 0x0C;                       // player-side bits 2 and 3

seams::slot_t<defeat_hooks_t> installed_hooks;

bool no_reward(const unit::unit_t& unit)
{
    return current_info(unit).fixed_hp();
}
bool special_drop(const unit::unit_t& unit)
{
    return current_info(unit).inert();
}
bool friendly(const unit::unit_t* unit)
{
    return unit && ally_byte(*unit) != 0;
}

std::int32_t valet_race_of(const unit::unit_t& unit)
{
    if (const auto* valet = dynamic_cast<const unit::valet_unit_t*>(&unit)) return valet->valet_id;
    return unit.race ? unit.race->key() : 0;
}

std::int32_t cell_index_of(const unit::unit_t& unit)
{
    const unit::rect_t area = unit.area();
    return stratum::cell_index({area[0], area[1]});
}

// A share of the value: 0 when it gives nothing, else at least 1.
std::int32_t share_of(double share, double value)
{
    const double v = share * value;
    return v > 0.0 ? std::max<std::int32_t>(1, std::int32_t(std::min(v, double(INT32_MAX)))) : 0;
}

std::int32_t at_least_one(double value)
{
    return std::max<std::int32_t>(1, std::int32_t(std::min(value, double(INT32_MAX))));
}

void gain_like_player(unit::unit_t& gainer, unit::unit_t& defeated, std::int32_t amount,
                      const defeat_callbacks_t& callbacks, bool& first)
{
    if (amount <= 0) return;
    callbacks.on_experience(gainer, defeated, amount);
    const std::int32_t cap = gainer.level_cap();
    const std::int32_t before = gainer.level();
    if (before >= cap) return;
    const level_result_t result = gainer.add_exp(amount);
    if (result.kind == 0) return;
    if (before < cap && gainer.level() >= cap) gainer.clamp_exp(0);
    callbacks.on_level_result(gainer, defeated, result, before, first);
    first = false;
}

// A valet off the floor gains without callbacks, up to what its youriki and the reserve allow.
void gain_off_floor(std::int32_t valet_id, std::int32_t valet_amount, std::int32_t reserve)
{
    data::valet_record_t* record = data::find_valet_record(valet_id);
    if (!record || record->level.level >= data::valet_level_cap()) return;
    const std::int64_t lead = std::int64_t(record->level.experience) - info::level_exp(record->level.level);
    const std::int64_t room = std::int64_t(data::valet_youriki_value(valet_id)) + reserve;
    const std::int64_t gain = std::max<std::int64_t>(1, std::min(valet_amount + lead, room) - lead);
    data::valet_record_add_exp(*record, std::int32_t(std::min<std::int64_t>(gain, INT32_MAX)));
}

// What one drawn youriki award adds: the difficulty record's bonus for the result (only a
// positive one counts), or 1 without a record.
std::int32_t youriki_amount(const system_t& system, std::int32_t result)
{
    if (result <= 0) return 0;
    if (!system.difficulty) return 1;
    return std::max<std::int32_t>(0, system.difficulty->youriki_bonus(result));
}

const info::unitinf_t* pick_special_drop(const system_t& system)
{
    const std::int32_t difficulty = system.difficulty ? system.difficulty->key() : 0;
    const double factor = bt_config_get_int(bt_setting::special_drop_factor, 1);
    std::vector<drop_entry_t> list;
    double total = 0.0;
    for (const auto& c :
         info::collect_dropped_records(data::game_mode(), system.floor_state.level, difficulty).candidates) {
        const info::unitinf_t* item = info_table_find(std::int32_t(c.id));
        if (!item || !(item->stat_flags() & info::unitinf_t::droppable_bit)) continue;
        list.push_back({c.weight, item});
        total += item->type() == 6 ? c.weight * factor : c.weight;
    }
    std::uint32_t& state = stream_state(stream_t::run_engine);
    xorshift32_t g{state};
    shuffle_from_second(list.begin(), list.end(), g);
    const info::unitinf_t* picked = pick_drop(list, total, xorshift32_canonical(g));
    state = g.state;
    return picked;
}

// The bonus item: the configured ids 121 to 135 with their weights.
const info::unitinf_t* pick_bonus_item(xorshift64_t& random)
{
    std::vector<drop_entry_t> list;
    double total = 0.0;
    for (int id = 121; id < 137; id += 2) {
        const info::unitinf_t* item = info_table_find(bt_config_get_int(id, 0));
        if (!item) continue;
        const double weight = bt_config_get_real(id + 1, 0.0);
        list.push_back({weight, item});
        total += weight;
    }
    if (list.empty() || !(total > 0.0)) return nullptr;
    return pick_drop(list, total, random.canonical());
}

void drop_new_item(system_t& system, unit::unit_t& unit, const info::unitinf_t* info,
                   const defeat_callbacks_t& callbacks)
{
    if (!info) return;
    data::item_t item;
    item.id = info->key();
    item.info = info;
    item.count = std::max(1, info->initial_stack());
    drop_item_near(system, unit, item, 4, callbacks);
}

void drop_carried(system_t& system, unit::unit_t& unit, const defeat_callbacks_t& callbacks)
{
    auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&unit);
    if (!enemy || enemy->status().carried.empty()) return;
    for (const data::item_t& item : enemy->take_carried_items())
        if (item.id != 0) drop_item_near(system, unit, item, 5, callbacks);
}

void curse(system_t& system, unit::unit_t& defeated, const defeat_callbacks_t& callbacks)
{
    if (!defeated.has_passive(curse_passive)) return;
    for (const auto& [entry, count] : defeated.collect_passives(curse_passive)) {
        const info::conditioninf_t* condition = info::find_conditioninf(entry->arg(0));
        if (!condition) continue;
        std::map<unit::unit_t*, std::vector<const info::conditioninf_t*>> taken;
        for (const auto& [id, other] : system.units)
            if (other && other->race && other->race->key() == entry->arg(1) &&
                apply_condition(defeated, *other, *condition, 0, INT32_MIN, -1).applied)
                taken[other.get()].push_back(condition);
        for (const auto& [cursed, conditions] : taken) {
            std::vector<std::int32_t> ids;
            for (const info::conditioninf_t* c : conditions)
                ids.push_back(c->key());
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            callbacks.on_conditions(defeated, *cursed, conditions, ids, *entry);
        }
    }
}

act::text_t curse_line(const unit::unit_t& cursed)
{
    log_line_t line(bt_text_plain(curse_text));
    unit_log_name(line, cursed);
    return line.to_string();
}

std::vector<act::text_t> condition_lines(const unit::unit_t& cursed,
                                         const std::vector<const info::conditioninf_t*>& taken,
                                         const std::vector<std::int32_t>& ids)
{
    std::vector<act::text_t> lines;
    for (const info::conditioninf_t* c : taken) {
        const bool among = std::binary_search(ids.begin(), ids.end(), c->key());
        condition_line_t line = condition_log_line(*c, among, true, false, cursed);
        if (!line.line.empty()) lines.push_back(std::move(line.line));
    }
    return lines;
}

} // namespace

void set_defeat_hooks(defeat_hooks_t* hooks)
{
    installed_hooks.install("set_defeat_hooks", hooks);
}

const info::unitinf_t* pick_drop(const std::vector<drop_entry_t>& list, double total, double u)
{
    if (list.empty() || !(total > 0.0)) return nullptr;
    const drop_entry_t* picked = weighted_walk(u, list, total);
    return picked ? picked->info : nullptr;
}

double experience_value(const system_t& system, const unit::unit_t& defeated)
{
    const info::floorinf_t* record = system.floor_state.record;
    if (record && (record->flags() & info::floorinf_t::no_experience_bit)) return 0.0;
    const info::difficultyinf_t* floor = system.difficulty;
    const std::int32_t level = defeated.level();
    // The floor's reference level for this unit; at or above it a unit is worth its base only.
    std::int16_t reference = std::int16_t(level);
    if (floor)
        reference = *info::first_threshold_at_least(
            std::int16_t(level), floor->level_bonus_pairs(defeated.flags & unit::boss_flag), &reference);
    const double base = defeated.race ? defeated.race->base_experience() : 0.0;
    if (std::isnan(base)) return 0.0;
    double v;
    if (level - reference <= 1) {
        v = std::fabs(base) + 1.0;
    } else {
        auto& table = info::level_table();
        const std::int32_t last = std::int32_t(table.size()) - 1;
        const std::int32_t row = std::clamp(level, 0, std::max(0, last));
        const double constant = last >= 0 ? table.begin()[row].experience_constant() : 0.0;
        v = std::ceil(level * std::fabs(base) * 0.04 + std::fabs(base) + constant);
    }
    if (base < 0.0) v = -v;
    v = std::floor(std::max(v, 1.0));
    const std::size_t column = dungeon_column(system.floor_state.record);
    if (column == 1 || column == 2) v *= bt_config_get_real(bt_setting::experience_columns_1_2, 1.0);
    if (column == 3) v *= bt_config_get_real(bt_setting::experience_column_3, 1.0);
    return v;
}

void grant_experience(system_t& system, unit::unit_t* killer, unit::unit_t& defeated, double value,
                      const defeat_callbacks_t& callbacks)
{
    if (!(value > 0.0)) return;
    std::int32_t player_amount, valet_amount, reserve;
    if (defeated.flags & (unit::boss_flag | bonus_bit)) {
        player_amount = valet_amount = reserve = at_least_one(value);
    } else {
        const bool by_player = killer && (ally_byte(*killer) & 0x01);
        const bool by_valet = killer && (ally_byte(*killer) & 0x02);
        player_amount =
            share_of(bt_config_get_real(by_player ? bt_setting::striker_share : bt_setting::player_share, 0.5), value);
        valet_amount =
            share_of(bt_config_get_real(by_valet ? bt_setting::striker_share : bt_setting::valet_share, 0.5), value);
        reserve = share_of(bt_config_get_real(bt_setting::reserve_share, 0.5), value);
    }
    bool first = true;
    const std::shared_ptr<unit::unit_t> player = system.player_unit();
    if (player && player->hp() >= 1.0) gain_like_player(*player, defeated, player_amount, callbacks, first);
    if (valet_amount <= 0) return;
    const data::id_set_t active = data::game_records().avalet.ensure_decoded();
    for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded()) {
        if (!active.contains(id)) continue;
        if (const std::shared_ptr<unit::unit_t> valet = system.party().find_member(id, false))
            gain_like_player(*valet, defeated, valet_amount, callbacks, first);
        else
            gain_off_floor(id, valet_amount, reserve);
    }
}

void grant_youriki(system_t& system, unit::unit_t& defeated, const defeat_callbacks_t& callbacks)
{
    const bool boss = defeated.flags & unit::boss_flag;
    if (!boss && data::game_records().avalet.ensure_decoded().empty()) return;
    const std::int32_t rolls = bt_config_get_int(bt_setting::dp_roll_count, 1);
    std::vector<std::int32_t> rollers;
    if (boss) {
        for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded()) {
            const info::unitinf_t* info = info_table_find(id);
            if (info && !(info->flags73() & info::unitinf_t::no_dp_roll_bit)) rollers.push_back(id);
        }
    } else {
        for (const std::shared_ptr<unit::unit_t>& valet : system.party().party_members(true))
            rollers.push_back(valet_race_of(*valet));
    }
    for (std::int32_t id : rollers) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < rolls; ++i)
            sum += youriki_amount(system, system.awards().youriki_award(id, defeated, false));
        const std::int32_t total = std::int32_t(std::min<std::int64_t>(sum, INT32_MAX));
        if (total <= 0) continue;
        callbacks.on_youriki(id, defeated, total);
        const std::int64_t now = std::int64_t(data::valet_youriki_value(id)) + total;
        data::set_valet_youriki_to(id, std::int32_t(std::min<std::int64_t>(now, INT32_MAX)));
    }
}

void collect_carried_money(unit::unit_t& defeated, const defeat_callbacks_t& callbacks)
{
    auto* enemy = dynamic_cast<unit::enemy_unit_t*>(&defeated);
    if (!enemy || !enemy->status().has_money || enemy->status().money <= 0) return;
    unit::enemy_status_value_t& status = enemy->edit_status();
    const std::int64_t amount = status.money;
    status.money = 0;
    status.has_money = false;
    const std::int64_t current = std::max(0, data::party_money());
    // In 64 bits: a large purse must not wrap the sum below the cap.
    const std::int64_t cap = bt_config_get_int(bt_setting::money_cap, fallback_money_cap);
    const std::int64_t now = std::min(current + amount, cap);
    if (now <= current) return;
    data::set_signed_variable(data::money, std::int32_t(now));
    callbacks.on_money(defeated, std::int32_t(now - current));
}

bool drop_item_near(system_t& system, unit::unit_t& unit, const data::item_t& item, int place_kind,
                    const defeat_callbacks_t& callbacks)
{
    place_args_t args;
    args.system = &system;
    args.mode = place_mode::object;
    const unit::rect_t area = unit.area();
    const cell_t position{area[0], area[1]};
    const search_result_t found = best_neighbour_cell(position, unit.dir, args, 1, std::nullopt);
    const cell_t at = found.found ? found.cell : position;
    const auto counter = std::make_shared<std::int32_t>(0);
    const system_t::lower_spawned_t made = system.add_floor_item(item.info, at, place_kind, item, nullptr);
    if (!made.object) return false;
    callbacks.on_item_dropped(unit, made.object, made.node, counter);
    return true;
}

void defeat_results(unit::unit_t* killer, unit::unit_t& defeated, const info::skillinf_t* skill, std::int32_t kind,
                    const defeat_callbacks_t& callbacks)
{
    system_t* system = battle_of(defeated);
    if (defeated.has_passive(dark_passive)) callbacks.on_dark();
    if (!system) return;

    if (special_drop(defeated)) {
        logic::logic_state(*system).special_drop_pending.clear();
        if (kind == defeat_without_rewards || no_reward(defeated)) return;
        if (stream_chance(stream_t::run_engine, bt_config_get_real(bt_setting::special_drop_chance, 0.1)))
            drop_new_item(*system, defeated, pick_special_drop(*system), callbacks);
        return;
    }

    const bool boss = defeated.flags & unit::boss_flag;
    if (boss || floor_type_of(system->floor_state.word) == 5) {
        const unit::rect_t area = defeated.area();
        data::set_signed_variable(19, (area[0] + area[2]) / 2 - 2);
        data::set_signed_variable(20, (area[1] + area[3]) / 2 - 2);
        data::set_signed_variable(21, defeated.dir);
    }

    if (kind != defeat_without_rewards) {
        const std::int32_t kind_id = defeated.race ? defeated.race->key() : 0;
        const bool first_kill = !data::game_records().kill.ensure_decoded().contains(kind_id);
        if (!boss) {
            logic::logic_state(*system).defeat_seen = true;
            data::game_records().kill.edit().insert(kind_id);
        }

        if (kind < 3) {
            double value = experience_value(*system, defeated);
            if (value > 0.0) {
                double bonus = 0.0;
                if (const std::shared_ptr<unit::unit_t> player = system->player_unit())
                    for (const auto& [entry, count] : player->collect_passives(experience_passive))
                        bonus += double(entry->factor()) * count;
                value *= 1.0 + bonus;
            }
            grant_experience(*system, killer, defeated, value, callbacks);
            if (friendly(killer)) grant_youriki(*system, defeated, callbacks);
            collect_carried_money(defeated, callbacks);
        }

        const bool counts_dp = !skill || !skill->flag2(info::skillinf_t::no_dp_bit);
        if (counts_dp && hostile_byte(defeated) && (!killer || friendly(killer)) && !no_reward(defeated)) {
            const std::int32_t event = (defeated.flags & (bonus_bit | special_ally_bits)) ? 49 : (first_kill ? 50 : 48);
            if (const std::int32_t amount = system->awards().tp_for_event(event)) callbacks.on_dp(amount);
        }

        drop_carried(*system, defeated, callbacks);

        const ai_t* ai = ai_of(defeated);
        if (!(ai && ai->placed)) {
            if (defeated.flags & (hostile_first_bit | bonus_bit | special_ally_bits))
                if (defeat_hooks_t* hooks = installed_hooks.get()) {
                    const std::shared_ptr<unit::unit_t> player = system->player_unit();
                    hooks->record_floor_event(*system, defeated, cell_index_of(player ? *player : defeated));
                }
            if (!current_info(defeated).no_bonus_pass()) {
                drop_carried(*system, defeated, callbacks);
                const std::size_t column = dungeon_column(system->floor_state.record);
                const double chance = system->difficulty ? system->difficulty->bonus_item_chance(column) : 0.0;
                if ((defeated.flags & bonus_bit) && xorshift64_chance(system->randoms.item_random, chance))
                    drop_new_item(*system, defeated, pick_bonus_item(system->randoms.item_random), callbacks);
            }
        }
    }

    curse(*system, defeated, callbacks);
}

void emit_log_lines(act::action_t& action, unit::unit_t&, unit::unit_t& cursed,
                    const std::vector<const info::conditioninf_t*>& taken, const std::vector<std::int32_t>& ids,
                    const info::passiveinf_t&)
{
    act::add_show_log_8_copy(action, curse_line(cursed));
    for (const act::text_t& line : condition_lines(cursed, taken, ids))
        act::add_show_log_8_copy(action, line);
    add_unit_actor_condition_so(cursed, action);
}

void emit_log_and_conditions(act::order_list_t& orders, unit::unit_t& curser, unit::unit_t& cursed,
                             const std::vector<const info::conditioninf_t*>& taken,
                             const std::vector<std::int32_t>& ids, const info::passiveinf_t&)
{
    orders.push_back(act::make_unit_log(curser, curse_line(cursed)));
    for (const act::text_t& line : condition_lines(cursed, taken, ids)) {
        std::shared_ptr<act::log_t> order = act::make_unit_log(curser, line);
        order->chain = false;
        order->parallel = false;
        orders.push_back(std::move(order));
    }
    emit_unit_actor_condition(cursed, orders);
}

void run_with_result_callbacks(act::order_list_t& orders, unit::unit_t* killer, unit::unit_t& defeated,
                               std::int32_t kind, const unit::unit_t* second, std::int32_t hide_value,
                               bool target_defeated)
{
    const order_result_set_t results(orders, battle_of(defeated), defeated, second);
    defeat_results(killer, defeated, nullptr, kind, results.callbacks());

    auto order = std::make_shared<act::dead_to_hide_t>();
    if (target_defeated || kind == defeat_without_rewards) {
        order->bind(act::unit_id_t(defeated.id), nullptr);
        order->parallel = true;
    }
    order->target = act::unit_id_t(defeated.id);
    order->kind_id = defeated.race ? defeated.race->key() : 0;
    const unit::rect_t area = defeated.area();
    order->area = {area[0], area[1], area[2], area[3]};
    order->player_side = ally_byte(defeated) != 0;
    order->hostile = defeated.flags & bonus_bit;
    order->flag = false;
    order->value = hide_value;
    orders.push_back(std::move(order));
}

void run_defeat_results_so(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated,
                           const info::skillinf_t* skill, std::int32_t kind, std::optional<act::area_t> level_up_at)
{
    const action_result_set_t results(action, battle_of(defeated), level_up_at);
    defeat_results(killer, defeated, skill, kind, results.callbacks());
}

void settle_defeated_units(act::action_t& action, unit::unit_t* killer, unit::unit_t& defeated, std::int32_t kind)
{
    system_t* system = battle_of(defeated);
    if (!system || special_drop(defeated)) return;
    logic::logic_state(*system).defeat_seen = true;
    const settle_result_set_t results(action);
    defeat_callbacks_t callbacks = results.callbacks();
    // The settling presents its drops itself.
    callbacks.on_item_dropped = [&](unit::unit_t&, const std::shared_ptr<unit::lower_t>& item,
                                    const Interface::node_ptr& node, const std::shared_ptr<std::int32_t>& holder) {
        show_dropped_item(action, *item, node, holder);
    };

    if (kind >= 2) {
        const double value =
            experience_value(*system, defeated) * bt_config_get_real(bt_setting::experience_factor, 1.0);
        if (value > 0.0) grant_experience(*system, killer, defeated, value, callbacks);
    }
    if (hostile_byte(defeated) && !data::game_records().avalet.ensure_decoded().empty())
        if (const std::int32_t amount = system->awards().tp_for_event(51); amount > 0)
            emit_show_dp(action, *system, amount);
    if (friendly(killer)) {
        if (defeat_hooks_t* hooks = installed_hooks.get()) {
            const std::shared_ptr<unit::unit_t> player = system->player_unit();
            hooks->record_floor_event(*system, defeated, cell_index_of(player ? *player : defeated));
        }
        grant_youriki(*system, defeated, callbacks);
        collect_carried_money(defeated, callbacks);
    }
    drop_carried(*system, defeated, callbacks);
}

void record_player_defeat(system_t& system, const unit::unit_t* killer, const unit::unit_t& player,
                          std::int32_t result_kind, std::optional<killer_description_t> description,
                          const std::function<void(std::shared_ptr<unit::unit_t>)>& take_bogey)
{
    if (data::game_records().result.ensure_decoded().result != -1) return;
    data::battle_result_t& record = data::game_records().result.edit();
    record.result = 3;
    record.flag = system.awards().any_marked_enemy_alive();
    std::uint32_t second = system.field_effects.mirrored ? 2 : 0;

    std::uint32_t bits = 0;
    std::int32_t value = 0;
    const auto from_flags = [&](std::int32_t flags) {
        bits |= std::uint32_t(flags & 0x03);
        if (flags & hostile_first_bit) bits |= 0x04;
        if (flags & bonus_bit) bits |= 0x08;
        if (flags & unit::boss_flag) bits |= 0x10;
    };
    if (killer) {
        if (killer == &player) bits |= 0x40;
        from_flags(killer->flags);
        value = killer->race ? killer->race->key() : 0;
    } else if (description) {
        if (player.race && description->kind_id == player.race->key()) bits |= 0x40;
        from_flags(description->flags);
        value = description->kind_id;
    } else {
        bits |= 0x40;
    }
    // A playable character is not named as the killer.
    if (value == 10 || value == 20 || value == 30) {
        value = 0;
        bits |= 0x40;
    }
    switch (result_kind) {
    case 1: bits = (bits | 0x20) & ~0x40u; break;
    case 3: bits |= 0x40; break;
    case 4: bits = (bits & ~0xC0u) | 0x80; break;
    case 5:
        bits &= ~0x40u;
        second |= 0x01;
        break;
    default: break;
    }
    record.flags = bits | (second << 8);
    record.value = value;
    std::shared_ptr<unit::unit_t> bogey = std::move(system.bogey);
    if (bogey && take_bogey) take_bogey(std::move(bogey));
}

} // namespace halvex::battle::logic
