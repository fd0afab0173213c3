// The stats, passives and conditions every unit shares.
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/levels.h"
#include "battle/data/passives_stats.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/unit/unit.h"
#include "battle/unit/world.h"

#include <algorithm>
#include <cfloat>
#include <cstring>
#include <limits>

namespace halvex::battle::unit {

namespace {
constexpr std::int32_t anacoustic_owner = 0x2400002F;
constexpr std::int32_t poison_rain_owner = 0x24000031;
constexpr std::int32_t rain_guard_id = 0x24000001;
constexpr std::int32_t counted_condition = 0x24000015;

} // namespace

std::pair<const info::passiveinf_t*, const info::passiveinf_t*> passive_records_of(std::int32_t owner)
{
    auto& table = info::passive_table();
    return passive_records_equal_range(table.begin(), table.end(), owner);
}

bool skill_list_t::holds(std::int32_t skill_id) const
{
    return std::any_of(entries.begin(), entries.end(), [&](const skill_entry_t& e) { return e.skill_id == skill_id; });
}

const unit_stats_t& unit_t::base_stats() const
{
    const std::int32_t level_now = level();
    auto& cache = base_stats_cache_;
    if (cache.valid && cache.flags == flags && cache.level == level_now) return cache.stats;
    const bool a = flags & (player_mutant_flag | valet_mutant_flag);
    const bool b = flags & enemy_mutant_flag;
    const bool c = flags & spawned_mutant_flag;
    cache.stats = race ? data::unit_stats_at_level(*race, level_now, a, b, c) : unit_stats_t{};
    cache.valid = true;
    cache.flags = flags;
    cache.level = level_now;
    return cache.stats;
}

unit_stats_t unit_t::unit_passive_bonus(const unit_stats_t& base) const
{
    unit_stats_t out{};
    if (!has_passive(data::passive_stats)) return out;
    has_passive_if(data::passive_stats, [&](const info::passiveinf_t& r) {
        const std::int32_t i = r.arg(0);
        if (i >= 0 && i < 4) out[std::size_t(i)] += double(r.real(1)) * base[std::size_t(i)] + double(r.real(0));
        return false;
    });
    return out;
}

unit_stats_t unit_t::passive_bonus(const unit_stats_t& base) const
{
    return unit_passive_bonus(base);
}

double unit_t::max_hp() const
{
    const unit_stats_t& base = base_stats();
    const unit_stats_t bonus = passive_bonus(base);
    unit_stats_t totals;
    for (std::size_t i = 0; i < 4; ++i)
        totals[i] = base[i] + bonus[i];
    add_equipment_bonus(totals, base);
    return std::max(1.0, totals[0]);
}

bool unit_t::is_in_pinch() const
{
    if (!has_hp()) return true;
    const double m = std::max(1.0, max_hp());
    return clamp_to_hp(m) / m <= bt_config_get_real(bt_setting::pinch_ratio, 0.2);
}

normal_attack_t unit_t::normal_attack(std::int32_t& out_value) const
{
    normal_attack_t result;
    result.passives_86 = collect_passives(86);
    const attack_skill_t& skill = attack_skill();
    if (skill.skill) {
        out_value = skill.skill->range_id();
        result.from_skill = skill.skill->flag2(info::skillinf_t::skill_attack_bit);
        result.attack_id = skill.action_id;
    } else {
        out_value = 0;
        result.from_skill = true;
        result.attack_id = 0x220000F1;
    }
    return result;
}

void unit_t::passive_32_ids(std::vector<std::int32_t>& out) const
{
    if (!has_passive(32)) return;
    has_passive_if(32, [&](const info::passiveinf_t& r) {
        for (int i = 0; i < 2; ++i)
            if (r.arg(i) != 0) out.push_back(r.arg(i));
        return false;
    });
}

void unit_t::reset_caches()
{
    skill_outer_ = {};
    skill_inner_ = {};
    attack_skill_cache_ = {};
    passive_set_cache_.reset();
}

bool unit_t::set_race(const info::unitinf_t* record, bool on)
{
    (void)on;
    if (record == current_race) return false;
    take_race(record);
    reset_caches();
    return true;
}

bool unit_t::has_passive(std::int32_t kind) const
{
    if (const data::passive_set_t* k = passive_sources(); k && k->contains(info::passive(kind))) return true;
    if (conditions().contains(kind)) return true;
    return passive_set().contains(kind);
}

passive_counts_t unit_t::collect_passives(std::int32_t kind) const
{
    passive_counts_t counts = data::passive_collect(passive_sources(), &conditions(), nullptr, kind);
    const auto [first, last] = passive_set().equal_range(kind);
    for (auto it = first; it != last; ++it)
        counts[it->second] += 1;
    return counts;
}

const floor_passives_t& unit_t::passive_set() const
{
    if (passive_set_cache_) return *passive_set_cache_;
    auto set = std::make_shared<floor_passives_t>();
    passive_set_cache_ = set;
    if (is_inert() || !world) return *set;
    const auto add_owner = [&](std::int32_t owner) {
        const auto [first, last] = passive_records_of(owner);
        for (auto r = first; r != last; ++r)
            set->emplace(r->kind(), r);
    };
    if (world->anacoustic_field()) add_owner(anacoustic_owner);
    if (world->poison_rain_field()) {
        const int side = (flags & boss_flag) ? 2 : (flags & 0xFF00) ? 1 : 0;
        const bool guarded = data::passive_any_if(
            passive_sources(), &conditions(), nullptr, data::passive_effects,
            [&](const info::passiveinf_t& r) { return r.arg(0) == rain_guard_id && r.real(side) >= 1.0f; });
        if (!guarded) add_owner(poison_rain_owner);
    }
    return *set;
}

namespace {
// 1 when some record of the kind has args[0] <= 0.
bool some_non_positive(const unit_t& unit, std::int32_t kind)
{
    return unit.has_passive_if(kind, [](const info::passiveinf_t& r) { return r.arg(0) <= 0; });
}
int exclusive_state(const unit_t& unit, std::int32_t own, std::int32_t other)
{
    if (!unit.has_passive(own)) return 0;
    if (unit.has_passive(other) && some_non_positive(unit, other)) return 0;
    return some_non_positive(unit, own) ? 1 : -1;
}
} // namespace

int unit_t::passive_27_state() const
{
    return exclusive_state(*this, 27, 28);
}

int unit_t::passive_28_state() const
{
    return exclusive_state(*this, 28, 27);
}

float unit_t::passive_factor() const
{
    if (!has_passive(119)) return 1.0f;
    float best = 0.0f;
    has_passive_if(119, [&](const info::passiveinf_t& r) {
        best = std::max(best, r.real(0));
        return false;
    });
    return best;
}

std::vector<std::int32_t> unit_t::passive_32_ids_sorted() const
{
    std::vector<std::int32_t> ids;
    passive_32_ids(ids);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

std::vector<std::pair<std::int32_t, float>> unit_t::passive_95_list() const
{
    std::vector<std::pair<std::int32_t, float>> list;
    if (!has_passive(95)) return list;
    const float factor = passive_factor();
    has_passive_if(95, [&](const info::passiveinf_t& r) {
        if (r.arg(0) != 0) list.emplace_back(r.arg(0), factor);
        return false;
    });
    return list;
}

const attack_skill_t& unit_t::attack_skill() const
{
    const bool p94 = has_passive(94);
    auto& cache = attack_skill_cache_;
    if (cache.record && cache.passive_94 == p94) return *cache.record;
    auto record = std::make_unique<attack_skill_t>();
    if (p94) {
        // The first non-zero id in table order.
        for (const auto& [r, count] : collect_passives(94))
            if (r->arg(0) != 0) {
                record->skill_id = r->arg(0);
                break;
            }
    } else if (const info::masterinf_t* master = masterinf_find(race_view_t::id(current_race))) {
        const int best = best_level();
        for (int i = 0; i < info::masterinf_t::entries; ++i) {
            const std::int32_t id = master->skill_id(i);
            if (id != 0 && master->lowest_level(i) <= best && best < master->level_bound(i)) {
                record->skill_id = id;
                break;
            }
        }
    }
    if (record->skill_id != 0) record->skill = find_skillinf_by_key(record->skill_id);
    record->action_id = record->skill ? record->skill->display_id() : 0x22000001;
    cache.passive_94 = p94;
    cache.record = std::move(record);
    return *cache.record;
}

const skill_list_t& unit_t::skill_list() const
{
    // A nested call (the skill gate of passive sources asks while the outer list is built)
    // uses its own slot, which never redirects the attack skill.
    if (skill_depth_ > 0) return build_skill_list(skill_inner_, false);
    const nesting_t nested{skill_depth_};
    return build_skill_list(skill_outer_, has_passive(94));
}

const skill_list_t& unit_t::build_skill_list(skill_list_slot_t& slot, bool flag) const
{
    if (slot.list && slot.flag == flag) return *slot.list;
    auto list = std::make_unique<skill_list_t>();
    for (const info::master_skill_entry_t& e :
         info::masterinf_records_for_level(race_view_t::id(current_race), recorded_best_level(), valet_table_value())) {
        skill_entry_t entry;
        std::memcpy(&entry.skill_id, e.entry, 4);
        std::memcpy(&entry.lowest, e.entry + 4, 2);
        std::memcpy(&entry.bound, e.entry + 6, 2);
        std::memcpy(&entry.rate, e.entry + 8, 4);
        list->entries.push_back(entry);
    }
    const auto basic = [](std::int32_t id) {
        const info::skillinf_t* s = find_skillinf_by_key(id);
        return s && s->flag2(info::skillinf_t::basic_attack_bit);
    };
    if (flag)
        for (skill_entry_t& e : list->entries)
            if (e.skill_id == 0x10000001 || basic(e.skill_id)) {
                e.skill_id = attack_skill().skill_id;
                break;
            }
    // Superseded skills go.
    auto& removers = info::remover_table();
    removers.ensure_loaded();
    std::vector<skill_entry_t> kept;
    for (const skill_entry_t& e : list->entries) {
        bool superseded = false;
        for (const info::removerinf_t& r : removers)
            if (r.skill_id() == e.skill_id && list->holds(r.superseding_id())) superseded = true;
        if (!superseded) kept.push_back(e);
    }
    list->entries = std::move(kept);
    if ((flags & boss_flag) && world) {
        const std::int32_t rank = world->rank_of_stage();
        if (rank >= 2 && rank <= 5) list->entries.push_back({0x100801B4 + (rank - 2), 0, 32767, 100.0f});
    }
    if (flags & bogey_flag) {
        const attack_skill_t& attack = attack_skill();
        if (attack.skill && list->holds(attack.skill_id)) {
            list->entries.erase(std::remove_if(list->entries.begin(), list->entries.end(),
                                               [&](const skill_entry_t& e) { return e.skill_id != attack.skill_id; }),
                                list->entries.end());
            list->entries.resize(1);
        } else {
            std::erase_if(list->entries, [&](const skill_entry_t& e) { return !basic(e.skill_id); });
        }
    }
    slot.flag = flag;
    slot.list = std::move(list);
    return *slot.list;
}

// Conditions.

data::conditions_t::const_iterator unit_t::find_entry(std::int32_t condition_id, bool& found) const
{
    const data::conditions_t& table = conditions();
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const auto& kv) { return kv.second.condition_id == condition_id; });
    found = it != table.end();
    return it;
}

