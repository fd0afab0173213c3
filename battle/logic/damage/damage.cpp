#include "battle/logic/damage/damage.h"

#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/data/stat_growth.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/params.h"
#include "battle/logic/core/streams.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/system/system.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace halvex::battle::logic {

namespace {

constexpr std::int32_t any_key = INT32_MIN; // 0x80000000 in a param field matches anything
constexpr std::int32_t counts_as_race = 0x28000001;
constexpr double smallest_normal = 2.2250738585072014e-308;

float by_class(const info::passiveinf_t& entry, std::int32_t side)
{
    return entry.real(std::clamp(side, 0, 2));
}
bool element_valid(std::int32_t e)
{
    return e >= 0 && e <= 2;
}
// The race the bonus rules read: passive 30 makes a defender count as one race.
std::int32_t bonus_race(const unit::unit_t& defender)
{
    return defender.has_passive(30) ? counts_as_race : race_of(defender);
}

// The most negative and the most positive of the values, added (neither summed).
struct extremes_t {
    double low = 0.0, high = 0.0;
    void add(double v)
    {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    double sum() const { return low + high; }
};

// A passive-63 or -72 entry matches a holder of conditions: 0x80000000 any condition whose
// record has `retest_player_a_bit`, else the held condition itself.
bool condition_entry_matches(const info::passiveinf_t& entry, const std::vector<std::int32_t>& held)
{
    if (entry.arg(0) == any_key)
        return std::any_of(held.begin(), held.end(), [](std::int32_t id) {
            const info::conditioninf_t* c = info::find_conditioninf(id);
            return c && (c->flags50() & info::conditioninf_t::retest_player_a_bit);
        });
    return std::find(held.begin(), held.end(), entry.arg(0)) != held.end();
}

std::int32_t controller_counter(const unit::unit_t& u)
{
    const logic::log_t* record = u.logic_if_made();
    return record ? record->state : 0;
}

// `damage × (1 + b) + a` from the last qualifying entry of the kind.
void power_modifier(double& damage, const data::passive_counts_t& entries, bool param1_rule, bool param1_allowed)
{
    const info::passiveinf_t* last = nullptr;
    for (const auto& [entry, count] : entries)
        if (!param1_rule || entry->arg(0) != 1 || param1_allowed) last = entry;
    if (last) damage = damage * (1.0 + double(last->real(1))) + double(last->real(0));
}

// Truncation toward zero through a 32-bit integer: out-of-range magnitudes give 2^31 with
// the value's sign. A NaN counts as no damage.
double truncate_i32(double d)
{
    if (std::isnan(d)) return 0.0;
    if (std::fabs(d) >= 2147483648.0) return std::copysign(2147483648.0, d);
    return double(std::int32_t(d));
}

const info::difficultyinf_t* difficulty_of(const fighter_t& record)
{
    const system_t* system = record.unit ? battle_of(*record.unit) : nullptr;
    return system ? system->difficulty : nullptr;
}

// The trap's stats grown to the floor's level, at least 1 each.
data::stat4_t suppress_stats(const info::unitinf_t& source, const fighter_t& attacker)
{
    data::stat4_t base{}, out{};
    for (int k = 0; k < 4; ++k)
        base[std::size_t(k)] = source.base_stat(k);
    out = base;
    const unit::world_t* world = attacker.unit ? attacker.unit->world : nullptr;
    if (const info::growinf_t* g = info::find_growinf(source.growth_id()); g && world)
        out = data::grow_stats(world->level_of_floor(), base, data::grow_rates(*g), data::grow_increments(*g));
    for (double& v : out)
        v = std::max(v, 1.0);
    return out;
}

// The log lines of the player's weapon entries that made the defender's race immune, left
// for the damage application.
void note_weapon_immunity(const unit::unit_t& player, fighter_t& defender)
{
    const std::int32_t kind_id = player.current_race ? player.current_race->key() : 0;
    const std::int32_t race = race_of(*defender.unit);
    for (const data::item_t& item : data::game_records().items.ensure_decoded().items) {
        if (!item.is_equipment() || item.owner() != kind_id || !item.info || item.info->type() != 7) continue;
        const data::passive_set_t set = item.own_passive_map();
        for (const auto& [entry, count] : data::passive_counts_of_kind(set, 67))
            if (entry->arg(0) == race) {
                log_line_t line(bt_text_plain(223));
                line.add_game_id(std::uint32_t(item.id));
                defender.pending_logs.push_back(unit_log_name(line, *defender.unit).to_string());
            }
        return;
    }
}

std::uint8_t instant_death_roll(const damage_args_t& a, const attack_params_t& p, bool cat_a)
{
    const unit::unit_t* d = a.defender.unit.get();
    if (!d || (p.flags_b & attack_params_t::certain_kill) || a.suppress) return 0;
    if ((hostile_byte(*d) & 0x06) || (ally_byte(*d) & 0x0C)) return 0;
    const std::int32_t race = race_of(*d);
    if ((p.flags_b & attack_params_t::death_by_race) && race != 0 && race == p.race_id) return 1;
    if (p.death_pct != 0) {
        const int sum = p.crit_pct + p.miss_pct + p.death_pct;
        const double chance =
            sum < 100 ? p.death_pct / 100.0 : p.death_pct / std::max(smallest_normal, double(p.crit_pct + p.death_pct));
        return stream_chance(stream_t::instant_death, chance) ? 1 : 0;
    }
    if (p.flags_b & attack_params_t::death_by_config)
        return stream_chance(stream_t::instant_death, bt_config_get_real(bt_setting::configured_death_chance, 0.0)) ? 1
                                                                                                                    : 0;
    if (!cat_a) return 0;
    if (race != 0)
        for (const auto& [entry, count] : a.view.entries(71))
            if (entry->arg(0) == race) return 1;
    if (!a.view.has(20) || d->has_passive(80)) return 0;
    if (!p.shot()) stream_step(stream_t::instant_death);
    const double factor = a.reduced ? double(bt_config_get_float(bt_setting::reduced_death_factor, 1.0f)) : 1.0;
    for (const auto& [entry, count] : a.view.entries(20)) {
        const double chance = double(by_class(*entry, a.defender.side)) * factor;
        if (!(chance > 0.0)) continue;
        for (unsigned i = 0; i < count; ++i)
            if (stream_chance(stream_t::instant_death, chance)) return 1;
    }
    return 0;
}

} // namespace

attack_params_t::attack_params_t(const info::skillinf_t& row)
    : skill_id(row.key()), flags_a(row.attack_flags_a()), flags_b(row.attack_flags_b()), flags_c(row.attack_flags_c()),
      race_id(row.attack_race()), crit_pct(row.critical_percent()), miss_pct(row.miss_percent()),
      death_pct(row.instant_death_percent()), scale(row.attack_scale()), base_value(row.attack_base_value()),
      power(row.attack_power()), element(row.attack_element()), quiet_cues(row.flag2(info::skillinf_t::no_cue_bit)),
      shot_flag(row.flag(info::skillinf_t::plain_use_bit)),
      param1_entries(row.flag(info::skillinf_t::item_use_bit) && row.flag(info::skillinf_t::restricted_bit))
{
}

bool attack_params_t::category_a(const unit::unit_t* attacker) const
{
    const bool swapped = attacker && attacker->current_race && attacker->current_race->plain_rule();
    return (flags_a & (swapped ? cat_b : cat_a)) != 0;
}

bool passive_view_t::has(std::int32_t kind) const
{
    if (set) return !data::passive_counts_of_kind(*set, kind).empty();
    return unit && unit->has_passive(kind);
}

data::passive_counts_t passive_view_t::entries(std::int32_t kind) const
{
    if (set) return data::passive_counts_of_kind(*set, kind);
    return unit ? unit->collect_passives(kind) : data::passive_counts_t{};
}

bool special_unit(const unit::unit_t& u)
{
    return (hostile_byte(u) & 0x04) || (ally_byte(u) & 0x0C);
}

std::int32_t race_of(const unit::unit_t& u)
{
    return u.current_race ? u.current_race->race() : 0;
}

bool critical_test(const action_t& attack, const fighter_t& defender, std::uint8_t shot_flag)
{
    if (!attack.effect || !attack.user || !attack.user->unit || !defender.unit) return false;
    const unit::unit_t& user = *attack.user->unit;
    if (attack.use && attack.use->flag_a) return false;
    if (attack.carrier && !user.has_passive(129)) return false;
    const attack_params_t p(*attack.effect);
    const bool cat_a = p.category_a(&user);
    double c = 0.0;
    if (p.crit_pct != 0) {
        const int sum = p.crit_pct + p.miss_pct + p.death_pct;
        c = sum < 100 ? p.crit_pct / 100.0 : p.crit_pct / std::max(smallest_normal, double(p.death_pct + p.crit_pct));
    } else if (cat_a) {
        for (const auto& [entry, count] : user.collect_passives(21)) {
            if (entry->arg(0) != 0 && !shot_flag) continue;
            double x;
            if (special_unit(*defender.unit))
                x = entry->arg(1) == any_key ? std::nan("") : entry->arg(1) / 10000.0;
            else
                x = double(by_class(*entry, defender.side));
            if (x > c) c = x; // a NaN never wins
        }
    }
    if (c > 0.0 && defender.unit->has_passive(83))
        for (const auto& [entry, count] : defender.unit->collect_passives(83))
            if (double(entry->real(0)) < c) c = double(entry->real(0));
    if (!cat_a && !(c > 0.0)) return false;
    std::uint32_t& state = stream_state(stream_t::critical); // marks the run record changed
    if (!p.shot()) state = xorshift32_t::step(state);
    if (c >= 1.0) return true;
    return c > 0.0 && stream_canonical(stream_t::critical) < c;
}

namespace {

// What the steps of one damage computation share: the arguments, the row's parameters, both
// units, and the damage, element and flags as the steps change them.
struct damage_run_t {
    const damage_args_t& a;
    const attack_params_t& p;
    const unit::unit_t& attacker;
    const unit::unit_t& defender;
    std::uint8_t& shot_flag;
    bool cat_a = false, plain_use = false, ignore_def = false, gated = false;
    std::int32_t element = -1;
    double damage = 0.0;
    std::uint8_t death = 0;
    bool critical = false;
};

// The base damage: of the thrown item, a certain kill, a fixed value, or the attacker's stat
// (a trap's own stats for a trap's use).
void base_damage(damage_run_t& r)
{
    const info::unitinf_t* item_info =
        r.a.item ? (r.a.item->info ? r.a.item->info : info_table_find(r.a.item->id)) : nullptr;
    if ((r.p.flags_b & attack_params_t::item_damage) && r.a.carrier && item_info) {
        data::stat4_t stats{};
        r.a.item->stat_contribution_zeroed(stats, r.attacker.base_stats());
        const std::int32_t type = item_info->type();
        double stat = 0.0;
        if (type == 7 && (item_info->weapon_kind_bits() & info::unitinf_t::weapon_kind_5))
            stat = stats[3];
        else if (type == 6 || type == 7)
            stat = stats[1];
        else if (type == 8)
            stat = stats[2];
        r.damage = (double(r.p.base_value) + stat) * double(r.p.scale);
        r.shot_flag = 1;
        r.element = item_info->attack_element() == -2 ? -1 : item_info->attack_element();
        r.a.view.set = std::make_unique<data::passive_set_t>(r.a.item->own_passive_map());
    } else if (r.p.flags_b & attack_params_t::certain_kill) {
        r.damage = 3.4028234663852886e+38;
    } else if (r.p.flags_a & attack_params_t::fixed) {
        r.damage = double(r.p.base_value);
    } else {
        std::int32_t id = 2;
        if (r.p.flags_b & attack_params_t::joint_strike)
            id = 28;
        else if (r.p.flags_a & attack_params_t::base_max_hp)
            id = 19;
        else if (r.p.flags_a & attack_params_t::base_hp)
            id = 23;
        else if (r.p.flags_a & attack_params_t::cat_b)
            id = 4;
        double base = 0.0;
        if (r.a.suppress) {
            r.element = r.a.suppress->attack_element() == -2 ? -1 : r.a.suppress->attack_element();
            if (id >= 1 && id <= 4) base = suppress_stats(*r.a.suppress, r.a.attacker)[std::size_t(id - 1)];
        } else {
            base = param_value(r.a.attacker, r.a.defender, id, 0.0);
            if ((ally_byte(r.attacker) & 0x01) && id == 2) {
                double m = 0.0, add = 0.0;
                for (const auto& [entry, count] : r.a.view.entries(61)) {
                    m += count * double(entry->real(1));
                    add += count * double(entry->real(0));
                }
                if (m != 0.0) base *= 1.0 + (base < 0.0 ? -m : m);
                if (add != 0.0) base += add;
            }
            if ((r.p.flags_c & attack_params_t::times_mp) && (ally_byte(r.attacker) & 0x01))
                if (const auto* pl = dynamic_cast<const unit::player_unit_t*>(&r.attacker))
                    base *= std::max(double(pl->get_mp()), 1.0);
        }
        r.damage = r.gated ? base : double(r.p.scale) * base + double(r.p.base_value);
        r.shot_flag = r.p.shot() ? 1 : 0;
    }
}

// The instant-death roll, then the critical hit, else the defence.
void death_and_critical(damage_run_t& r)
{
    r.death = r.a.subject ? instant_death_roll(r.a, r.p, r.cat_a) : 0;
    if (r.a.subject) r.a.subject->instant_death = r.death;

    if (!r.death && r.a.subject && r.a.attack && critical_test(*r.a.attack, r.a.defender, r.shot_flag)) {
        r.critical = true;
        r.a.subject->hit_state = 3;
        r.damage += bt_config_get_real(bt_setting::critical_damage_bonus, 0.0);
    } else if (!r.ignore_def) {
        r.damage -= param_value(r.a.attacker, r.a.defender, 16, 0.0) * 0.5;
    }
    r.damage = std::max(r.damage, 1.0);
}

// The attacker's multiplier: race bonuses, its conditions, the skill's own entries, the
// defender's passive 7, the critical bonus and the row's power.
void attack_multiplier(damage_run_t& r)
{
    double m = 1.0;
    const std::int32_t race = bonus_race(r.defender);
    if (r.cat_a && r.a.view.has(57) && race != 0)
        for (const auto& [entry, count] : r.a.view.entries(57))
            if (entry->arg(0) == race) m += count * double(entry->real(1));
    if ((r.p.flags_c & attack_params_t::race_bonus) && r.p.race_id != 0 && race == r.p.race_id)
        m += bt_config_get_real(bt_setting::race_bonus, 0.0);
    if (r.plain_use) {
        const std::vector<std::int32_t> held = r.attacker.held_conditions();
        if (r.cat_a && !held.empty())
            for (const auto& [entry, count] : r.a.view.entries(63))
                if (condition_entry_matches(*entry, held)) m += double(by_class(*entry, r.a.defender.side));
        extremes_t e;
        for (const auto& [entry, count] : r.a.view.entries(6)) {
            if (entry->arg(1) != r.p.skill_id && entry->arg(1) != any_key) continue;
            if ((entry->arg(0) == 1 && (r.p.flags_a & attack_params_t::cat_a)) ||
                (entry->arg(0) == 3 && (r.p.flags_a & attack_params_t::cat_b)))
                e.add(double(entry->real(1)));
        }
        m += e.sum();
    }
    {
        extremes_t e;
        for (const auto& [entry, count] : r.defender.collect_passives(7))
            e.add(double(entry->real(1)));
        m += e.sum();
    }
    if (r.critical) m += bt_config_get_real(bt_setting::critical_factor_bonus, 0.0);
    if (!r.gated) {
        if (r.p.power < 1.0f)
            m *= double(r.p.power);
        else
            m += double(r.p.power) - 1.0;
    }
    r.damage = std::max(m * r.damage, 1.0);
}

// The defender's guard against the attacker's kind.
void race_guard(damage_run_t& r)
{
    if (!r.a.suppress) {
        const std::int32_t kind_id = r.attacker.current_race ? r.attacker.current_race->key() : 0;
        double m2 = 1.0;
        for (const auto& [entry, count] : r.defender.collect_passives(31))
            for (int k = 0; k < 4; ++k)
                if (entry->arg(k) == kind_id) {
                    m2 += count * double(entry->real(1));
                    break;
                }
        r.damage = std::max(m2 * r.damage, 0.0);
    }
}

// The defender's element resistance against the attacker's element boost.
void element_resistance(damage_run_t& r)
{
    if (!r.a.reflected && element_valid(r.element)) {
        double pos = 0.0, res = 0.0, neg = 0.0;
        for (const auto& [entry, count] : r.defender.collect_passives(5)) {
            if (entry->arg(0) != r.element && entry->arg(0) != any_key) continue;
            const double v = count * double(by_class(*entry, r.a.defender.side));
            if (entry->arg(1) > 0) pos += v;
            if (entry->arg(1) <= 0) res += v;
            if (entry->arg(1) < 0) neg += v;
        }
        if (pos != 0.0) res += (1.0 - neg) * pos;
        double boost = 0.0;
        if (r.plain_use)
            for (const auto& [entry, count] : r.a.view.entries(4))
                if (entry->arg(0) == r.element) boost += count * double(by_class(*entry, r.a.defender.side));
        r.damage *= boost - res + 1.0;
    }
}

// The third multiplier: shot and defence entries, the defender's conditions, the controller
// counters.
void third_multiplier(damage_run_t& r)
{
    double m3 = 1.0;
    if (r.plain_use)
        for (const auto& [entry, count] : r.a.view.entries(8))
            if (entry->arg(0) != 1 || r.shot_flag) m3 += count * double(entry->real(1));
    for (const auto& [entry, count] : r.defender.collect_passives(9))
        m3 += count * double(entry->real(1));
    if (const std::vector<std::int32_t> held = r.defender.held_conditions(); !held.empty())
        for (const auto& [entry, count] : r.defender.collect_passives(72))
            if (condition_entry_matches(*entry, held)) m3 += double(by_class(*entry, r.a.defender.side));
    if (!r.a.suppress) {
        if (r.a.view.has(79) && controller_counter(r.attacker) > 0) {
            extremes_t e;
            for (const auto& [entry, count] : r.a.view.entries(79))
                e.add(count * double(entry->real(0)));
            m3 += e.sum();
        }
        if (r.defender.has_passive(79) && controller_counter(r.defender) > 0) {
            extremes_t e;
            for (const auto& [entry, count] : r.defender.collect_passives(79))
                e.add(count * double(entry->real(1)));
            m3 += e.sum();
        }
    }
    r.damage *= m3;
}

// The power modifiers of the attacker's category and of the defender.
void power_modifiers(damage_run_t& r)
{
    const std::int32_t by_category = (r.p.flags_a & attack_params_t::cat_a)   ? 1
                                     : (r.p.flags_a & attack_params_t::cat_b) ? 2
                                                                              : 0;
    if (r.damage > 0.0 && by_category) {
        const std::int32_t kind = by_category == 1 ? 96 : 97;
        if (r.a.view.has(kind)) power_modifier(r.damage, r.a.view.entries(kind), true, r.p.param1_entries);
    }
    if (r.damage > 0.0) {
        if (hug_partner(r.defender)) power_modifier(r.damage, r.defender.collect_passives(75), false, true);
        if (by_category) power_modifier(r.damage, r.defender.collect_passives(by_category == 1 ? 88 : 89), false, true);
    }
}

void doubling_and_halving(damage_run_t& r)
{
    if (r.damage > 0.0) {
        double f = 1.0;
        if (r.p.flags_c & attack_params_t::double_by_condition)
            for (const std::int32_t id : r.attacker.held_conditions())
                if (const info::conditioninf_t* c = info::find_conditioninf(id);
                    c && (c->flags51() & info::conditioninf_t::marked_bit)) {
                    f = 2.0;
                    break;
                }
        if (r.p.flags_b & attack_params_t::halve) f *= 0.5;
        if (f != 1.0) r.damage *= f;
    }
}

// The difficulty's damage factor; the record it came from, for the limits after.
const info::difficultyinf_t* difficulty_factor(damage_run_t& r)
{
    const info::difficultyinf_t* difficulty = difficulty_of(r.a.defender);
    if (!difficulty) difficulty = difficulty_of(r.a.attacker);
    if (difficulty) {
        const double f = double(difficulty->damage_factor(hostile_byte(r.defender) != 0));
        if (f > 1.0 || (f < 1.0 && !r.defender.has_passive(101))) r.damage = std::max(f * r.damage, 1.0);
    }
    return difficulty;
}

void element_weakness(damage_run_t& r)
{
    if (r.damage > 0.0 && element_valid(r.element)) {
        double s = 0.0;
        for (const auto& [entry, count] : r.defender.collect_passives(44))
            if (entry->arg(0) == r.element) s += count * double(entry->real(0));
        if (s != 0.0) r.damage *= s;
    }
}

// An instant death or a certain kill: more than the defender can have.
void killing_outright(damage_run_t& r)
{
    if (r.death == 1) {
        double top = std::max({r.a.defender.max_hp, r.a.target_hp, r.damage});
        if (!(top > 0.0)) top = 1.0;
        r.damage = std::nextafter(std::pow(10.0, std::floor(std::log10(top)) + 1.0), 0.0);
    } else if (r.p.flags_b & attack_params_t::certain_kill) {
        r.damage = std::max(r.a.defender.max_hp, std::nextafter(std::floor(r.a.defender.max_hp + 1.0), 0.0));
    }
}

// The limits that keep units alive: gated and non-lethal rows, the difficulty's keep-alive and
// one-damage bits.
void keep_alive_limits(damage_run_t& r, const info::difficultyinf_t* difficulty)
{
    const std::uint8_t difficulty_flags = difficulty ? difficulty->flags_d0() : 0;
    if (r.gated || (r.p.flags_c & attack_params_t::non_lethal) ||
        ((difficulty_flags & info::difficultyinf_t::keep_alive_bit) && ally_byte(r.defender)))
        if (r.a.target_hp - r.damage < 1.0) r.damage = r.a.target_hp - 1.0000000000000002;
    if ((difficulty_flags & info::difficultyinf_t::one_damage_bit) && r.damage > 1.0 && ally_byte(r.defender) &&
        !r.defender.has_passive(101))
        r.damage = 1.0;
}

// The attacker's immunity entries by the defender's race.
void race_immunity(damage_run_t& r)
{
    const std::int32_t defender_race = race_of(r.defender);
    if (r.damage > 0.0 && r.cat_a && defender_race != 0) {
        const data::passive_counts_t immunities = r.a.view.entries(67);
        if (std::any_of(immunities.begin(), immunities.end(),
                        [&](const auto& e) { return e.first->arg(0) == defender_race; })) {
            r.damage = 0.0;
            if (dynamic_cast<const unit::player_unit_t*>(&r.attacker)) note_weapon_immunity(r.attacker, r.a.defender);
        }
    }
}

} // namespace

double compute_damage(const damage_args_t& a, std::uint8_t& shot_flag, std::uint8_t* instant_death)
{
    const attack_params_t p(a.effect);
    const unit::unit_t* attacker = a.attacker.unit.get();
    const unit::unit_t* defender = a.defender.unit.get();
    if (!attacker || !defender) {
        if (instant_death) *instant_death = 0;
        return 0.0;
    }
    damage_run_t r{a, p, *attacker, *defender, shot_flag};
    r.cat_a = p.category_a(attacker);
    r.plain_use = !a.carrier && !a.suppress;
    r.element = p.element == -2 ? (attacker->current_race ? attacker->current_race->attack_element() : -1) : p.element;
    r.ignore_def = (p.flags_a & attack_params_t::ignore_defence) || a.carrier;
    r.gated = (p.flags_a & attack_params_t::gated_without_37) && !a.view.has(37);

    base_damage(r);
    death_and_critical(r);
    attack_multiplier(r);
    race_guard(r);
    element_resistance(r);
    third_multiplier(r);
    power_modifiers(r);
    doubling_and_halving(r);
    const info::difficultyinf_t* difficulty = difficulty_factor(r);
    element_weakness(r);
    // Whole damage.
    r.damage = truncate_i32(r.damage);
    if (p.flags_b & attack_params_t::one_damage) r.damage = 1.0;
    if (instant_death) *instant_death = r.death;
    killing_outright(r);
    keep_alive_limits(r, difficulty);
    if (p.flags_a & attack_params_t::no_damage) return 0.0;
    race_immunity(r);
    return r.damage;
}

} // namespace halvex::battle::logic
