#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/data/passives.h"
#include "battle/data/passives_stats.h"
#include "battle/data/stat_growth.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <vector>

namespace halvex::data {
namespace {

constexpr std::int32_t extra_append_passive = 0x24010001;
constexpr std::int32_t innate_extra_append_effect = 0x24000014;
constexpr std::int32_t weapon_passive_bit = 0x800000, armour_passive_bit = 0x400000;

// The passives an append value grants are those of its base id with the weapon or armour bit.
std::int32_t append_base_passive_id(std::int32_t v)
{
    switch (v) {
    case 1: return 0x24010002;
    case 3: return 0x24000001;
    case 4: return 0x24000002;
    case 5: return 0x24000003;
    case 6: return 0x24000004;
    case 7: return 0x24000006;
    case 8: return 0x24000005;
    case 9: return 0x24000008;
    default: return 0;
    }
}

bool is_weapon_like(std::int32_t type)
{
    return type == 6 || type == 7;
}

// The stat that a piece's base, passive and level sums go to; -1 for none.
int slot_stat(const item_t& item)
{
    switch (item.type()) {
    case 6: return 1;
    case 7: return (item.info->weapon_kind_bits() & info::unitinf_t::weapon_kind_5) ? 3 : 1;
    case 8: return 2;
    default: return -1;
    }
}

} // namespace

void item_t::add_own_passives(passive_set_t& set, std::int32_t for_owner, bool all) const
{
    if (!info) return;
    if (info->item_flags() & info::unitinf_t::carried_passives_bit) {
        add_id_passives(set, id, unsigned(std::max(stack_count(), 1)));
        return;
    }
    if (!is_equipment()) return;
    if (all || owner() == for_owner) {
        add_id_passives(set, id, 1);
        return;
    }
    if (owner() == 0 || !(info->item_flags() & info::unitinf_t::reaches_members_bit)) return;
    passive_set_t own;
    add_id_passives(own, id, 1);
    for (const auto& entry : own)
        if (entry.second.first.record->flags_word() & info::passiveinf_t::wearers_party_bit) set.insert(entry);
}

void item_t::add_append_passives(passive_set_t& set, std::int32_t for_owner, bool all) const
{
    if (!info || !is_equipment() || !(all || owner() == for_owner)) return;
    if (type() != 7 && type() != 8) return;
    const std::int32_t t = type() == 7 ? weapon_passive_bit : armour_passive_bit;
    if (flags & extra_append) add_id_passives(set, extra_append_passive | t, 1);
    for (std::int32_t v = 1; v <= 9; ++v) {
        unsigned c = 0;
        for (int s = 0; s < slot_count(); ++s)
            c += extra[s] == v;
        if (c > 0 && append_base_passive_id(v) != 0) add_id_passives(set, append_base_passive_id(v) | t, c);
    }
}

passive_set_t item_t::passive_map(std::int32_t for_owner, bool all) const
{
    passive_set_t set;
    add_own_passives(set, for_owner, all);
    add_append_passives(set, for_owner, all);
    return set;
}

passive_set_t item_t::own_passive_map() const
{
    passive_set_t set;
    add_own_passives(set, 0, true);
    return set;
}

std::map<const info::passiveinf_t*, unsigned> item_t::passive_counts(std::int32_t kind, std::int32_t for_owner,
                                                                     bool all) const
{
    return passive_counts_of_kind(passive_map(for_owner, all), kind);
}

bool item_t::has_innate_extra_append() const
{
    return passive_set_has(passive_map(0, true), passive_effects, innate_extra_append_effect);
}

void item_t::stat_contribution(double& base_sum, stat4_t& stats, double& passive_sum, double& level_sum,
                               const stat4_t& factors, const passive_set_t* given) const
{
    const std::int32_t t = type();
    if (!info || t < 6 || t > 9) return;
    if (t != 9) base_sum += info->base_stat(0);
    const std::uint32_t codes = info->stat_codes();
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint32_t code = (codes >> (4 * i)) & 0xFu;
        if (!(code & 0x8u)) continue;
        const std::size_t index = code & 0x3u;
        float value = info->coded_stat(int(i));
        if (code & 0x4u) value = static_cast<float>(value * factors[index]);
        stats[index] += value;
    }
    if (!is_equipment() || t == 9) return;
    passive_set_t built;
    if (!given) {
        built = passive_map(0, true);
        given = &built;
    }
    const auto [first, last] = given->equal_range(info::passive(passive_plus_power));
    for (auto it = first; it != last; ++it) {
        const info::passiveinf_t* r = it->second.first.record;
        if (!r) continue;
        const double power = is_weapon_like(t) ? r->factor() : r->second_factor();
        for (unsigned n = 0; n < it->second.second; ++n)
            passive_sum += power;
    }
    if (level() != 0) level_sum += level();
}

