// A battle rebuilt from its saved state record: the same floor from the same request and
// seed, its units and floor objects under new ids, their links, actors and the HUD. A saved
// record is outside input: every read is bounded, and a record that cannot give a floor is
// refused before anything stands on it.
#include "base/log.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/system/battle_state.h"
#include "battle/system/marked_ids.h"
#include "battle/system/system.h"
#include "battle/unit/save_records.h"
#include "hvlib/hvdl/read.h"

#include <cmath>
#include <cstring>

namespace halvex::battle {

namespace {

// No floor of the game comes near this; a damaged size must not ask for gigabytes of tiles.
constexpr std::int32_t open_floor_side_max = 512;
constexpr std::int32_t bogey_passive = 156;

// A restore's working state.
struct restore_t {
    system_t& system;
    unit::id_maps_t maps;
    std::vector<std::shared_ptr<unit::unit_t>> valets;
};

std::uint32_t uint_at(const hvdl_node_t& array, std::size_t index, std::uint32_t def)
{
    return hvdl_node_to_uint_or(array[index], def);
}
std::int32_t int_at(const hvdl_node_t& array, std::size_t index, std::int32_t def)
{
    return hvdl_node_to_int_or(array[index], def);
}
bool bool_at(const hvdl_node_t& array, std::size_t index, bool def)
{
    const auto v = hvdl_node_to_bool(array[index]);
    return v.valid ? v.value : def;
}

// A generator's state, kept when the member is missing or zero (a zero state never moves).
void read_generator(const hvdl_node_t& node, xorshift64_t& g)
{
    const auto state = hvdl_read_u64(node);
    if (!state || *state == 0) return;
    g.words[0] = std::uint32_t(*state);
    g.words[1] = std::uint32_t(*state >> 32);
}

std::unique_ptr<field_effects_t::zone_t> read_zone(const hvdl_node_t& node)
{
    if (!node.is_array()) return nullptr;
    auto zone = std::make_unique<field_effects_t::zone_t>();
    zone->turns_left = int_at(node, 0, 0);
    zone->spawn_period_add = float(hvdl_read_real(node[std::size_t(1)], 0.0));
    zone->spawn_cap_add = int_at(node, 2, 0);
    return zone;
}

std::unique_ptr<std::int32_t> read_single(const hvdl_node_t& node)
{
    if (!node.is_array()) return nullptr;
    return std::make_unique<std::int32_t>(int_at(node, 0, 0));
}

void read_ids(const hvdl_node_t& node, std::set<std::int32_t>& ids)
{
    if (!node.is_array()) return;
    for (std::size_t i = 0; i < node.size(); ++i)
        if (const auto id = hvdl_read_i32(node[i])) ids.insert(*id);
}

void read_turns(system_t& s, const hvdl_node_t& turn)
{
    if (!turn.is_array()) return;
    s.turns.pc = std::int32_t(uint_at(turn, 0, std::uint32_t(s.turns.pc)));
    s.turns.en = std::int32_t(uint_at(turn, 1, std::uint32_t(s.turns.en)));
    s.saved_state.turn_flags[0] = bool_at(turn, 2, s.saved_state.turn_flags[0]);
    s.saved_state.turn_flags[1] = bool_at(turn, 3, s.saved_state.turn_flags[1]);
    s.turns.ex = std::int32_t(uint_at(turn, 4, std::uint32_t(s.turns.ex)));
    s.turns.loop[0] = std::int32_t(uint_at(turn, 5, std::uint32_t(s.turns.loop[0])));
    s.turns.loop[1] = std::int32_t(uint_at(turn, 6, std::uint32_t(s.turns.loop[1])));
    s.turns.tw = std::int32_t(uint_at(turn, 7, std::uint32_t(s.turns.tw)));
}

void read_general(system_t& s, const hvdl_node_t& g)
{
    field_effects_t& fx = s.field_effects;
    if (g.is_array()) {
        s.player_start_cell = std::int32_t(uint_at(g, 0, std::uint32_t(s.player_start_cell)));
        s.win_event_state = int_at(g, 1, s.win_event_state);
        s.saved_state.win_event_value = int_at(g, 2, s.saved_state.win_event_value);
        s.population().reserve_mutant = int_at(g, 3, s.population().reserve_mutant);
        fx.bits[2] = std::int32_t(uint_at(g, 4, std::uint32_t(fx.bits[2])));
        s.population().reserve_zako = bool_at(g, 5, s.population().reserve_zako);
        s.saved_state.mutant_flag = bool_at(g, 6, s.saved_state.mutant_flag);
        fx.mirrored = int_at(g, 7, fx.mirrored);
        fx.flag = bool_at(g, 8, fx.flag);
        fx.bits[3] = std::int32_t(uint_at(g, 9, std::uint32_t(fx.bits[3])));
        fx.sight = int_at(g, 10, fx.sight);
        if (g.size() > 11) {
            const std::uint32_t word = uint_at(g, 11, 0);
            floor_weather_t weather;
            weather.weather = std::uint8_t(word);
            weather.flags = std::uint8_t(word >> 8);
            weather.spare[0] = std::uint8_t(word >> 16);
            weather.spare[1] = std::uint8_t(word >> 24);
            s.floor_weather = weather;
        }
    }
    data::set_signed_variable(25, fx.mirrored != 0);
}

void read_scalar_state(system_t& s, const hvdl_node_t& record)
{
    const battle_keys_t& k = battle_keys();
    field_effects_t& fx = s.field_effects;
    read_turns(s, record[k.turn]);
    s.turns.first = s.turns.en == 1;
    read_general(s, record[k.general]);
    if (const hvdl_node_t gacnd = record[k.gacnd]; gacnd.is_array()) {
        const hvdl_node_t ids = gacnd[std::size_t(0)], flags = gacnd[std::size_t(1)];
        fx.bit_entries.clear();
        for (std::size_t i = 0; i < ids.size(); ++i)
            fx.bit_entries.push_back({int_at(ids, i, 0), uint_at(flags, i, 0)});
    }
    fx.refresh();
    fx.alert = read_zone(record[k.alert]);
    fx.anacoustic = read_zone(record[k.anacoustic]);
    fx.loss = read_single(record[k.loss]);
    if (const hvdl_node_t stw = record[k.stw]; stw.is_array() && stw.size() > 0) {
        fx.stop_the_world = std::make_unique<field_effects_t::stop_the_world_t>();
        fx.stop_the_world->value = int_at(stw, 0, 0);
    }
    fx.poison_rain = read_single(record[k.poison_rain]);
    if (const hvdl_node_t hi = record[k.hi]; hi.is_array()) {
        s.saved_state.saved_id_queue = std::make_unique<std::deque<std::int32_t>>();
        for (std::size_t i = 0; i < hi.size(); ++i)
            s.saved_state.saved_id_queue->push_back(int_at(hi, i, 0));
    }
    if (const auto bytes = hvdl_read_binary(record[k.result])) data::game_records().result.load_stored(*bytes);
    read_ids(record[k.lyki], s.awards().lyki_ids);
    read_ids(record[k.lyriki], s.awards().lyriki_ids);
    if (const hvdl_node_t dkfh = record[k.dkfh]; dkfh.is_array())
        fx.darkness = std::make_unique<float>(float(hvdl_read_real(dkfh[std::size_t(0)], 0.0)));
    std::uint8_t seed_bytes[16];
    if (data::restore_data_value(seed_bytes, record))
        for (std::size_t w = 0; w < 4; ++w) {
            std::uint32_t word = 0;
            for (std::size_t b = 0; b < 4; ++b)
                word |= std::uint32_t(seed_bytes[w * 4 + b]) << (8 * b);
            s.seed[w] = word;
        }
    read_generator(record[k.reloc], s.randoms.place_random_b);
    read_generator(record[k.rlocate], s.randoms.place_random);
    read_generator(record[k.ritem], s.randoms.item_random);
    read_generator(record[k.rtrap], s.randoms.population_random);
    read_generator(record[k.rbomb], s.randoms.loop_random);
    if (const hvdl_node_t renemy = record[k.renemy]; renemy.is_array()) {
        race_distributer_t& d = s.population().race_distributer();
        read_generator(renemy[std::size_t(0)], d.random);
        if (const auto range = hvdl_read_u64(renemy[std::size_t(1)])) std::memcpy(&d.upper, &*range, sizeof d.upper);
    }
    if (const hvdl_node_t racqs = record[k.racqs]; racqs.is_array())
        for (std::size_t i = 0; i < s.randoms.reward_randoms.streams.size(); ++i)
            read_generator(racqs[i], s.randoms.reward_randoms.streams[i]);
}

// The floor again from its saved request; false when there is none or it cannot be built.
bool rebuild_floor(system_t& s, const hvdl_node_t& stratum)
{
    const battle_keys_t& k = battle_keys();
    if (!stratum.is_object()) {
        log_printf("battle restore: error: the record holds no floor request; the battle is not restored\n");
        return false;
    }
    const std::int32_t kind = hvdl_node_to_int_or(stratum[k.type], 0);
    const std::int32_t detail = hvdl_node_to_int_or(stratum[k.ver], 0);
    const std::string name(hvdl_node_to_string_or(stratum[k.name], hvdl_string_t("")).str());
    bool built = false;
    if (kind == 1) {
        std::int32_t load_kind = 0;
        switch (floor_type_of(s.floor_state.word)) {
        case type_monster:
        case type_event: load_kind = 2; break;
        case type_boss: load_kind = 1; break;
        default: break;
        }
        built = s.load_raw_stratum(load_kind, hvdl_node_to_int_or(stratum[k.rank], 0), name, detail, true);
    } else if (kind == 2) {
        const std::int32_t w = std::int16_t(hvdl_node_to_int_or(stratum[k.x], 0));
        const std::int32_t h = std::int16_t(hvdl_node_to_int_or(stratum[k.z], 0));
        if (w < 1 || h < 1 || w > open_floor_side_max || h > open_floor_side_max)
            log_printf("battle restore: error: the saved open floor of %d x %d cannot be built\n", w, h);
        else
            built = s.load_open_floor(w, h, name, detail, true);
    } else {
        log_printf("battle restore: error: unknown floor request kind %d\n", kind);
    }
    if (!built || !s.floor_holder.floor) {
        log_printf("battle restore: error: the floor could not be built again; the battle is not restored\n");
        return false;
    }
    return true;
}

// The saved marks go on the radar only when they describe this very floor.
void restore_radar(system_t& s, const hvdl_node_t& radar)
{
    const auto bytes = hvdl_read_binary(radar);
    stratum::floor_t* floor = s.floor_holder.floor;
    if (!bytes || !floor) return;
    std::vector<std::uint8_t> built;
    floor->save_map(built);
    const std::int32_t width = floor->width, height = floor->height;
    if (bytes->size() != built.size()) {
        log_printf("battle restore: warning: the saved radar (%u bytes) does not fit the floor (%u bytes); it is "
                   "not applied\n",
                   unsigned(bytes->size()), unsigned(built.size()));
        return;
    }
    if (!floor->restore_map(bytes->data(), bytes->size())) return;
    if (floor->width != width || floor->height != height) {
        log_printf("battle restore: warning: the saved radar describes a floor of another shape; it is not applied\n");
        floor->restore_map(built.data(), built.size());
    }
    floor->dirty = 1;
}

void record_ids(restore_t& r, const hvdl_node_t& record, std::int32_t new_id)
{
    const std::int32_t saved = hvdl_node_to_int_or(record[unit::save_keys().unit], 0);
    r.maps.to_new[saved] = new_id;
    r.maps.to_saved[new_id] = saved;
}

const info::unitinf_t* race_of(const hvdl_node_t& record)
{
    return info_table_find(hvdl_node_to_int_or(record[unit::save_keys().race], 0));
}

bool restore_unit_entry(restore_t& r, const hvdl_node_t& record)
{
    const info::unitinf_t* info = race_of(record);
    if (!info) return false;
    auto made = unit::restore_unit(&r.system, r.system.unit_id_counter, info, record);
    if (!made) return false;
    record_ids(r, record, made->id);
    if (made->flags & unit::player_flag)
        r.system.player_cache = made;
    else if (dynamic_cast<unit::valet_unit_t*>(made.get()))
        r.valets.push_back(made);
    r.system.units[made->id] = made;
    return true;
}

bool restore_floor_object_entry(restore_t& r, const hvdl_node_t& record)
{
    const info::unitinf_t* info = race_of(record);
    if (!info) return false;
    auto made = unit::restore_floor_object(&r.system, r.system.unit_id_counter, info, record);
    if (!made) return false;
    record_ids(r, record, made->id);
    r.system.lowers.add(made);
    return true;
}

template <class Visit> void each_object(const hvdl_node_t& array, Visit visit)
{
    if (!array.is_array()) return;
    for (std::size_t i = 0; i < array.size(); ++i)
        if (const hvdl_node_t element = array[i]; element.is_object()) visit(element);
}

// Units' actors without their entrance, the player's camera, the bosses, then the hugs.
void make_actors(system_t& s)
{
    Interface::interface_t& facade = *s.interface;
    auto& c = facade.primary_container;
    std::vector<std::pair<std::shared_ptr<unit::unit_t>, std::shared_ptr<unit::unit_t>>> hugs;
    for (const auto& [id, u] : s.units) {
        if (!u) continue;
        c.push(s.actors().make_unit_actor(u, 1));
        if (u->hug) hugs.emplace_back(u, u->hug->carried_unit());
        if (u->flags & unit::player_flag) {
            const auto area = u->area();
            c.push(facade.camera_on_cell({area[0], area[1]}));
            c.push(facade.show_restored_actor(u->id));
        }
        if (u->flags & unit::boss_flag) s.awards().marked_enemies.push_back(u);
    }
    for (const auto& [holder, held] : hugs)
        if (holder && held) c.push(facade.hug_at_once(holder->id, held->id));
}

void restore_presentation(system_t& s)
{
    Interface::interface_t& facade = *s.interface;
    auto& c = facade.primary_container;
    make_actors(s);
    const auto player = s.get_player_unit();
    if (player && player->has_passive(bogey_passive)) {
        const std::int32_t own = unit::race_view_t::id(player->race);
        const std::int32_t other = own == 10 ? 20 : own == 20 ? 10 : 0;
        if (other != 0) s.add_bogey_unit(other, 2, nullptr, 1);
    }
    s.lowers.refresh();
    for (const lower_entry_t& entry : s.lowers.entries)
        if (entry.object) c.push(s.actors().make_lower_actor(entry.object, 1));
    field_effects_t& fx = s.field_effects;
    if (fx.stop_the_world) {
        field_effects_t* effects = &fx;
        std::weak_ptr<core::core_t> alive = s.self();
        // The record keeps the world stop's holder: the stop ends when the record goes.
        c.push(facade.the_world([effects, alive](std::shared_ptr<void> holder) {
            if (holder && alive.lock() && effects->stop_the_world) effects->stop_the_world->effect = std::move(holder);
        }));
        c.push(facade.effect_camera());
    }
    if (player) c.push(facade.show_player_tp(player->get_tp(), player->tp_cap()));
    if (s.first_placement) {
        s.first_placement = false;
        s.mp_restored = false;
        s.preload_valet_puppets();
        s.show_player_entry(player);
        if (fx.loss) c.push(facade.show_loss(true, 1));
        if (fx.darkness) c.push(facade.darkness(*fx.darkness, 1));
    }
}

} // namespace

bool restore_battle_floor(system_t& s, const hvdl_node_t& record)
{
    if (!record.is_object()) {
        log_printf("battle restore: error: the saved battle is not an object\n");
        return false;
    }
    s.layout_request.reset();
    read_scalar_state(s, record);
    s.floor_state.word = std::uint32_t(data::signed_variable_at(6));
    s.floor_state.serial = data::signed_variable_at(7);
    s.floor_state.level = data::signed_variable_at(18);
    s.floor_state.record = info::find_floorinf(s.floor_state.serial);
    s.reset_floor_counters();
    s.floor_start_pending = std::make_shared<std::int32_t>(0);
    return rebuild_floor(s, record[battle_keys().stratum]);
}

void restore_battle_objects(system_t& s, const hvdl_node_t& record)
{
    const battle_keys_t& k = battle_keys();
    const std::set<std::int32_t> marked = Interface::marked_ids().restore_marks(s.interface.get(), record);
    restore_radar(s, record[k.radar]);

    restore_t r{s, {}, {}};
    each_object(record[k.units], [&](const hvdl_node_t& e) { restore_unit_entry(r, e); });
    s.party().add_all_to_chain(r.valets);
    each_object(record[k.lowers], [&](const hvdl_node_t& e) { restore_floor_object_entry(r, e); });

    for (const auto& [id, u] : s.units)
        if (u) unit::relink_unit(*u, r.maps, s.units);
    s.lowers.refresh();
    for (const lower_entry_t& entry : s.lowers.entries)
        if (entry.object) entry.object->relink(r.maps);

    s.kept_ids = std::make_unique<std::set<std::int32_t>>();
    for (const std::int32_t saved : marked)
        if (const std::int32_t id = r.maps.new_id(saved)) s.kept_ids->insert(id);
    if (s.saved_state.saved_id_queue)
        for (std::int32_t& id : *s.saved_state.saved_id_queue)
            id = r.maps.new_id(id);

    restore_presentation(s);
    // The miasma comes back at its stage without repeating its log lines.
    s.turn_limit().restore_turn_limit();
    // The floor ends its set-up as after a fresh load.
    s.on_initialized_floor();
}

bool restore_battle_state(system_t& s, const hvdl_node_t& record)
{
    if (!restore_battle_floor(s, record)) return false;
    restore_battle_objects(s, record);
    return true;
}

bool has_restore()
{
    return !data::kept_battle_snapshot().empty();
}

bool btl_restore_data()
{
    std::vector<std::uint8_t> bytes = std::move(data::kept_battle_snapshot());
    data::kept_battle_snapshot().clear();
    if (bytes.empty()) return false;
    btl_initialize(false, false);
    const auto battle = current_battle();
    if (!battle) {
        btl_release();
        return false;
    }
    const hvdl_result_t parsed = hvdl_deserialize(std::move(bytes));
    if (!parsed.ok() || !parsed.root.is_object()) {
        log_printf("battle restore: error: the saved battle cannot be read (cut short or damaged); it is not "
                   "restored\n");
        btl_release();
        return false;
    }
    if (!restore_battle_state(*battle, parsed.root)) {
        btl_release();
        return false;
    }
    return true;
}

} // namespace halvex::battle
