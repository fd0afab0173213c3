#include "battle/logic/damage.h"

#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/data/stat_growth.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/action.h"
#include "battle/logic/params.h"
#include "battle/logic/streams.h"
#include "battle/logic/unit_sides.h"
#include "battle/logic/use.h"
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
        return stream_chance(stream_t::instant_death, bt_config_get_real(63, 0.0)) ? 1 : 0;
    if (!cat_a) return 0;
    if (race != 0)
        for (const auto& [entry, count] : a.view.entries(71))
            if (entry->arg(0) == race) return 1;
    if (!a.view.has(20) || d->has_passive(80)) return 0;
    if (!p.shot()) stream_step(stream_t::instant_death);
    const double factor = a.reduced ? double(bt_config_get_float(64, 1.0f)) : 1.0;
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

double compute_damage(const damage_args_t& a, std::uint8_t& shot_flag, std::uint8_t* instant_death)
{
    const attack_params_t p(a.effect);
    const unit::unit_t* attacker = a.attacker.unit.get();
    const unit::unit_t* defender = a.defender.unit.get();
    if (!attacker || !defender) {
        if (instant_death) *instant_death = 0;
        return 0.0;
    }
    const bool cat_a = p.category_a(attacker);
    const bool plain_use = !a.carrier && !a.suppress;

    // 1. Setup.
    std::int32_t element =
        p.element == -2 ? (attacker->current_race ? attacker->current_race->attack_element() : -1) : p.element;
    const bool ignore_def = (p.flags_a & attack_params_t::ignore_defence) || a.carrier;
    const bool gated = (p.flags_a & attack_params_t::gated_without_37) && !a.view.has(37);

    // 2. Base damage.
    double damage = 0.0;
    const info::unitinf_t* item_info = a.item ? (a.item->info ? a.item->info : info_table_find(a.item->id)) : nullptr;
    if ((p.flags_b & attack_params_t::item_damage) && a.carrier && item_info) {
        data::stat4_t stats{};
        a.item->stat_contribution_zeroed(stats, attacker->base_stats());
        const std::int32_t type = item_info->type();
        double stat = 0.0;
        if (type == 7 && (item_info->weapon_kind_bits() & info::unitinf_t::weapon_kind_5))
            stat = stats[3];
        else if (type == 6 || type == 7)
            stat = stats[1];
        else if (type == 8)
            stat = stats[2];
        damage = (double(p.base_value) + stat) * double(p.scale);
        shot_flag = 1;
        element = item_info->attack_element() == -2 ? -1 : item_info->attack_element();
        a.view.set = std::make_unique<data::passive_set_t>(a.item->own_passive_map());
    } else if (p.flags_b & attack_params_t::certain_kill) {
        damage = 3.4028234663852886e+38;
    } else if (p.flags_a & attack_params_t::fixed) {
        damage = double(p.base_value);
    } else {
        std::int32_t id = 2;
        if (p.flags_b & attack_params_t::joint_strike)
            id = 28;
        else if (p.flags_a & attack_params_t::base_max_hp)
            id = 19;
        else if (p.flags_a & attack_params_t::base_hp)
            id = 23;
        else if (p.flags_a & attack_params_t::cat_b)
            id = 4;
        double base = 0.0;
        if (a.suppress) {
            element = a.suppress->attack_element() == -2 ? -1 : a.suppress->attack_element();
            if (id >= 1 && id <= 4) base = suppress_stats(*a.suppress, a.attacker)[std::size_t(id - 1)];
        } else {
            base = param_value(a.attacker, a.defender, id, 0.0);
            if ((ally_byte(*attacker) & 0x01) && id == 2) {
                double m = 0.0, add = 0.0;
                for (const auto& [entry, count] : a.view.entries(61)) {
                    m += count * double(entry->real(1));
                    add += count * double(entry->real(0));
                }
                if (m != 0.0) base *= 1.0 + (base < 0.0 ? -m : m);
                if (add != 0.0) base += add;
            }
            if ((p.flags_c & attack_params_t::times_mp) && (ally_byte(*attacker) & 0x01))
                if (const auto* pl = dynamic_cast<const unit::player_unit_t*>(attacker))
                    base *= std::max(double(pl->get_mp()), 1.0);
        }
        damage = gated ? base : double(p.scale) * base + double(p.base_value);
        shot_flag = p.shot() ? 1 : 0;
    }

    // 3. Instant death.
    const std::uint8_t death = a.subject ? instant_death_roll(a, p, cat_a) : 0;
    if (a.subject) a.subject->instant_death = death;

    // 4. Critical, else defence.
    bool critical = false;
    if (!death && a.subject && a.attack && critical_test(*a.attack, a.defender, shot_flag)) {
        critical = true;
        a.subject->hit_state = 3;
        damage += bt_config_get_real(151, 0.0);
    } else if (!ignore_def) {
        damage -= param_value(a.attacker, a.defender, 16, 0.0) * 0.5;
    }
    damage = std::max(damage, 1.0);

    // 5. Attack multiplier.
    double m = 1.0;
    const std::int32_t race = bonus_race(*defender);
    if (cat_a && a.view.has(57) && race != 0)
        for (const auto& [entry, count] : a.view.entries(57))
            if (entry->arg(0) == race) m += count * double(entry->real(1));
    if ((p.flags_c & attack_params_t::race_bonus) && p.race_id != 0 && race == p.race_id)
        m += bt_config_get_real(69, 0.0);
    if (plain_use) {
        const std::vector<std::int32_t> held = attacker->held_conditions();
        if (cat_a && !held.empty())
            for (const auto& [entry, count] : a.view.entries(63))
                if (condition_entry_matches(*entry, held)) m += double(by_class(*entry, a.defender.side));
        extremes_t e;
        for (const auto& [entry, count] : a.view.entries(6)) {
            if (entry->arg(1) != p.skill_id && entry->arg(1) != any_key) continue;
            if ((entry->arg(0) == 1 && (p.flags_a & attack_params_t::cat_a)) ||
                (entry->arg(0) == 3 && (p.flags_a & attack_params_t::cat_b)))
                e.add(double(entry->real(1)));
        }
        m += e.sum();
    }
    {
        extremes_t e;
        for (const auto& [entry, count] : defender->collect_passives(7))
            e.add(double(entry->real(1)));
        m += e.sum();
    }
    if (critical) m += bt_config_get_real(150, 0.0);
    if (!gated) {
        if (p.power < 1.0f)
            m *= double(p.power);
        else
            m += double(p.power) - 1.0;
    }
    damage = std::max(m * damage, 1.0);

    // 6. Race guard.
    if (!a.suppress) {
        const std::int32_t kind_id = attacker->current_race ? attacker->current_race->key() : 0;
        double m2 = 1.0;
        for (const auto& [entry, count] : defender->collect_passives(31))
            for (int k = 0; k < 4; ++k)
                if (entry->arg(k) == kind_id) {
                    m2 += count * double(entry->real(1));
                    break;
                }
        damage = std::max(m2 * damage, 0.0);
    }

    // 7. Element resistance.
    if (!a.reflected && element_valid(element)) {
        double pos = 0.0, res = 0.0, neg = 0.0;
        for (const auto& [entry, count] : defender->collect_passives(5)) {
            if (entry->arg(0) != element && entry->arg(0) != any_key) continue;
            const double v = count * double(by_class(*entry, a.defender.side));
            if (entry->arg(1) > 0) pos += v;
            if (entry->arg(1) <= 0) res += v;
            if (entry->arg(1) < 0) neg += v;
        }
        if (pos != 0.0) res += (1.0 - neg) * pos;
        double boost = 0.0;
        if (plain_use)
            for (const auto& [entry, count] : a.view.entries(4))
                if (entry->arg(0) == element) boost += count * double(by_class(*entry, a.defender.side));
        damage *= boost - res + 1.0;
    }

    // 8. Multiplier M3.
    double m3 = 1.0;
    if (plain_use)
        for (const auto& [entry, count] : a.view.entries(8))
            if (entry->arg(0) != 1 || shot_flag) m3 += count * double(entry->real(1));
    for (const auto& [entry, count] : defender->collect_passives(9))
        m3 += count * double(entry->real(1));
    if (const std::vector<std::int32_t> held = defender->held_conditions(); !held.empty())
        for (const auto& [entry, count] : defender->collect_passives(72))
            if (condition_entry_matches(*entry, held)) m3 += double(by_class(*entry, a.defender.side));
    if (!a.suppress) {
        if (a.view.has(79) && controller_counter(*attacker) > 0) {
            extremes_t e;
            for (const auto& [entry, count] : a.view.entries(79))
                e.add(count * double(entry->real(0)));
            m3 += e.sum();
        }
        if (defender->has_passive(79) && controller_counter(*defender) > 0) {
            extremes_t e;
            for (const auto& [entry, count] : defender->collect_passives(79))
                e.add(count * double(entry->real(1)));
            m3 += e.sum();
        }
    }
    damage *= m3;

    // 9. and 10. Power modifiers.
    const std::int32_t by_category = (p.flags_a & attack_params_t::cat_a)   ? 1
                                     : (p.flags_a & attack_params_t::cat_b) ? 2
                                                                            : 0;
    if (damage > 0.0 && by_category) {
        const std::int32_t kind = by_category == 1 ? 96 : 97;
        if (a.view.has(kind)) power_modifier(damage, a.view.entries(kind), true, p.param1_entries);
    }
    if (damage > 0.0) {
        if (hug_partner(*defender)) power_modifier(damage, defender->collect_passives(75), false, true);
        if (by_category) power_modifier(damage, defender->collect_passives(by_category == 1 ? 88 : 89), false, true);
    }

    // 11. Doubling and halving.
    if (damage > 0.0) {
        double f = 1.0;
        if (p.flags_c & attack_params_t::double_by_condition)
            for (const std::int32_t id : attacker->held_conditions())
                if (const info::conditioninf_t* c = info::find_conditioninf(id);
                    c && (c->flags51() & info::conditioninf_t::marked_bit)) {
                    f = 2.0;
                    break;
                }
        if (p.flags_b & attack_params_t::halve) f *= 0.5;
        if (f != 1.0) damage *= f;
    }

    // 12. Difficulty.
    const info::difficultyinf_t* difficulty = difficulty_of(a.defender);
    if (!difficulty) difficulty = difficulty_of(a.attacker);
    if (difficulty) {
        const double f = double(difficulty->damage_factor(hostile_byte(*defender) != 0));
        if (f > 1.0 || (f < 1.0 && !defender->has_passive(101))) damage = std::max(f * damage, 1.0);
    }

    // 13. Element weakness.
    if (damage > 0.0 && element_valid(element)) {
        double s = 0.0;
        for (const auto& [entry, count] : defender->collect_passives(44))
            if (entry->arg(0) == element) s += count * double(entry->real(0));
        if (s != 0.0) damage *= s;
    }

    // 14. Whole damage.
    damage = truncate_i32(damage);
    if (p.flags_b & attack_params_t::one_damage) damage = 1.0;
    if (instant_death) *instant_death = death;

    // 15. Killing outright.
    if (death == 1) {
        double top = std::max({a.defender.max_hp, a.target_hp, damage});
        if (!(top > 0.0)) top = 1.0;
        damage = std::nextafter(std::pow(10.0, std::floor(std::log10(top)) + 1.0), 0.0);
    } else if (p.flags_b & attack_params_t::certain_kill) {
        damage = std::max(a.defender.max_hp, std::nextafter(std::floor(a.defender.max_hp + 1.0), 0.0));
    }

    // 16. and 17. Limits that keep units alive.
    const std::uint8_t difficulty_flags = difficulty ? difficulty->flags_d0() : 0;
    if (gated || (p.flags_c & attack_params_t::non_lethal) ||
        ((difficulty_flags & info::difficultyinf_t::keep_alive_bit) && ally_byte(*defender)))
        if (a.target_hp - damage < 1.0) damage = a.target_hp - 1.0000000000000002;
    if ((difficulty_flags & info::difficultyinf_t::one_damage_bit) && damage > 1.0 && ally_byte(*defender) &&
        !defender->has_passive(101))
        damage = 1.0;

    // 18. No damage at all.
    if (p.flags_a & attack_params_t::no_damage) return 0.0;

    // 19. Immunity by race.
    const std::int32_t defender_race = race_of(*defender);
    if (damage > 0.0 && cat_a && defender_race != 0) {
        const data::passive_counts_t immunities = a.view.entries(67);
        if (std::any_of(immunities.begin(), immunities.end(),
                        [&](const auto& e) { return e.first->arg(0) == defender_race; })) {
            damage = 0.0;
            if (dynamic_cast<const unit::player_unit_t*>(attacker)) note_weapon_immunity(*attacker, a.defender);
        }
    }
    return damage;
}

} // namespace halvex::battle::logic
