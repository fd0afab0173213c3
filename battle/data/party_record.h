#pragma once
// The party record ("status"): the player's HP, MP, TP and gauge, the player's conditions and
// one status holder per other party member; and the conditions' countdown.
#include "battle/data/lazily_decoded.h"
#include "battle/data/passive_set.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace halvex::info {
struct passiveinf_t;
struct conditioninf_t;
} // namespace halvex::info

namespace halvex::data {

struct condition_entry_t {
    std::int32_t order = 0; // the sort key: the matching passive record's kind, 0 without one
    std::int32_t condition_id = 0;
    std::int32_t level = 0;
    const info::passiveinf_t* passive = nullptr;
    const info::conditioninf_t* info = nullptr;
    double remaining = 0.0;
    const std::int32_t* source = nullptr; // the record of whoever gave it (its id first); null: none
};
using conditions_t = std::multimap<std::int32_t, condition_entry_t>;

// A condition entry with its records looked up: the passive of that condition id whose
// value is the level, and the condition's info record.
condition_entry_t make_condition(std::int32_t condition_id, std::int32_t level, double remaining);

struct unit_status_value_t {
    double hp = 0.0;
    conditions_t conditions;
    std::int32_t state = 0;
};
struct unit_status_codec {
    static void reset(unit_status_value_t& v);
    static void read(const hvdl_node_t& root, unit_status_value_t& v);
    static void write(hvdl_writer_t::scope_t& root, const unit_status_value_t& v);
};
using unit_status_t = lazily_decoded<unit_status_value_t, unit_status_codec>;

struct party_value_t {
    double hp = 0.0; // the largest finite double: not set yet
    std::int32_t mp = 0;
    std::int32_t tp = 0;
    float gauge = 0.0f;
    conditions_t conditions;
    // Encoded on their own when the party record is; so the writer may bring them up to date.
    mutable std::map<std::int32_t, unit_status_t> units;
    std::int32_t sight_cache[3] = {0, -1, 0}; // not stored
};
struct party_codec {
    static void reset(party_value_t& v);
    static void read(const hvdl_node_t& root, party_value_t& v);
    static void write(hvdl_writer_t::scope_t& root, const party_value_t& v);
};
using party_record_t = lazily_decoded<party_value_t, party_codec>;

// The singleton, made with its reset value on first use.
party_record_t* party_record();
bool party_record_exists();
// Installs a fresh record (the old one is destroyed); null deletes it.
void party_record_replace(std::unique_ptr<party_record_t> record);
// MP clamped to [0, signed variable 14].
std::int32_t party_mp();
// Back to (0, -1, 0), marking the record stale when it differed (after inventory changes).
void reset_party_sight_cache();

// Conditions in stored forms: three parallel arrays (ids, levels, remaining values).
void write_conditions(hvdl_writer_t::scope_t& root, const conditions_t& conditions);
void read_conditions(const hvdl_node_t& ids, const hvdl_node_t& levels, const hvdl_node_t& remaining,
                     conditions_t& conditions);

struct tick_result_t {
    bool removed = false;
    std::vector<std::int32_t> keys; // the distinct sort keys present at the first removal, sorted
    std::vector<std::int32_t> ids;  // the distinct condition ids held before the first removal, sorted
};
// Counts every condition down by one step (longer with passives that target it, halved on
// request); removes those that ran out or lost their passive record.
tick_result_t tick_conditions(conditions_t& conditions, const passive_set_t* passives, bool halve);

// Hears that the active player has switched. Installed by the camp.
class active_player_listener_t {
public:
    virtual void active_player_switched(std::int32_t player_id) = 0;

protected:
    ~active_player_listener_t() = default;
};
// The caller keeps the listener alive; null removes it.
void set_active_player_listener(active_player_listener_t* listener);
// Tells the installed listener, if any.
void notify_active_player_switch(std::int32_t player_id);

} // namespace halvex::data
