#include "battle/logic/damage/hp_effects.h"

#include "base/ascii.h"
#include "base/seams.h"
#include "battle/act/log_makers.h"
#include "battle/act/makers.h"
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/object_filters.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/damage/turn_attack.h"
#include "battle/logic/passives/passive_predicates_support.h"
#include "battle/logic/results/boss_cleanup.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/lower.h"
#include "battle/unit/unit.h"

#include <algorithm>
#include <climits>
#include <map>
#include <utility>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t absolute_passive = 22, fraction_passive = 23, hug_drain_passive = 74, poison_heals_passive = 124,
                       poison_immune_passive = 76, damage_factor_passive = 44, regen_bonus_passive = 92,
                       pinch_reaction_passive = 148;
constexpr std::int32_t poison = 0x24000001, sleep = 0x24000004, hug = 0x24000007;
// Effect keys that are no condition.
constexpr std::int32_t mirror_key = -2, aura_key = -3, hazard_key = -4;
constexpr std::int32_t attack_kind = 2;
constexpr double pop_step_seconds = 0.25;

using effect_map_t = std::map<std::int32_t, double>;

// The battle's own: the attack computation, the floor clean-up, the run record's sources and the
// camera's viewport.
class battle_hp_effect_hooks_t final : public hp_effect_hooks_t {
public:
    attack_outcome_t attack(fighter_t& user, fighter_t& target, const info::skillinf_t& skill,
                            const info::unitinf_t* object) override
    {
        return compute_turn_attack(user, target, skill, object);
    }
    void clear_floor_after_boss(act::order_list_t& list, unit::unit_t& boss, const unit::unit_t* other,
                                double delay) override
    {
        if (system_t* system = battle_of(boss)) logic::clear_floor_after_boss(*system, list, boss, other, delay);
    }
    void defeated(act::order_list_t&, unit::unit_t&, const unit::unit_t*, const hp_tally_t&) override {}
    killer_t poison_source() override { return run_poison_source(); }
    killer_t hug_source() override { return run_hug_source(); }
    bool on_screen(const unit::unit_t& unit) override
    {
        const system_t* system = battle_of(unit);
        if (!system || !system->interface) return false;
        const unit::rect_t a = unit.area();
        return system->interface->on_screen(stratum::rect_center_world({a[0], a[1], a[2], a[3]}));
    }
};
battle_hp_effect_hooks_t battle_hp_effect_hooks;
seams::slot_t<hp_effect_hooks_t> hooks(battle_hp_effect_hooks);

std::uint32_t floor_flags(const unit::unit_t& unit)
{
    const system_t* system = battle_of(unit);
    return system && system->floor_state.record ? system->floor_state.record->flags() : 0;
}

// 2 a boss, 1 another hostile unit, 0 the rest: the column of a passive's per-side reals.
int side_index(const unit::unit_t& unit)
{
    const std::uint8_t hostile = hostile_byte(unit);
    return (hostile & 0x02) ? 2 : hostile ? 1 : 0;
}

