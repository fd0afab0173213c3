#include "battle/system/queries.h"

#include "base/random.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/party_record.h"
#include "battle/info/record_lookups.h"
#include "battle/system/floor_load.h"
#include "battle/system/floor_text.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/neighbours.h"

#include <cmath>
#include <cstring>

namespace halvex::battle {

namespace {

constexpr std::uint8_t field_wet_bit = 0x08;

const char* interned(const std::string& text)
{
    return hvdl_string_t::intern(text).c_str();
}

} // namespace

floor_weather_t::floor_weather_t(const floor_state_t& state)
{
    if (floor_type_of(state.word) == type_rest || state.mode == 3 || !state.record) return;
    const stratum::fieldinf_t field = *terrain_at(*state.record);
    if (field.flags & field_wet_bit) flags |= 0x02;
    if (state.record->flags99() & info::floorinf_t::no_weather_bit) return;
    const auto attempt = [&](std::uint8_t kind, float p) {
        if (!(p > 0.0f)) return false;
        const std::int32_t met = data::signed_variable_at(36);
        if (!(met & (1 << kind))) {
            data::set_signed_variable(36, met | (1 << kind));
            flags |= 0x01;
            weather = kind;
            return true;
        }
        if (floor_type_of(state.word) == type_boss || p >= 1.0f ||
            p > xorshift32_canonical(data::dungeon_run_record()->edit().seed[4])) {
            weather = kind;
            return true;
        }
        return false;
    };
    if (attempt(2, field.snow_chance()))
        flags |= 0x04;
    else if (attempt(1, field.rain_chance()))
        flags |= 0x02;
}

std::int32_t find_entry_floor_serial(std::int32_t id)
{
    // A floor serial leads to its dungeon, whose first record is the entry; bounded in case a
    // record names a floor as its dungeon.
    for (int guard = 0; guard < 2; ++guard) {
        const info::floorinf_t* rec = info::find_floorinf_any(id);
        if (!rec) return 0;
        if (is_dungeon_id(id)) return rec->key();
        id = floor_record_view_t::dungeon(*rec);
        if (!is_dungeon_id(id)) return 0;
    }
    return 0;
}

std::optional<stratum::fieldinf_t> terrain_at(const info::floorinf_t& record)
{
    return stratum::find_field_record(floor_record_view_t::field_name(record).c_str());
}

const char* floor_name(std::int32_t serial)
{
    const info::floorinf_t* rec = info::find_floorinf(serial);
    if (!rec) return "";
    const bt_text_t name = bt_text_get(1, floor_record_view_t::dungeon(*rec));
    if (name.empty()) return "";
    const std::uint32_t type_flags = floor_record_view_t::word(*rec) >> 16;
    const bool last = (type_flags & 0x100) && !(type_flags & 0x4000);
    return interned(floor_name_of(name.str(), last, bt_text_get(0, 183).str()));
}

const char* floor_name_ex(std::int32_t serial)
{
    const info::floorinf_t* rec = info::find_floorinf(serial);
    if (!rec) return "";
    const bt_text_t name = bt_text_get(1, floor_record_view_t::dungeon(*rec));
    if (name.empty()) return "";
    const std::uint32_t w = static_cast<std::uint32_t>(data::signed_variable_at(6));
    const bt_text_t format = bt_text_get(0, 179 + std::int32_t(floor_type_of(w)));
    return interned(floor_name_ex_of(name.str(), format.str(), std::int32_t(w & 0xFFFFu)));
}

std::int32_t opposite_dir(std::int32_t x, std::int32_t z, std::int32_t info_id)
{
    const auto battle = current_battle();
    const auto player = battle ? battle->player_unit() : nullptr;
    if (!player) return 4;
    const info::unitinf_t* info = info_table_find(info_id);
    const std::int32_t size = info ? unit::race_view_t::footprint(info) : 0;
    const auto area = player->area();
    return opposite_dir_to(x, z, size, {area[0], area[1], area[2], area[3]});
}

void set_visible(bool visible)
{
    if (auto* body = battle_process().body) body->visible = visible ? 1 : 0;
}

void set_active(bool active, bool keep_drawn)
{
    auto* body = battle_process().body;
    if (!body) return;
    if (active) {
        body->activity_state = 1;
        body->suspended = false;
        body->active = 1;
    } else if (keep_drawn) {
        body->activity_state = -1;
        body->suspended = true;
        body->active = 1;
    } else {
        body->activity_state = 0;
        body->suspended = false;
        body->active = 0;
    }
}

player_switch_t set_active_player(std::int32_t id, std::int32_t mode, bool force)
{
    if (id == 0) return {};
    const auto battle = current_battle();
    if (!battle) {
        // Outside a battle (a camp over the scenario) the listeners still hear the switch.
        data::set_signed_variable(data::active_player, id);
        data::notify_active_player_switch(id);
        return {nullptr, true};
    }
    if (!force) {
        // The switch waits for a main loop that is not busy (the camp, which may switch too,
        // asks with force).
        const auto loop = battle->main.lock();
        if (!loop || loop->is_busy()) return {};
    }
    player_switch_t result;
    if (const auto player = battle->get_player_unit()) {
        const auto area = player->area();
        const auto installed = battle->install_player_unit(id, {area[0], area[1]}, player->dir, mode);
        if (!installed.node) return {};
        auto_checkpoint(true, true, false);
        result = {installed.node, true};
    } else {
        const auto placed = battle->set_player(id, {-1, -1}, 4);
        result = {placed.node, placed.ok};
    }
    if (result.ok) data::notify_active_player_switch(id);
    return result;
}

next_player_t next_active_player(std::int32_t mode)
{
    const data::id_set_t& players = data::game_records().exist.ensure_decoded();
    if (players.empty()) return {};
    const std::int32_t current = data::signed_variable_at(data::active_player);
    auto it = players.find(current);
    it = it == players.end() ? players.begin() : std::next(it);
    if (it == players.end()) it = players.begin();
    const std::int32_t next = *it;
    if (next == current) return {};
    const player_switch_t switched = set_active_player(next, mode, false);
    if (!switched.ok) return {};
    return {true, next, switched.node};
}

std::int32_t player_info_id()
{
    const auto battle = current_battle();
    const auto player = battle ? battle->player_unit() : nullptr;
    return player && player->race ? player->race->key() : 0;
}

bool system_t::keeps_alive() const
{
    return difficulty && (difficulty->flags() & info::difficultyinf_t::keep_alive_bit);
}

std::shared_ptr<unit::unit_t> system_t::player_unit() const
{
    if (auto cached = player_cache.lock()) return cached;
    for (const auto& [id, u] : units)
        if (u && (u->flags & unit::player_flag)) return u;
    return nullptr;
}

std::shared_ptr<unit::unit_t> system_t::next_in_chain(const unit::unit_t& unit, bool living_only)
{
    return party_.next_in_chain(unit, living_only);
}

std::shared_ptr<unit::unit_t> system_t::previous_in_chain(const unit::unit_t& unit, bool player_alive_only,
                                                          bool member_alive_only, bool use_override)
{
    return party_.previous_in_chain(unit, player_alive_only, member_alive_only, use_override ? last_actor : nullptr);
}

std::shared_ptr<unit::unit_t> system_t::first_in_chain(bool living_only)
{
    return party_.first_in_chain(living_only);
}

unit::unit_chain_t system_t::connected_chain(const unit::unit_t& unit)
{
    return party_.connected_chain(unit);
}

floor_exit_t system_t::floor_exit(const floor_exit_t& def)
{
    floor_exit_t result = def;
    lowers.refresh();
    for (const lower_entry_t& entry : lowers.entries) {
        auto trap = std::dynamic_pointer_cast<unit::ltrap_t>(entry.object);
        if (!trap || !trap->current_race || trap->current_race->sub_kind() != 2) continue;
        const std::uint32_t no = std::uint32_t(trap->no);
        if (no == 0x80000001u) {
            if (std::uint32_t(result.code) == 0x80000002u) continue;
        } else if (no != 0x80000002u && no != 0x80000003u && no != 0x80000005u && no != 0x80000007u) {
            continue;
        }
        result.kind = 4;
        result.code = std::int32_t(no);
        result.trap = trap;
        if (no == 0x80000003u || no == 0x80000005u || no == 0x80000007u) break;
    }
    return result;
}

} // namespace halvex::battle