bool unit_t::holds_condition(std::int32_t condition_id) const
{
    bool found = false;
    find_entry(condition_id, found);
    return found;
}

std::vector<std::int32_t> unit_t::held_conditions() const
{
    return data::map_keys_sorted_unique(conditions());
}

condition_change_t unit_t::add_condition(const info::conditioninf_t& condition, int turns)
{
    condition_change_t change;
    const std::int32_t id = condition.key();
    const auto [first, last] = passive_records_of(id);
    if (first == last) return change;
    data::conditions_t& table = conditions_mut();
    change.held_before = data::map_keys_sorted_unique(table);
    change.changed = true;
    for (auto r = first; r != last; ++r) {
        const std::int32_t kind = r->kind();
        data::condition_entry_t entry;
        entry.order = kind;
        entry.condition_id = r->key();
        entry.level = r->value();
        entry.passive = r;
        entry.info = &condition;
        entry.remaining = double(turns);
        table.emplace(kind, entry);
        if (table.count(kind) <= 1) continue;
        // One entry per (kind, source): the longest stays, the first of equals.
        const auto [a, b] = table.equal_range(kind);
        auto best = b;
        for (auto it = a; it != b; ++it)
            if (it->second.info == &condition && (best == b || it->second.remaining > best->second.remaining))
                best = it;
        const data::condition_entry_t kept = best->second;
        for (auto it = a; it != b;)
            it = it->second.info == &condition ? table.erase(it) : std::next(it);
        table.emplace(kind, kept);
    }
    return change;
}