// Rounded half to even and held inside 32 bits (NaN gives 0).
std::int32_t round_even(double v)
{
    if (std::isnan(v)) return 0;
    return std::int32_t(std::nearbyint(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}
std::int32_t clamp_i32(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void ensure_hp_ref(hp_tally_t& tally, const unit::unit_t& unit)
{
    if (std::isnan(tally.hp_ref)) tally.hp_ref = unit.max_hp();
}

attack_outcome_t run_attack(fighter_t& user, fighter_t& target, std::int32_t skill_id)
{
    const info::skillinf_t* skill = find_skillinf_by_key(skill_id);
    if (!skill || skill->kind() != attack_kind) return {};
    return hooks->attack(user, target, *skill, nullptr);
}

killer_t killer_of(const data::condition_source_t& source)
{
    return {std::uint32_t(source.kind_id), source.flags};
}

// The entries of one passive whose key applies this turn, added into the maps. A key of -3
// (aura effects) keeps only the strongest entry of either sign.
template <class Applies>
void add_keyed_amounts(const unit::unit_t& unit, std::int32_t passive, Applies&& applies, effect_map_t& heal,
                       effect_map_t& damage)
{
    const int side = side_index(unit);
    for (const auto& [entry, count] : unit.collect_passives(passive)) {
        const std::int32_t key = entry->arg(0);
        if (!applies(key)) continue;
        const float amount = float(count) * entry->real(side);
        if (key == aura_key) {
            if (amount > 0.0f) heal[key] = std::max(heal[key], double(amount));
            if (amount < 0.0f) damage[key] = std::min(damage[key], double(amount));
        } else if (amount > 0.0f) {
            heal[key] += amount;
        } else if (amount < 0.0f) {
            damage[key] += amount;
        }
    }
}

void collect_passive_effects(unit::unit_t& unit, hp_tally_t& tally, bool aura_on, bool rain_on, effect_map_t& heal,
                             effect_map_t& damage)
{
    const bool fractions = unit.has_passive(fraction_passive), absolutes = unit.has_passive(absolute_passive),
               drains = unit.has_passive(hug_drain_passive);
    if (!fractions && !absolutes && !drains) return;
    std::vector<std::int32_t> held = unit.held_conditions();
    std::sort(held.begin(), held.end());
    const auto holds = [&](std::int32_t key) { return std::binary_search(held.begin(), held.end(), key); };

    add_keyed_amounts(
        unit, fraction_passive,
        [&](std::int32_t k) { return (k == aura_key && aura_on) || holds(k) || (k == poison && rain_on); }, heal,
        damage);
    if (!heal.empty() || !damage.empty()) {
        ensure_hp_ref(tally, unit);
        for (effect_map_t* map : {&heal, &damage})
            for (auto& [key, amount] : *map)
                amount *= tally.hp_ref;
    }
    add_keyed_amounts(
        unit, absolute_passive, [&](std::int32_t k) { return k == aura_key ? aura_on : holds(k); }, heal, damage);

    // The unit held in a hug is squeezed by the partner holding it.
    const std::shared_ptr<unit::hug_t> link = unit.hugged_in_link();
    std::shared_ptr<unit::unit_t> partner = link ? link->carrier_unit() : nullptr;
    if (drains && partner) {
        fighter_t user(partner), target(unit.self());
        for (const auto& [entry, count] : unit.collect_passives(hug_drain_passive)) {
            const attack_outcome_t outcome = run_attack(user, target, entry->arg(0));
            if (outcome.hit) damage[hug] -= double(count) * outcome.dealt;
        }
    }

    const auto poisoned = damage.find(poison);
    if (poisoned == damage.end()) return;
    if (unit.has_passive(poison_heals_passive)) {
        heal[poison] -= poisoned->second;
        damage.erase(poisoned);
    } else if (unit.has_passive(poison_immune_passive)) {
        damage.erase(poisoned);
    }
}

void collect_floor_effects(unit::unit_t& unit, effect_map_t& damage)
{
    system_t* system = battle_of(unit);
    if (!system || current_info(unit).passes_through()) return;
    // A copy: the attack computation may change the index.
    lower_index_t::objects_t objects;
    system->lowers.collect_in_rect(unit.area(), objects);
    double hp = 0.0;
    const attack_computation_t attack = [](fighter_t& user, fighter_t& target, const info::skillinf_t& skill,
                                           const info::unitinf_t* object) {
        return hooks->attack(user, target, skill, object);
    };
    const trap_damage_filter_t strikes{unit, hp, attack};
    for (const std::shared_ptr<unit::lower_t>& object : objects)
        if (object && strikes(*object)) {
            damage[hazard_key] += hp;
            return;
        }
}

// Passive 44 scales a key's damage; a negative factor turns it into a heal.
void apply_damage_factors(const unit::unit_t& unit, effect_map_t& heal, effect_map_t& damage)
{
    std::map<std::int32_t, double> factors;
    for (const auto& [entry, count] : unit.collect_passives(damage_factor_passive))
        if (entry->arg(1) != INT32_MIN) factors[entry->arg(1)] += double(count) * entry->real(0);
    for (const auto& [key, factor] : factors) {
        const auto it = damage.find(key);
        if (it == damage.end()) continue;
        it->second *= factor;
        if (factor < 0.0) {
            heal[key] += it->second;
            damage.erase(it);
        }
    }
}

double sum_of(const effect_map_t& map, std::int32_t key)
{
    const auto it = map.find(key);
    return it == map.end() ? 0.0 : it->second;
}
double sum_except(const effect_map_t& map, std::initializer_list<std::int32_t> keys)
{
    double total = 0.0;
    for (const auto& [key, amount] : map)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) total += amount;
    return total;
}

void announce_hp_changes(hp_line_maker_t& maker, const effect_map_t& heal, const effect_map_t& damage)
{
    const killer_t none;
    const killer_t hug_source = hooks->hug_source();
    emit_damage_lines(maker, 209, 5, none, sum_of(damage, mirror_key));
    emit_heal_lines(maker, 26, sum_except(heal, {poison, sleep, aura_key}));
    emit_heal_lines(maker, 207, sum_of(heal, poison));
    emit_heal_lines(maker, 171, sum_of(heal, sleep));
    emit_heal_lines(maker, 0, sum_of(heal, aura_key));
    emit_damage_lines(maker, 23, 3, none, sum_except(damage, {mirror_key, poison, hug, hazard_key}));
    emit_damage_lines(maker, 24, 1, hooks->poison_source(), sum_of(damage, poison));
    emit_damage_lines(maker, 197, hug_source.empty() ? 1 : 0, hug_source, sum_of(damage, hug));
    emit_damage_lines(maker, 211, 5, none, sum_of(damage, hazard_key));
}

// The unit's name and the number in battle text `text_id` at `index`, trailing blanks cut.
act::text_t number_line(std::int32_t text_id, int index, const unit::unit_t& unit, std::int32_t n)
{
    log_line_t line(bt_text_plain(text_id, index));
    unit_log_name(line, unit).add_number(n).add_colour(L"[]");
    while (!line.text.empty() && line.text.back() < 0x80 && ascii_is_space(char(line.text.back())))
        line.text.pop_back();
    return line.text.empty() ? act::text_t() : line.to_string();
}

void push_line(hp_line_maker_t& maker, const act::text_t& text)
{
    if (maker.other)
        maker.list.push_back(
            act::log_t::log_t_list_delay(maker.tally.delay, two_unit_ids(maker.unit, *maker.other), text));
    else
        maker.list.push_back(act::log_t::log_t_unit_delay(maker.tally.delay, maker.unit, text));
}

void add_amount(hp_tally_t& tally, std::int32_t n)
{
    tally.delta = clamp_i32(std::int64_t(tally.delta) + n);
    tally.amounts.push_back(n);
}

void add_to_accumulator(unit::unit_t& unit, double amount)
{
    std::int32_t& acc = regen_accumulator(unit);
    const std::int64_t x = std::isnan(amount) ? 0 : std::int64_t(std::clamp(amount, -4e18, 4e18));
    if ((x < 0 && acc > 0) || (x > 0 && acc < 0)) acc = 0;
    acc = clamp_i32(acc + x);
}

void record_death(act::order_list_t& list, unit::unit_t& unit, hp_tally_t& tally, const unit::unit_t* other)
{
    if (system_t* system = battle_of(unit)) system->units.erase(unit.id);
    const act::unit_id_t id(unit.id);
    if (!current_info(unit).fixed_hp()) {
        const int text_id = ally_byte(unit) ? 139 : current_info(unit).inert() ? 184 : 140;
        log_line_t line(bt_text_plain(text_id));
        list.push_back(act::make_log_for(other, unit, unit_log_name(line, unit).to_string()));
    }
    if (current_info(unit).speaks_reactions()) {
        auto speak = std::make_shared<act::speak_t>();
        speak->reactions = std::make_shared<const std::vector<act::reaction_t>>(unit.reactions(16, false));
        speak->bind(id, other);
        list.push_back(std::move(speak));
    }
    auto anime = std::make_shared<act::dead_anime_t>();
    anime->target = id;
    anime->delay = tally.delay;
    anime->bind(id, other);
    anime->parallel = false;
    list.push_back(std::move(anime));
    if (hostile_byte(unit) & hostile_boss_bit) hooks->clear_floor_after_boss(list, unit, other, tally.delay);
    hooks->defeated(list, unit, other, tally);
}

} // namespace

void queue_passive_reactions(unit::unit_t& unit, std::int32_t passive_id)
{
    // The walk still draws for the entries; what it would queue is not kept.
    if (battle_of(unit)) any_passive_matches(unit, passive_id, passive::zone_entry_t{nullptr, unit});
}

killer_t run_poison_source()
{
    return killer_of(data::dungeon_run_record()->ensure_decoded().poison_source);
}

killer_t run_hug_source()
{
    return killer_of(data::dungeon_run_record()->ensure_decoded().hug_source);
}

void set_hp_effect_hooks(hp_effect_hooks_t* h)
{
    hooks.install("set_hp_effect_hooks", h);
}

std::int32_t& regen_accumulator(unit::unit_t& unit)
{
    return unit.general;
}

void collect_turn_hp_effects(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, hp_tally_t& tally,
                             std::uint32_t flags, bool skip)
{
    if (skip) return;
    const log_t* controller = unit.logic_if_made();
    const bool aura_on = controller && controller->mark > 0;
    const bool rain_on = unit.world && unit.world->poison_rain_field();

    effect_map_t heal, damage;
    if ((flags & hp_from_passives) && (aura_on || rain_on || !unit.conditions().empty()))
        collect_passive_effects(unit, tally, aura_on, rain_on, heal, damage);
    if (flags & hp_from_floor_objects) collect_floor_effects(unit, damage);
    if (heal.empty() && damage.empty()) return;

    apply_damage_factors(unit, heal, damage);
    // The safety cap comes after the factors, so that no factor lifts a loss past 1 HP.
    if ((floor_flags(unit) & info::floorinf_t::safety_bit) && ally_byte(unit))
        for (auto& [key, amount] : damage)
            amount = std::max(amount, -1.0);

    hp_line_maker_t maker{unit, list, tally, other};
    announce_hp_changes(maker, heal, damage);
}

void emit_heal_lines(hp_line_maker_t& maker, std::int32_t text_id, double amount)
{
    if (!(amount > 0.0)) return;
    const std::int32_t n = std::max(1, round_even(amount));
    add_amount(maker.tally, n);
    if (text_id == 0) return;
    for (int index = 0;; ++index) {
        const act::text_t line = number_line(text_id, index, maker.unit, n);
        if (line.empty()) break;
        push_line(maker, line);
    }
}

void emit_damage_lines(hp_line_maker_t& maker, std::int32_t text_id, std::int32_t defeat_kind, killer_t killer,
                       double amount)
{
    if (!(amount < 0.0)) return;
    unit::unit_t& unit = maker.unit;
    hp_tally_t& tally = maker.tally;
    if (text_id == 209) {
        auto mirror = std::make_shared<act::mirror_t>();
        mirror->target = act::unit_id_t(unit.id);
        mirror->kind_id = unit.current_race ? unit.current_race->key() : 0;
        const unit::rect_t area = unit.area();
        mirror->area = {area[0], area[1], area[2], area[3]};
        if (const system_t* system = battle_of(unit))
            for (const auto& [id, member] : system->units)
                mirror->units.push_back(act::unit_id_t(id));
        mirror->chain = true;
        mirror->parallel = false;
        maker.list.push_back(std::move(mirror));
        tally.delay = std::max(tally.delay, 0.5);
    } else if (text_id == 211) {
        if (hooks->on_screen(unit))
            maker.list.push_back(act::make_se_speak_for(maker.other, unit, "sb024", unit.reactions(12, false)));
    } else if (text_id == 197) {
        maker.list.push_back(act::make_se_speak_for(maker.other, unit, "sc016", unit.reactions(12, false)));
    } else if (text_id == 24) {
        tally.pop_delay = std::max(tally.pop_delay, 0.05);
    }
    if (tally.defeat_kind == -1) {
        tally.defeat_kind = defeat_kind;
        tally.killer = killer;
    }
    const std::int32_t n = std::min(-1, round_even(amount));
    add_amount(tally, n);
    push_line(maker, number_line(text_id, 0, unit, n == INT32_MIN ? INT32_MAX : -n));
}

std::int32_t add_factor_regen(unit::unit_t& unit, double hp_ref, double factor)
{
    const double x = std::trunc(bt_config_get_real(bt_setting::factor_regen_rate, 0.05) * hp_ref * 1000.0 * factor);
    const std::int32_t added = std::isnan(x) ? 0 : std::int32_t(std::clamp(x, double(INT32_MIN), double(INT32_MAX)));
    add_to_accumulator(unit, added);
    return added;
}

void add_natural_regen(unit::unit_t& unit, double hp_ref)
{
    double bonus = 0.0;
    for (const auto& [entry, count] : unit.collect_passives(regen_bonus_passive)) {
        (void)count;
        if (entry->real(0) > 0.0f) bonus += entry->real(0);
    }
    const double per_level = bt_config_get_real(bt_setting::regen_level_scale, 0.5) *
                             (bt_config_get_int(bt_setting::regen_level_base, 200) -
                              bt_config_get_real(bt_setting::regen_level_step, 1.0) * unit.level());
    add_to_accumulator(unit, std::trunc(std::max(0.0, per_level) * hp_ref * (1.0 + bonus)));
}

std::int32_t take_regen_steps(unit::unit_t& unit)
{
    return unit::split_tp_value(regen_accumulator(unit));
}

bool apply_turn_hp(act::order_list_t& list, unit::unit_t& unit, hp_tally_t& tally, const unit::unit_t* other)
{
    // The unit may leave the unit map below; it stays alive for the rest of this call.
    const std::shared_ptr<unit::unit_t> keep = unit.self();
    ensure_hp_ref(tally, unit);
    const bool was_pinch = unit.is_in_pinch();
    const double cur = unit.has_hp() ? std::min(unit.hp(), tally.hp_ref) : 0.0;
    double next = cur + tally.delta;
    if ((floor_flags(unit) & info::floorinf_t::keep_one_hp_bit) && ally_byte(unit) && next < 1.0) {
        tally.delta = clamp_i32(1 - std::int64_t(std::trunc(cur)));
        next = 1.0;
    }
    if (tally.delta != 0) {
        unit.set_hp(next, true, tally.hp_ref);
        act::hp_ex_t value;
        value.value_first = cur;
        value.value_last = next;
        value.value_ref = tally.hp_ref;
        value.total = tally.delta;
        value.raw = false;
        value.pinch = unit.is_in_pinch() ? 1 : 0;
        list.push_back(act::make_change_hp_for(other, unit, value, false, tally.delay));
    }
    double at = tally.pop_delay + tally.delay;
    for (const std::int32_t n : tally.amounts) {
        act::hp_value_t value;
        value.value_first = 0.0;
        value.value_last = n;
        value.value_ref = n;
        value.total = n;
        list.push_back(act::make_pop_hp_for(other, unit, value, n <= 0, at));
        at += pop_step_seconds;
    }
    if (unit.hp() >= 1.0) {
        if (!was_pinch && unit.is_in_pinch()) queue_passive_reactions(unit, pinch_reaction_passive);
        return false;
    }
    record_death(list, unit, tally, other);
    return true;
}

} // namespace halvex::battle::logic
