#include "battle/data/party_record.h"

#include "base/seams.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/passives.h"
#include "battle/info/tables.h"
#include "hvlib/hvdl/read.h"

#include <algorithm>
#include <limits>
#include <set>

namespace halvex::data {
namespace {

std::unique_ptr<party_record_t> party;

constexpr double unset_hp = std::numeric_limits<double>::max();
constexpr std::int32_t never_halved = 0x24000004;

void keep_int(const hvdl_node_t& node, std::int32_t& field)
{
    if (const auto v = hvdl_node_to_int(node)) field = v.value;
}

void keep_real(const hvdl_node_t& node, double& field)
{
    if (node.is_scalar()) field = hvdl_read_real(node, field);
}

} // namespace

condition_entry_t make_condition(std::int32_t condition_id, std::int32_t level, double remaining)
{
    condition_entry_t e;
    e.condition_id = condition_id;
    e.level = level;
    e.remaining = remaining;
    auto& passives = info::passive_table();
    const auto [first, last] = passive_records_equal_range(passives.begin(), passives.end(), condition_id);
    const auto match = std::find_if(first, last, [&](const info::passiveinf_t& p) { return p.value() == level; });
    if (match != last) {
        e.passive = match;
        e.order = match->kind();
    }
    e.info = info::find_conditioninf(condition_id);
    return e;
}

void write_conditions(hvdl_writer_t::scope_t& root, const conditions_t& conditions)
{
    {
        auto a = root.open_array();
        for (const auto& [key, c] : conditions)
            a.put_int(c.condition_id);
    }
    {
        auto a = root.open_array();
        for (const auto& [key, c] : conditions)
            a.put_int(c.level);
    }
    auto a = root.open_array();
    for (const auto& [key, c] : conditions)
        a.put_real(c.remaining);
}

void read_conditions(const hvdl_node_t& ids, const hvdl_node_t& levels, const hvdl_node_t& remaining,
                     conditions_t& conditions)
{
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::int32_t id = hvdl_node_to_int_or(ids[i], 0);
        if (id == 0) continue;
        const condition_entry_t e =
            make_condition(id, hvdl_node_to_int_or(levels[i], 0), hvdl_read_real(remaining[i], 0.0));
        conditions.emplace(e.order, e);
    }
}

void unit_status_codec::reset(unit_status_value_t& v)
{
    v.hp = unset_hp;
    v.conditions.clear();
    v.state = 0;
}

void unit_status_codec::read(const hvdl_node_t& root, unit_status_value_t& v)
{
    keep_real(root[0], v.hp);
    read_conditions(root[1], root[2], root[3], v.conditions);
    keep_int(root[4], v.state);
}

void unit_status_codec::write(hvdl_writer_t::scope_t& root, const unit_status_value_t& v)
{
    root.put_real(v.hp);
    write_conditions(root, v.conditions);
    root.put_int(v.state);
}

void party_codec::reset(party_value_t& v)
{
    v.hp = unset_hp;
    v.mp = std::numeric_limits<std::int32_t>::max();
    v.tp = std::numeric_limits<std::int32_t>::max();
    v.gauge = 0.0f;
    v.conditions.clear();
    v.units.clear();
    v.sight_cache[0] = 0, v.sight_cache[1] = -1, v.sight_cache[2] = 0;
}

void party_codec::read(const hvdl_node_t& root, party_value_t& v)
{
    const hvdl_node_t own = root[0];
    if (own.is_array()) {
        keep_real(own[0], v.hp);
        keep_int(own[1], v.mp);
        keep_int(own[2], v.tp);
        if (own[3].is_scalar()) v.gauge = hvdl_node_to_float_or(own[3], v.gauge);
        read_conditions(own[4], own[5], own[6], v.conditions);
    }
    for (std::size_t i = 1; i < root.size(); ++i) {
        const hvdl_node_t unit = root[i];
        const std::int32_t id = hvdl_node_to_int_or(unit[0], 0);
        if (id == 0) continue;
        const auto bytes = hvdl_read_binary(unit[1]).value_or(std::span<const std::uint8_t>());
        v.units[id].load_stored(bytes);
    }
}

void party_codec::write(hvdl_writer_t::scope_t& root, const party_value_t& v)
{
    {
        auto own = root.open_array();
        own.put_real(v.hp).put_int(v.mp).put_int(v.tp).put_float(v.gauge);
        write_conditions(own, v.conditions);
    }
    for (auto& [id, status] : v.units) {
        auto unit = root.open_array();
        const auto& bytes = status.ensure_encoded();
        unit.put_int(id).put_binary(bytes.data(), bytes.data() + bytes.size());
    }
}

party_record_t* party_record()
{
    if (!party) party_record_replace(std::make_unique<party_record_t>());
    return party.get();
}

bool party_record_exists()
{
    return party != nullptr;
}

void party_record_replace(std::unique_ptr<party_record_t> record)
{
    party = std::move(record);
    ++stored_bytes_generation(); // the save object's members change with it
}

std::int32_t party_mp()
{
    const std::int32_t mp = party_record()->ensure_decoded().mp;
    return std::clamp(mp, 0, std::max(0, signed_variable_at(max_mp)));
}

void reset_party_sight_cache()
{
    if (!party) return;
    auto& cache = party->ensure_decoded().sight_cache;
    if (cache[0] == 0 && cache[1] == -1 && cache[2] == 0) return;
    cache[0] = 0, cache[1] = -1, cache[2] = 0;
    party->mark_stale();
}

tick_result_t tick_conditions(conditions_t& conditions, const passive_set_t* passives, bool halve)
{
    tick_result_t result;
    const auto remove = [&](conditions_t::iterator it) {
        if (!result.removed) {
            result.removed = true;
            const std::set<std::int32_t> keys = [&] {
                std::set<std::int32_t> k;
                for (const auto& entry : conditions)
                    k.insert(entry.first);
                return k;
            }();
            result.keys.assign(keys.begin(), keys.end());
            result.ids = map_keys_sorted_unique(conditions);
        }
        return conditions.erase(it);
    };
    for (auto it = conditions.begin(); it != conditions.end();) {
        condition_entry_t& c = it->second;
        if (!c.passive) {
            it = remove(it);
            continue;
        }
        if (!c.info) {
            c.remaining -= 1.0;
        } else if (!(c.info->flags50() & info::conditioninf_t::no_countdown_bit)) {
            double step = 1.0;
            if (passives)
                for (const auto& [kind, entry] : *passives) {
                    const auto& [passive, count] = entry;
                    if (passive.record && passive.record->target() == c.condition_id)
                        step += static_cast<float>(float(count) * passive.record->factor());
                }
            if (halve && c.condition_id != never_halved) step *= 0.5;
            c.remaining -= step;
        }
        it = c.remaining < -0.1 ? remove(it) : std::next(it);
    }
    return result;
}

namespace {
active_player_listener_t* active_player_listener = nullptr;
} // namespace

void set_active_player_listener(active_player_listener_t* listener)
{
    seams::note("set_active_player_listener", listener);
    active_player_listener = listener;
}

void notify_active_player_switch(std::int32_t player_id)
{
    if (active_player_listener) active_player_listener->active_player_switched(player_id);
}

} // namespace halvex::data