void item_t::stat_contribution_into(stat4_t& stats, const stat4_t& factors, const passive_set_t* set) const
{
    double base_sum = 0.0, passive_sum = 0.0, level_sum = 0.0;
    stat_contribution(base_sum, stats, passive_sum, level_sum, factors, set);
    if (const int s = info ? slot_stat(*this) : -1; s >= 0) stats[std::size_t(s)] += base_sum + passive_sum + level_sum;
}

void item_t::stat_contribution_zeroed(stat4_t& stats, const stat4_t& factors) const
{
    stats = {};
    stat_contribution_into(stats, factors, nullptr);
}

stat4_t item_t::stat_view(const stat4_t& factors) const
{
    const std::int32_t t = type();
    if (!info || t < 6 || t > 8) return {};
    double base_sum = 0.0, passive_sum = 0.0, level_sum = 0.0;
    stat4_t stats{};
    stat_contribution(base_sum, stats, passive_sum, level_sum, factors, nullptr);
    return {level_sum, passive_sum, stats[std::size_t(slot_stat(*this))], base_sum};
}

stat4_t equipment_stat_bonus(std::int32_t owner, const stat4_t& u, const inventory_t& inventory,
                             const item_t* candidate, bool replace)
{
    stat4_t result{};
    if (owner == 0) return result;
    std::vector<const item_t*> visited;
    for (const item_t& item : inventory.items) {
        if (!item.is_equipment() || item.owner() != owner || &item == candidate) continue;
        if (candidate && replace && item.type() == candidate->type()) continue;
        visited.push_back(&item);
    }
    if (candidate && replace) visited.push_back(candidate);

    std::map<const info::passiveinf_t*, unsigned> bonuses;
    std::int32_t worn[3] = {0, 0, 0}; // weapon, armour, accessory
    for (const item_t* piece : visited) {
        const passive_set_t map = piece->passive_map(0, true);
        piece->stat_contribution_into(result, u, &map);
        const auto [first, last] = map.equal_range(info::passive(passive_set_bonus));
        for (auto it = first; it != last; ++it)
            bonuses[it->second.first.record] += it->second.second;
        if (piece->type() >= 7 && piece->type() <= 9) worn[piece->type() - 7] = piece->id;
    }
    for (const auto& [record, count] : bonuses) {
        if (!record) continue;
        bool holds = true;
        for (std::size_t i = 0; i < 3 && holds; ++i) {
            const std::int32_t c = record->arg(int(i));
            if (c > 0) holds = worn[i] == c;
            if (c < 0) holds = worn[i] != -static_cast<std::int64_t>(c);
        }
        if (holds) result[1] += (double(record->second_factor()) * u[1] + double(record->factor())) * double(count);
    }
    return result;
}

stat4_t stat4_scaled(std::int32_t level, bool f1, bool f2, bool f3, const stat4_t& base, const info::growinf_t* growth)
{
    const auto grown = [&](std::int32_t at) {
        return growth ? grow_stats(at, base, grow_rates(*growth), grow_increments(*growth)) : base;
    };
    if (!f1 && !f2) return grown(level);
    const std::int32_t c = bt_config_get_int(bt_setting::mutant_level_bonus, 0);
    stat4_t stats = grown((f1 || (f2 && !f3)) ? level + c : level);
    if (f2 && f3) level -= c;
    stats[0] *= bt_config_get_real(bt_setting::mutant_stat_factor, 1.0) * level / 100.0 + 1.0;
    return stats;
}

stat4_t unit_stats_at_level(const info::unitinf_t& info, std::int32_t level, bool f1, bool f2, bool f3)
{
    const stat4_t base{info.base_stat(0), info.base_stat(1), info.base_stat(2), info.base_stat(3)};
    return stat4_scaled(level, f1, f2, f3, base, info::find_growinf(info.growth_id()));
}

stat4_t stats_with_passives(const stat4_t& base, valet_passive_holder_t& holder)
{
    if (!holder.set && holder.info) valet_passives(holder.set, *holder.info, holder.skills, false);
    return holder.set ? apply_stat_passives(base, *holder.set) : base;
}

std::int32_t pick_weighted_config_value(xorshift64_t& generator, bool alternative)
{
    const int first = alternative ? bt_setting::alternative_weighted_values : bt_setting::weighted_values;
    const int pairs = alternative ? 4 : 8;
    std::vector<weighted_t<std::int32_t>> list;
    for (int i = 0; i < pairs; ++i) {
        const std::int32_t value = bt_config_get_int(first + 2 * i, 0);
        if (value == 0) continue;
        list.push_back({bt_config_get_real(first + 2 * i + 1, 0.0), value});
    }
    const auto* picked = pick_weighted(generator, list, sum_weights(list));
    return picked ? picked->value : 0;
}

} // namespace halvex::data
