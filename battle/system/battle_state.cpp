// The battle's state record: every member the restore needs to build the floor again, in a
// fixed order.
#include "battle/system/battle_state.h"

#include "battle/data/game_records.h"
#include "battle/system/marked_ids.h"
#include "battle/system/system.h"
#include "battle/unit/save_records.h"

#include <cstring>

namespace halvex::battle {

namespace {

using scope_t = hvdl_writer_t::scope_t;

std::uint64_t state_of(const xorshift64_t& g)
{
    return std::uint64_t(g.words[0]) | (std::uint64_t(g.words[1]) << 32);
}

std::uint32_t weather_word(const floor_weather_t& w)
{
    return std::uint32_t(w.weather) | (std::uint32_t(w.flags) << 8) | (std::uint32_t(w.spare[0]) << 16) |
           (std::uint32_t(w.spare[1]) << 24);
}

void put_zone(scope_t& object, const hvdl_string_t& key, const field_effects_t::zone_t* zone)
{
    if (!zone) return;
    object.key(key);
    object.open_array().put_int(zone->turns_left).put_real(zone->spawn_period_add).put_int(zone->spawn_cap_add);
}

void put_ids(scope_t& object, const hvdl_string_t& key, const std::set<std::int32_t>& ids)
{
    if (ids.empty()) return;
    object.key(key);
    auto a = object.open_array();
    for (const std::int32_t id : ids)
        a.put_int(id);
}

void put_binary(scope_t& object, const hvdl_string_t& key, const std::vector<std::uint8_t>& bytes)
{
    object.key(key).put_binary(bytes.data(), bytes.data() + bytes.size());
}

// The floor's saved form, rebuilt from the grid while the floor flags it stale.
const std::vector<std::uint8_t>& radar_bytes(system_t& system)
{
    static const std::vector<std::uint8_t> none;
    stratum::floor_t* floor = system.floor_holder.floor;
    if (!floor) return none;
    if (floor->dirty) {
        floor->dirty = 0;
        floor->saved_form.clear();
        floor->save_map(floor->saved_form);
    }
    return floor->saved_form;
}

void put_stratum(scope_t& object, const system_t& system)
{
    const layout_request_t* request = system.layout_request.get();
    if (!request || !system.floor_holder.floor) return;
    const battle_keys_t& k = battle_keys();
    object.key(k.stratum);
    auto s = object.open_object();
    s.key(k.type).put_int(request->kind);
    s.key(k.ver).put_int(request->detail);
    s.key(k.name).put_string(request->field_name);
    if (request->kind == 1) {
        s.key(k.rank).put_int(request->layout);
    } else if (request->kind == 2) {
        s.key(k.x).put_int(std::int16_t(request->layout & 0xFFFF));
        s.key(k.z).put_int(std::int16_t(std::uint32_t(request->layout) >> 16));
    }
}

} // namespace

const battle_keys_t& battle_keys()
{
    static const battle_keys_t keys;
    return keys;
}

bool write_battle_state(system_t& system, hvdl_writer_t::scope_t& object)
{
    const battle_keys_t& k = battle_keys();
    const field_effects_t& fx = system.field_effects;
    const saved_state_t& extra = system.saved_state;
    object.key(k.turn);
    object.open_array()
        .put_uint(std::uint32_t(system.turns.pc))
        .put_uint(std::uint32_t(system.turns.en))
        .put_bool(extra.turn_flags[0])
        .put_bool(extra.turn_flags[1])
        .put_uint(std::uint32_t(system.turns.ex))
        .put_uint(std::uint32_t(system.turns.loop[0]))
        .put_uint(std::uint32_t(system.turns.loop[1]))
        .put_uint(std::uint32_t(system.turns.tw));
    object.key(k.general);
    object.open_array()
        .put_uint(std::uint32_t(system.player_start_cell))
        .put_int(system.win_event_state)
        .put_int(extra.win_event_value)
        .put_int(system.population().reserve_mutant)
        .put_uint(std::uint32_t(fx.bits[2]))
        .put_bool(system.population().reserve_zako)
        .put_bool(extra.mutant_flag)
        .put_int(fx.mirrored)
        .put_bool(fx.flag)
        .put_uint(std::uint32_t(fx.bits[3]))
        .put_int(fx.sight)
        .put_uint(weather_word(system.floor_weather));
    if (!fx.bit_entries.empty()) {
        object.key(k.gacnd);
        auto both = object.open_array();
        {
            auto ids = both.open_array();
            for (const auto& e : fx.bit_entries)
                ids.put_int(e.id);
        }
        auto flags = both.open_array();
        for (const auto& e : fx.bit_entries)
            flags.put_uint(e.flags);
    }
    put_zone(object, k.alert, fx.alert.get());
    put_zone(object, k.anacoustic, fx.anacoustic.get());
    if (fx.loss) object.key(k.loss).open_array().put_int(*fx.loss);
    if (extra.saved_id_queue) {
        object.key(k.hi);
        auto a = object.open_array();
        for (const std::int32_t id : *extra.saved_id_queue)
            a.put_int(id);
    }
    put_binary(object, k.radar, radar_bytes(system));
    put_binary(object, k.result, data::game_records().result.ensure_encoded());
    put_ids(object, k.lyki, system.awards().lyki_ids);
    put_ids(object, k.lyriki, system.awards().lyriki_ids);
    if (fx.darkness) object.key(k.dkfh).open_array().put_real(*fx.darkness);
    if (fx.stop_the_world) object.key(k.stw).open_array().put_int(fx.stop_the_world->value);
    if (fx.poison_rain) object.key(k.poison_rain).open_array().put_int(*fx.poison_rain);
    std::uint8_t seed_bytes[16];
    for (int w = 0; w < 4; ++w)
        for (int b = 0; b < 4; ++b)
            seed_bytes[w * 4 + b] = std::uint8_t(system.seed[std::size_t(w)] >> (8 * b));
    object.key(k.seeds).put_binary(seed_bytes, seed_bytes + sizeof seed_bytes);
    object.key(k.reloc).put_uint64(state_of(system.randoms.place_random_b));
    object.key(k.rlocate).put_uint64(state_of(system.randoms.place_random));
    object.key(k.ritem).put_uint64(state_of(system.randoms.item_random));
    object.key(k.rtrap).put_uint64(state_of(system.randoms.population_random));
    object.key(k.rbomb).put_uint64(state_of(system.randoms.loop_random));
    if (system.population().races) {
        std::uint64_t range = 0;
        std::memcpy(&range, &system.population().races->upper, sizeof range);
        object.key(k.renemy).open_array().put_uint64(state_of(system.population().races->random)).put_uint64(range);
    }
    {
        object.key(k.racqs);
        auto a = object.open_array();
        for (const xorshift64_t& g : system.randoms.reward_randoms.streams)
            a.put_uint64(state_of(g));
    }
    put_stratum(object, system);
    put_binary(object, k.marker, Interface::marked_ids().save_marks(system.interface.get()));
    {
        object.key(k.units);
        auto a = object.open_array();
        for (const auto& [id, unit] : system.units) {
            if (!unit) continue;
            auto record = a.open_object();
            unit::save_object(*unit, record);
        }
    }
    object.key(k.lowers);
    auto a = object.open_array();
    system.lowers.refresh();
    for (const lower_entry_t& entry : system.lowers.entries) {
        if (!entry.object) continue;
        auto record = a.open_object();
        unit::save_object(*entry.object, record);
    }
    return true;
}

namespace {
// The current battle's state goes into the save, if a battle runs.
class battle_state_writer_t final : public data::battle_snapshot_writer_t {
public:
    bool write(hvdl_writer_t::scope_t& object) override
    {
        const auto battle = current_battle();
        return battle && write_battle_state(*battle, object);
    }
};
battle_state_writer_t battle_state_writer;
} // namespace

void install_battle_state_writer()
{
    data::set_battle_snapshot_writer(&battle_state_writer);
}

} // namespace halvex::battle
