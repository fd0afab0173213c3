#pragma once
// Passive sets of items, unit kinds and party members, the queries the dungeon asks of a
// unit's passives, and the caches of the active player's and the other members' sets.
#include "battle/data/party_record.h"
#include "battle/data/passive_set.h"
#include "battle/info/records.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace halvex::info {
struct master_skill_entry_t;
struct deviltry_skill_list_t;
} // namespace halvex::info

namespace halvex::data {

using passive_set_ptr = std::shared_ptr<passive_set_t>;
using passive_counts_t = std::map<const info::passiveinf_t*, unsigned>;
// Passive records a unit gains from elsewhere (auras, floor effects).
using extra_passives_t = std::set<const info::passiveinf_t*>;

// Passive kinds with a fixed meaning here.
enum passive_kind : std::int32_t {
    passive_stats = 1,
    passive_effects = 3,
    passive_set_bonus = 60,
    passive_party_shared = 61,
    passive_plus_power = 66,
    passive_item_growth = 67, // a carried item's growth into the target item
    passive_party_size = 145,
};

// One entry per passive record of the id, in table order.
void add_id_passives(passive_set_t& set, std::int32_t id, unsigned count);
// Whether some entry of the kind targets the effect id.
bool passive_set_has(const passive_set_t& set, std::int32_t kind, std::int32_t effect_id);
passive_counts_t passive_counts_of_kind(const passive_set_t& set, std::int32_t kind);
bool passive_kind_present(std::int32_t kind, const passive_set_t* a, const passive_set_t* b);

// The active player's set, built on first use; invalidate_inventory releases it.
const passive_set_ptr& equipment_passive_cache();
// Drops the active player's set and every member set (every change of the inventory).
void release_passive_caches();

// The conditions of the party stand in for a missing map when `a` is the active player's set.
const conditions_t* passive_conditions_for(const passive_set_t* a, const conditions_t* b);

// Every record of the kind from the unit's set (with its count), its conditions and its extras.
passive_counts_t passive_collect(const passive_set_t* a, const conditions_t* b, const extra_passives_t* extra,
                                 std::int32_t kind);
// Offers the same records to the predicate (an entry of `a` count times) until one answers true.
template <class Predicate>
bool passive_any_if(const passive_set_t* a, const conditions_t* b, const extra_passives_t* extra, std::int32_t kind,
                    Predicate&& predicate)
{
    b = passive_conditions_for(a, b);
    if (a) {
        const auto [first, last] = a->equal_range(info::passive(kind));
        for (auto it = first; it != last; ++it)
            if (const info::passiveinf_t* record = it->second.first.record)
                for (unsigned n = 0; n < it->second.second; ++n)
                    if (predicate(*record)) return true;
    }
    if (b) {
        const auto [first, last] = b->equal_range(kind);
        for (auto it = first; it != last; ++it)
            if (it->second.passive && predicate(*it->second.passive)) return true;
    }
    if (extra)
        for (const info::passiveinf_t* record : *extra)
            if (record && predicate(*record)) return true;
    return false;
}

// The condition ids of the map, sorted, without duplicates.
std::vector<std::int32_t> map_keys_sorted_unique(const conditions_t& conditions);
struct removed_conditions_t {
    bool removed = false;
    std::vector<std::int32_t> before; // the condition ids before the first removal
};
// Removes the conditions given by the source with that id, and those without a source.
removed_conditions_t passive_remove_by_source(conditions_t& conditions, std::int32_t source_id);
struct removable_conditions_t {
    std::vector<std::int32_t> received_before, map_before;
};
// Moves every removable condition (all but the protected ones when asked) into `receiving`.
removable_conditions_t remove_removable_conditions(conditions_t& conditions, conditions_t& receiving,
                                                   bool keep_protected);
tick_result_t passive_tick_conditions(conditions_t& conditions, const passive_set_t* passives, bool halve);

// Unit kinds and party members.
using skill_ids_t = std::vector<std::int32_t>;
skill_ids_t skill_ids_of(const std::vector<info::master_skill_entry_t>& skills);
skill_ids_t skill_ids_of(const info::deviltry_skill_list_t& skills);

// The records of the id whose skill condition the skills meet (a negated one: do not meet).
void add_kind_passives(passive_set_t& set, std::int32_t id, const skill_ids_t& skills);
// Built into the holder on first use, then returned unchanged.
const passive_set_ptr& unit_kind_passives(passive_set_ptr& holder, const info::unitinf_t& info,
                                          const skill_ids_t& skills, bool with_extra);
// The unit kind's set plus the passives of the valet's youkon values.
const passive_set_ptr& valet_passives(passive_set_ptr& holder, const info::unitinf_t& info, const skill_ids_t& skills,
                                      bool with_extra);
double valet_hp_with_passives_at(double value, std::int32_t valet_id, std::int32_t level, std::int32_t rank);
double valet_hp_with_passives(std::int32_t valet_id, double value);
// Appends the party-size passives that hold at the best level (only with more than one player).
void party_level_passives(std::vector<const info::passiveinf_t*>& list, std::int32_t best_level);
void build_member_passives(passive_set_t& set, std::int32_t member_id);
// The active player's set is the equipment cache; the others are cached per member.
passive_set_ptr member_passives(std::int32_t member_id);

// The status holder of a valet: its unit kind and skills, and its set once built.
struct valet_passive_holder_t {
    const info::unitinf_t* info = nullptr;
    skill_ids_t skills;
    passive_set_ptr set;
};

// A two-level table of ids hashed with 32-bit FNV-1a.
struct fnv1a32_hash {
    std::size_t operator()(std::int32_t key) const;
};
using hash2_table_t = std::unordered_map<std::int32_t, std::unordered_set<std::int32_t, fnv1a32_hash>, fnv1a32_hash>;
bool hash2_contains(const hash2_table_t& table, std::int32_t a, std::int32_t c);

} // namespace halvex::data
