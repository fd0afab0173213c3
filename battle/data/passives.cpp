#include "battle/data/passives.h"

#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"

#include <algorithm>
#include <cstring>

namespace halvex::data {
namespace {

constexpr std::int32_t common_party_passive = 0x2C000001;
constexpr std::int32_t extra_unit_passive = 0x24010003;
constexpr std::int32_t youkon_passive_base = 0x2C010000;

passive_set_ptr& equipment_cache()
{
    static passive_set_ptr cache;
    return cache;
}

std::unordered_map<std::int32_t, passive_set_ptr>& member_cache()
{
    static std::unordered_map<std::int32_t, passive_set_ptr> cache;
    return cache;
}

std::pair<const info::passiveinf_t*, const info::passiveinf_t*> records_of(std::int32_t id)
{
    auto& table = info::passive_table();
    return passive_records_equal_range(table.begin(), table.end(), id);
}

void insert(passive_set_t& set, const info::passiveinf_t& record, unsigned count)
{
    set.emplace(info::passive(record.kind()), std::pair{passive_t{record.key(), record.value(), &record}, count});
}

bool skill_condition_met(const info::passiveinf_t& record, const skill_ids_t& skills)
{
    const std::int32_t c = record.gate_skill();
    if (c == 0) return true;
    const bool has = std::find(skills.begin(), skills.end(), c) != skills.end();
    return (record.flags() & info::passiveinf_t::gate_inverted_bit) ? !has : has;
}

} // namespace

void add_id_passives(passive_set_t& set, std::int32_t id, unsigned count)
{
    const auto [first, last] = records_of(id);
    for (auto* r = first; r != last; ++r)
        insert(set, *r, count);
}

bool passive_set_has(const passive_set_t& set, std::int32_t kind, std::int32_t effect_id)
{
    const auto [first, last] = set.equal_range(info::passive(kind));
    for (auto it = first; it != last; ++it)
        if (it->second.first.record && it->second.first.record->target() == effect_id) return true;
    return false;
}

passive_counts_t passive_counts_of_kind(const passive_set_t& set, std::int32_t kind)
{
    passive_counts_t counts;
    const auto [first, last] = set.equal_range(info::passive(kind));
    for (auto it = first; it != last; ++it)
        counts[it->second.first.record] += it->second.second;
    return counts;
}

bool passive_kind_present(std::int32_t kind, const passive_set_t* a, const passive_set_t* b)
{
    return (a && a->contains(info::passive(kind))) || (b && b->contains(info::passive(kind)));
}

const passive_set_ptr& equipment_passive_cache()
{
    passive_set_ptr& cache = equipment_cache();
    if (!cache) {
        cache = std::make_shared<passive_set_t>();
        build_member_passives(*cache, signed_variable_at(active_player));
    }
    return cache;
}

void release_passive_caches()
{
    equipment_cache().reset();
    member_cache().clear();
}

const conditions_t* passive_conditions_for(const passive_set_t* a, const conditions_t* b)
{
    if (!b && a && a == equipment_cache().get() && party_record_exists())
        return &party_record()->ensure_decoded().conditions;
    return b;
}

passive_counts_t passive_collect(const passive_set_t* a, const conditions_t* b, const extra_passives_t* extra,
                                 std::int32_t kind)
{
    b = passive_conditions_for(a, b);
    passive_counts_t counts = a ? passive_counts_of_kind(*a, kind) : passive_counts_t{};
    if (b) {
        const auto [first, last] = b->equal_range(kind);
        for (auto it = first; it != last; ++it)
            if (it->second.passive) counts[it->second.passive] += 1;
    }
    if (extra)
        for (const info::passiveinf_t* record : *extra)
            if (record) counts[record] += 1;
    return counts;
}

std::vector<std::int32_t> map_keys_sorted_unique(const conditions_t& conditions)
{
    std::vector<std::int32_t> ids;
    ids.reserve(conditions.size());
    for (const auto& [key, entry] : conditions)
        ids.push_back(entry.condition_id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

removed_conditions_t passive_remove_by_source(conditions_t& conditions, std::int32_t source_id)
{
    removed_conditions_t out;
    for (auto it = conditions.begin(); it != conditions.end();) {
        // An entry's source is the id of the passive row it comes from (or of its giver's
        // record); entries with neither belong to every source.
        const condition_entry_t& e = it->second;
        const bool has_source = e.passive || e.source;
        const std::int32_t id = e.passive ? e.passive->key() : e.source ? *e.source : 0;
        if (has_source && id != source_id) {
            ++it;
            continue;
        }
        if (!out.removed) out.before = map_keys_sorted_unique(conditions);
        out.removed = true;
        it = conditions.erase(it);
    }
    return out;
}

removable_conditions_t remove_removable_conditions(conditions_t& conditions, conditions_t& receiving,
                                                   bool keep_protected)
{
    removable_conditions_t out;
    bool first = true;
    for (auto it = conditions.begin(); it != conditions.end();) {
        const std::uint8_t bits = it->second.info ? it->second.info->flags50() : 0;
        if (!(bits & info::conditioninf_t::removable_bit) ||
            (keep_protected && (bits & info::conditioninf_t::protected_bit))) {
            ++it;
            continue;
        }
        if (first) {
            out.received_before = map_keys_sorted_unique(receiving);
            out.map_before = map_keys_sorted_unique(conditions);
            first = false;
        }
        receiving.insert(*it);
        it = conditions.erase(it);
    }
    return out;
}

tick_result_t passive_tick_conditions(conditions_t& conditions, const passive_set_t* passives, bool halve)
{
    return tick_conditions(conditions, passives, halve);
}

skill_ids_t skill_ids_of(const std::vector<info::master_skill_entry_t>& skills)
{
    skill_ids_t ids;
    for (const auto& s : skills)
        if (s.entry) {
            std::int32_t id;
            std::memcpy(&id, s.entry, sizeof id);
            ids.push_back(id);
        }
    return ids;
}

skill_ids_t skill_ids_of(const info::deviltry_skill_list_t& skills)
{
    skill_ids_t ids;
    for (const auto& s : skills.skills)
        if (s.slot) {
            std::int32_t id;
            std::memcpy(&id, s.slot, sizeof id);
            ids.push_back(id);
        }
    return ids;
}

void add_kind_passives(passive_set_t& set, std::int32_t id, const skill_ids_t& skills)
{
    const auto [first, last] = records_of(id);
    for (auto* r = first; r != last; ++r)
        if (skill_condition_met(*r, skills)) insert(set, *r, 1);
}

const passive_set_ptr& unit_kind_passives(passive_set_ptr& holder, const info::unitinf_t& info,
                                          const skill_ids_t& skills, bool with_extra)
{
    if (holder) return holder;
    holder = std::make_shared<passive_set_t>();
    add_kind_passives(*holder, info.key(), skills);
    if (with_extra && !(info.flags72() & info::unitinf_t::no_extra_passive_bit))
        add_id_passives(*holder, extra_unit_passive, 1);
    return holder;
}

const passive_set_ptr& valet_passives(passive_set_ptr& holder, const info::unitinf_t& info, const skill_ids_t& skills,
                                      bool with_extra)
{
    if (holder) return holder;
    unit_kind_passives(holder, info, skills, with_extra);
    for (std::int32_t k = 1; k <= 3; ++k) {
        const std::int32_t points = valet_youkon_value(info.key(), k);
        for (std::int32_t j = 1; j <= points && j <= 0xFF; ++j)
            add_id_passives(*holder, youkon_passive_base | (k << 8) | j, 1);
    }
    return holder;
}

double valet_hp_with_passives_at(double value, std::int32_t valet_id, std::int32_t level, std::int32_t rank)
{
    const info::unitinf_t* info = valet_id != 0 ? info_table_find(valet_id) : nullptr;
    if (!info) return value;
    passive_set_ptr set;
    valet_passives(set, *info, skill_ids_of(info::masterinf_records_for_level(valet_id, level, rank)), false);
    double result = value;
    const auto [first, last] = set->equal_range(info::passive(passive_stats));
    for (auto it = first; it != last; ++it) {
        const info::passiveinf_t* r = it->second.first.record;
        if (!r || r->target() != 0) continue;
        result += (double(r->second_factor()) * value + double(r->factor())) * double(it->second.second);
    }
    return result;
}

double valet_hp_with_passives(std::int32_t valet_id, double value)
{
    const valet_record_t* record = valet_level_record_of(valet_id);
    return valet_hp_with_passives_at(value, valet_id, record ? record->level.level : 0, valet_youriki_rank(valet_id));
}

void party_level_passives(std::vector<const info::passiveinf_t*>& list, std::int32_t best_level)
{
    if (game_records().exist.ensure_decoded().size() <= 1) return;
    const auto [first, last] = records_of(common_party_passive);
    for (auto* r = first; r != last; ++r)
        if (r->kind() == passive_party_size && r->target() != 0 && r->level_from() <= best_level &&
            best_level < r->level_to())
            list.push_back(r);
}

void build_member_passives(passive_set_t& set, std::int32_t member_id)
{
    add_id_passives(set, common_party_passive, 1);
    add_id_passives(set, member_id, 1);
    if (member_id == signed_variable_at(16)) add_id_passives(set, signed_variable_at(15), 1);
    passive_set_t shared;
    for (const item_t& item : game_records().items.ensure_decoded().items) {
        item.add_own_passives(set, member_id, false);
        item.add_append_passives(set, member_id, false);
        if (item.info && (item.info->stat_flags() & info::unitinf_t::party_shared_bit) && item.is_equipment() &&
            item.owner() != 0 && item.owner() != member_id)
            item.add_own_passives(shared, item.owner(), false);
    }
    const auto [first, last] = shared.equal_range(info::passive(passive_party_shared));
    for (auto it = first; it != last; ++it)
        set.insert(*it);
}

passive_set_ptr member_passives(std::int32_t member_id)
{
    if (member_id == signed_variable_at(active_player)) return equipment_passive_cache();
    passive_set_ptr& entry = member_cache()[member_id];
    if (!entry) {
        entry = std::make_shared<passive_set_t>();
        build_member_passives(*entry, member_id);
    }
    return entry;
}

std::size_t fnv1a32_hash::operator()(std::int32_t key) const
{
    std::uint32_t h = 0x811C9DC5u;
    const auto k = static_cast<std::uint32_t>(key);
    for (int b = 0; b < 4; ++b) {
        h ^= (k >> (8 * b)) & 0xFFu;
        h *= 0x01000193u;
    }
    return h;
}

bool hash2_contains(const hash2_table_t& table, std::int32_t a, std::int32_t c)
{
    if (a == 0 || c == 0) return false;
    const auto it = table.find(a);
    return it != table.end() && it->second.contains(c);
}

} // namespace halvex::data