template <class Remove> condition_change_t unit_t::erase_conditions_if(Remove&& remove)
{
    condition_change_t change;
    data::conditions_t& table = conditions_mut();
    for (auto it = table.begin(); it != table.end();) {
        if (!remove(it->second)) {
            ++it;
            continue;
        }
        if (!change.changed) {
            change.held_before = data::map_keys_sorted_unique(table);
            change.changed = true;
        }
        it = table.erase(it);
    }
    return change;
}

condition_change_t unit_t::clear_conditions()
{
    return erase_conditions_if([](const data::condition_entry_t&) { return true; });
}

condition_change_t unit_t::keep_persistent_conditions()
{
    return erase_conditions_if([](const data::condition_entry_t& e) {
        return !(e.passive && e.info && (e.info->flags50() & info::conditioninf_t::persistent_bit));
    });
}

condition_change_t unit_t::drop_flagged_conditions()
{
    return erase_conditions_if([](const data::condition_entry_t& e) {
        return !e.passive || (e.passive->flags() & info::passiveinf_t::dropped_bit);
    });
}

condition_change_t unit_t::remove_condition(std::int32_t condition_id)
{
    return erase_conditions_if(
        [&](const data::condition_entry_t& e) { return !e.passive || e.condition_id == condition_id; });
}

