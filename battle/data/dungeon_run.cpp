#include "battle/data/dungeon_run.h"

#include "base/clock.h"
#include "base/random.h"
#include "base/seams.h"
#include "battle/data/indexed_variables.h"
#include "hvlib/hvdl/read.h"

#include <cmath>

namespace halvex::data {
namespace {

std::unique_ptr<dungeon_run_record_t> run;
std::unique_ptr<battle_state_record_t> battle_state;
run_clock_t* run_clock = nullptr;

constexpr std::uint32_t reserved_marker = 0xBEEFBEEFu;
constexpr std::uint32_t no_value = 0xFFFFFFFFu;

void keep(const hvdl_node_t& node, std::int32_t& field)
{
    if (const auto v = hvdl_node_to_int(node)) field = v.value;
}
void keep(const hvdl_node_t& node, std::uint32_t& field)
{
    if (node.is_scalar() && (node.type() == 4 || node.type() == 5 || node.type() == 6))
        field = hvdl_node_to_uint_or(node, field);
}
void keep(const hvdl_node_t& node, bool& field)
{
    if (const auto v = hvdl_node_to_bool(node)) field = v.value;
}
void keep(const hvdl_node_t& node, double& field)
{
    if (node.is_scalar()) field = hvdl_read_real(node, field);
}

void write_pair_map_flat(hvdl_writer_t::scope_t& root, const pair_map_t& map)
{
    if (map.empty()) {
        root.write_null();
        return;
    }
    auto a = root.open_array();
    for (const auto& [key, value] : map)
        a.put_int(key).put_uint(value.first).put_int(value.second);
}

void read_pair_map_flat(const hvdl_node_t& node, pair_map_t& map)
{
    if (!node.is_array()) return;
    for (std::size_t i = 0; i + 2 < node.size(); i += 3) {
        const std::int32_t key = hvdl_node_to_int_or(node[i], 0);
        map[key] = {hvdl_node_to_uint_or(node[i + 1], 0), hvdl_node_to_int_or(node[i + 2], 0)};
    }
}

// Seeds 4 and 5 are 32-bit xorshift states: advance them by time-dependent step counts so a
// reloaded save does not repeat what they drive.
void stir(dungeon_run_value_t& v)
{
    const double seconds = run_clock ? run_clock->now() : now_seconds();
    const double tenths = std::isfinite(seconds) ? std::fabs(seconds * 10.0) : 0.0;
    const std::uint64_t n = tenths < 1e18 ? static_cast<std::uint64_t>(tenths) : 0;
    for (std::uint64_t i = n % 7; i; --i)
        v.seed[4] = xorshift32_t::step(v.seed[4]);
    for (std::uint64_t i = n % 13; i; --i)
        v.seed[5] = xorshift32_t::step(v.seed[5]);
}

} // namespace

void item_states_codec::read(const hvdl_node_t& root, item_state_map_t& v)
{
    for (std::size_t i = 0; i + 1 < root.size(); i += 2) {
        const std::int32_t id = hvdl_node_to_int_or(root[i], 0);
        if (id == 0) continue;
        const hvdl_node_t state = root[i + 1];
        if (state.is_scalar() && (state.type() == 2 || state.type() == 3)) { // older saves: a bool
            v[id] = {std::uint8_t(state.type() == 3 ? 2 : 1), 1};
        } else if (const auto n = hvdl_node_to_int(state)) {
            const std::int64_t magnitude = n.value < 0 ? -std::int64_t(n.value) : n.value;
            v[id] = {static_cast<std::uint8_t>(magnitude), std::uint8_t(n.value < 0 ? 1 : 0)};
        }
    }
}

void item_states_codec::write(hvdl_writer_t::scope_t& root, const item_state_map_t& v)
{
    for (const auto& [id, s] : v)
        root.put_int(id).put_int(s.flag ? -std::int32_t(s.state) : std::int32_t(s.state));
}

void dungeon_run_codec::reset(dungeon_run_value_t& v)
{
    v = dungeon_run_value_t{};
    v.item_states.reset();
    std::uint32_t state[4];
    for (int i = 0; i < 4; ++i)
        state[i] = static_cast<std::uint32_t>(signed_variable_at(8 + i));
    for (int s = 1; s <= 30; ++s)
        v.seed[s] = seed_sequence_next(state);
}

void dungeon_run_codec::write(hvdl_writer_t::scope_t& r, const dungeon_run_value_t& v)
{
    const auto seed = [&](int s) { r.put_uint(v.seed[s]); };
    r.put_uint(v.value0); // 1
    const auto& states = v.item_states.ensure_encoded();
    r.put_binary(states.data(), states.data() + states.size()); // 2
    seed(1), seed(2), seed(4), seed(5), seed(6), seed(3);       // 3 to 8
    for (int s = 7; s <= 12; ++s)                               // 9 to 14
        seed(s);
    r.put_bool(v.run_switch);                                                        // 15
    seed(13), seed(15), seed(16), seed(17);                                          // 16 to 19
    r.put_int(v.poison_source.kind_id).put_uint(v.poison_source.flags);              // 20, 21
    r.put_int(v.hug_source.kind_id).put_uint(v.hug_source.flags);                    // 22, 23
    seed(18), seed(19);                                                              // 24, 25
    r.put_int(v.mark1).put_int(v.mark2);                                             // 26, 27
    seed(20), seed(14);                                                              // 28, 29
    write_pair_map_flat(r, v.run_map);                                               // 30
    seed(21);                                                                        // 31
    r.write_null();                                                                  // 32
    seed(22), seed(23), seed(24);                                                    // 33 to 35
    r.put_int(v.value5).put_bool(v.flag1);                                           // 36, 37
    seed(25);                                                                        // 38
    r.put_int(v.value6).put_int(v.value7).put_bool(v.flag2).put_int(v.music_number); // 39 to 42
    seed(26);                                                                        // 43
    if (!v.sub) {
        r.write_null(); // 44
    } else {
        auto a = r.open_array();
        a.put_int(v.sub->x).put_int(v.sub->y).put_int(v.sub->direction).put_int(v.sub->kind_id).put_int(v.sub->value);
        auto members = a.open_array();
        for (std::int32_t m : v.sub->offered_kinds)
            members.put_int(m);
    }
    r.put_uint(reserved_marker);                                   // 45
    seed(27), seed(28);                                            // 46, 47
    r.put_real(v.vitality_bonus).put_int(v.second_vitality_bonus); // 48, 49
    r.put_uint(v.floor_event_flags);                               // 50
    seed(29);                                                      // 51
    r.put_int(v.counter);                                          // 52
    seed(30);                                                      // 53
    if (v.map_state != 0) r.put_uint(v.map_state);                 // 54: left out while 0, as saves made before it
}

void dungeon_run_codec::read(const hvdl_node_t& root, dungeon_run_value_t& v)
{
    std::size_t at = 0;
    const auto next = [&] { return root[at++]; };
    const auto seed = [&](int s) { keep(next(), v.seed[s]); };
    keep(next(), v.value0);
    v.item_states.load_stored(hvdl_read_binary(next()).value_or(std::span<const std::uint8_t>()));
    seed(1), seed(2), seed(4), seed(5), seed(6), seed(3);
    for (int s = 7; s <= 12; ++s)
        seed(s);
    keep(next(), v.run_switch);
    seed(13), seed(15), seed(16), seed(17);
    keep(next(), v.poison_source.kind_id), keep(next(), v.poison_source.flags);
    keep(next(), v.hug_source.kind_id), keep(next(), v.hug_source.flags);
    seed(18), seed(19);
    keep(next(), v.mark1), keep(next(), v.mark2);
    seed(20), seed(14);
    read_pair_map_flat(next(), v.run_map);
    seed(21);
    ++at; // 32: always null
    seed(22), seed(23), seed(24);
    keep(next(), v.value5), keep(next(), v.flag1);
    seed(25);
    keep(next(), v.value6), keep(next(), v.value7), keep(next(), v.flag2), keep(next(), v.music_number);
    seed(26);
    if (const hvdl_node_t sub = next(); sub.is_array()) {
        dungeon_sub_record_t s;
        keep(sub[0], s.x), keep(sub[1], s.y), keep(sub[2], s.direction), keep(sub[3], s.kind_id), keep(sub[4], s.value);
        const hvdl_node_t members = sub[5];
        for (std::size_t i = 0; i < members.size(); ++i)
            if (const std::int32_t m = hvdl_node_to_int_or(members[i], 0)) s.offered_kinds.insert(m);
        v.sub = std::move(s);
    } else {
        v.sub.reset();
    }
    ++at; // 45: the reserved marker
    seed(27), seed(28);
    keep(next(), v.vitality_bonus), keep(next(), v.second_vitality_bonus);
    keep(next(), v.floor_event_flags);
    seed(29);
    keep(next(), v.counter);
    seed(30);
    std::uint32_t map_state = 0;
    keep(next(), map_state);
    v.map_state = std::uint8_t(map_state);
    stir(v);
}

dungeon_run_record_t* dungeon_run_record()
{
    if (!run) dungeon_run_record_replace(std::make_unique<dungeon_run_record_t>());
    return run.get();
}

bool dungeon_run_record_exists()
{
    return run != nullptr;
}

void dungeon_run_record_replace(std::unique_ptr<dungeon_run_record_t> record)
{
    run = std::move(record);
    ++stored_bytes_generation();
}

void set_run_clock(run_clock_t* clock)
{
    seams::note("set_run_clock", clock);
    run_clock = clock;
}

item_state_t item_state_of(std::int32_t item_id)
{
    if (item_id == 0) return {};
    const auto& states = dungeon_run_record()->ensure_decoded().item_states.ensure_decoded();
    const auto it = states.find(item_id);
    return it != states.end() ? it->second : item_state_t{};
}

bool mark_item_state(std::int32_t item_id)
{
    if (item_id == 0) return false;
    dungeon_run_record_t* record = dungeon_run_record();
    if (record->decoded()) {
        auto& holder = record->ensure_decoded().item_states;
        if (holder.decoded()) {
            const auto it = holder.ensure_decoded().find(item_id);
            if (it != holder.ensure_decoded().end() && it->second.state == 2 && it->second.flag != 0) return false;
        }
    }
    item_state_t& s = record->edit().item_states.edit()[item_id];
    if (s.state == 2 && s.flag != 0) return false;
    s = {2, 1};
    return true;
}

battle_state_record_t* battle_state_record()
{
    if (!battle_state) battle_state_record_replace(battle_state_record_make());
    return battle_state.get();
}

bool battle_state_record_exists()
{
    return battle_state != nullptr;
}

std::unique_ptr<battle_state_record_t> battle_state_record_make()
{
    return std::make_unique<battle_state_record_t>();
}

void battle_state_record_replace(std::unique_ptr<battle_state_record_t> record)
{
    battle_state = std::move(record);
    ++stored_bytes_generation();
}

void write_battle_state(hvdl_writer_t::scope_t& r, const battle_state_record_t& b)
{
    r.put_int(b.last_tp);
    if (b.captures.empty()) {
        r.write_null();
    } else {
        auto a = r.open_array();
        a.put_uint(2);
        for (const auto& [first, second] : b.captures)
            a.put_int(first).put_uint(second);
    }
    r.put_bool(b.player_set).put_int(b.player_serial).put_uint(b.player_cell).put_int(b.player_dir);
    if (b.youkon_gains.empty()) {
        r.write_null();
    } else {
        auto a = r.open_array();
        for (std::uint32_t v : b.youkon_gains)
            a.put_uint(v);
    }
    r.put_int(b.kind_serial);
    if (b.kind_placements.empty()) {
        r.write_null();
        return;
    }
    auto a = r.open_array();
    for (const auto& [key, value] : b.kind_placements) {
        auto entry = a.open_array();
        entry.put_int(key).put_uint(value.first).put_int(value.second);
    }
}

void read_battle_state(const hvdl_node_t& root, battle_state_record_t& b)
{
    keep(root[0], b.last_tp);
    if (const hvdl_node_t pairs = root[1]; pairs.is_array() && pairs.size() > 0) {
        const std::int64_t n = hvdl_node_to_int_or(pairs[0], 0);
        const std::int64_t count = static_cast<std::int64_t>(pairs.size());
        // Signed: a stride longer than the array reads nothing.
        if (n > 1)
            for (std::int64_t i = 1; i < count - n + 1; i += n) {
                const std::int32_t a = hvdl_node_to_int_or(pairs[std::size_t(i)], 0);
                const std::uint32_t second = hvdl_node_to_uint_or(pairs[std::size_t(i + 1)], no_value);
                if (a != 0 && second != no_value) b.captures.emplace_back(a, second);
            }
    }
    keep(root[2], b.player_set);
    keep(root[3], b.player_serial);
    keep(root[4], b.player_cell);
    keep(root[5], b.player_dir);
    const hvdl_node_t queue = root[6];
    for (std::size_t i = 0; queue.is_array() && i < queue.size(); ++i)
        if (const std::uint32_t v = hvdl_node_to_uint_or(queue[i], no_value); v != no_value)
            b.youkon_gains.push_back(v);
    keep(root[7], b.kind_serial);
    const hvdl_node_t by_key = root[8];
    for (std::size_t i = 0; by_key.is_array() && i < by_key.size(); ++i) {
        const hvdl_node_t entry = by_key[i];
        const std::int32_t key = hvdl_node_to_int_or(entry[0], 0);
        if (!entry.is_array() || key == 0) continue;
        auto& value = b.kind_placements[key];
        keep(entry[1], value.first);
        keep(entry[2], value.second);
    }
}

} // namespace halvex::data