condition_change_t unit_t::count_down_condition()
{
    return erase_conditions_if([](data::condition_entry_t& e) {
        if (!e.passive) return true;
        if (e.passive->key() != counted_condition) return false;
        e.remaining -= 1.0;
        return e.remaining < -0.1;
    });
}

double capture_rate(const capture_curve_t& curve, std::int32_t kind_id, std::int32_t attempt, double hp, double max_hp)
{
    const double t = bt_config_get_real(bt_setting::pinch_ratio, 0.2);
    const double d = std::max(DBL_MIN, 1.0 - t);
    const double r = std::clamp(hp / std::max(1.0, max_hp), 0.0, 1.0);
    double base;
    if (data::valet_level_record_of(kind_id)) {
        base = curve.rate_last;
    } else {
        const double p = curve.tries == 1 ? 1.0 : double(attempt - 1) / double(curve.tries - 1);
        const double lo = std::min(curve.rate_first, curve.rate_last), hi = std::max(curve.rate_first, curve.rate_last);
        base = std::clamp(curve.rate_first + (curve.rate_last - curve.rate_first) * p, lo, hi);
    }
    if (r <= t) return base;
    const float lo = std::min(curve.hp_rate_pinch, curve.hp_rate_full);
    const float hi = std::max(curve.hp_rate_pinch, curve.hp_rate_full);
    const float f = std::clamp(
        float(curve.hp_rate_pinch + (r - t) / d * (double(curve.hp_rate_full) - curve.hp_rate_pinch)), lo, hi);
    return double(f) * base;
}

} // namespace halvex::battle::unit
