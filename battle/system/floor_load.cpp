#include "battle/system/floor_load.h"

#include "base/log.h"
#include "base/lua/lua_helpers.h"
#include "base/random.h"
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/floor/environment.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/system/system.h"
#include "graphics/field/field_set.h"
#include "script/LuaScript/lua_script_host.h"

#include <lua.hpp>

namespace halvex::battle {

namespace {

constexpr std::uint32_t floor_word_var = 6, floor_serial_var = 7, floor_level_var = 18, monster_request_var = 22,
                        forced_next_var = 33;

std::int32_t maze_rank_of(std::int32_t dungeon)
{
    switch (dungeon) {
    case 0x25100008: return 1;
    case 0x25100009: return 2;
    case 0x2510000A: return 3;
    default: return 0;
    }
}

void set_word(std::uint32_t word)
{
    data::set_signed_variable(floor_word_var, static_cast<std::int32_t>(word));
}

} // namespace

const info::floorinf_t* floorinf_upper_bound(std::int32_t key)
{
    auto& table = info::floor_table();
    for (const info::floorinf_t* r = table.begin(); r != table.end(); ++r)
        if (r->key() > key) return r;
    return nullptr;
}

std::int32_t btl_init_floor(std::int32_t id, std::int32_t use_mode, std::int32_t maze_value, bool mode_flag)
{
    std::int32_t dungeon = 0;
    if (is_dungeon_id(id)) {
        dungeon = id;
    } else if (const auto* r = info::find_floorinf_any(id)) {
        dungeon = floor_record_view_t::dungeon(*r);
    }
    std::int32_t mode = 0;
    if (use_mode != 0) mode = dungeon_mode(dungeon);
    data::set_game_mode(mode, 0, maze_value, mode_flag);
    const info::floorinf_t* record = info::find_floorinf_any(id);
    if (!record) {
        log_printf("%s(%d): error: floor not found. %x", __FILE__, __LINE__, static_cast<unsigned>(id));
        return 0;
    }
    if (mode != 0)
        data::set_game_mode(mode, maze_rank_of(floor_record_view_t::dungeon(*record)), maze_value, mode_flag);
    publish_floor_record(*record);
    return floor_record_view_t::dungeon(*record);
}

bool publish_floor_record(const info::floorinf_t& record)
{
    std::uint32_t word = floor_record_view_t::word(record);
    if (floor_type_of(word) == type_boss && !(word & flag_no_rest))
        word = with_floor_type(word, type_rest) | flag_pre_boss;
    if (floor_type_of(word) == type_rest && data::game_mode().maze_rank > 0)
        word = with_floor_type(word, type_boss) & ~std::uint32_t(flag_pre_boss);
    data::set_signed_variable(floor_level_var, floor_record_view_t::level(record));
    data::set_signed_variable(floor_serial_var, floor_record_view_t::serial(record));
    set_word(word);
    if (floor_type_of(word) != type_monster) data::set_signed_variable(monster_request_var, 0);
    return true;
}

bool btl_next_floor(bool skip_boss, bool allow_extra, bool insert_event)
{
    const std::int32_t serial = data::signed_variable_at(floor_serial_var);
    std::uint32_t word = static_cast<std::uint32_t>(data::signed_variable_at(floor_word_var));
    const std::int32_t forced = data::signed_variable_at(forced_next_var);
    data::set_signed_variable(forced_next_var, 0);
    auto& run = data::dungeon_run_record()->edit();
    run.floor_summon_flag = 0;
    run.floor_summon_count = 0;
    if (word == 0) return false;

    const std::uint32_t type = floor_type_of(word);
    if (insert_event) {
        set_word(with_floor_type(word, type_event));
        return true;
    }
    if (allow_extra && type == type_normal) {
        bool monster = data::signed_variable_at(monster_request_var) != 0;
        if (!monster)
            monster = xorshift32_chance(run.seed[4], bt_config_get_real(bt_setting::monster_floor_chance, 0.5));
        if (monster) {
            set_word(with_floor_type(word, type_monster));
            run.extra_floor_serial = serial;
            return true;
        }
    } else if (allow_extra && type == type_boss) {
        data::set_signed_variable(monster_request_var, 0);
        return true;
    }
    if (type == type_rest && !skip_boss) {
        set_word(with_floor_type(word, type_boss) & ~std::uint32_t(flag_pre_boss));
        data::set_signed_variable(monster_request_var, 0);
        return true;
    }
    if (type == type_event) {
        set_word(with_floor_type(word, type_normal));
        data::set_signed_variable(monster_request_var, 0);
        return true;
    }
    const info::floorinf_t* next = floorinf_upper_bound(forced != 0 ? forced - 1 : serial);
    if (!next) return false;
    data::set_signed_variable(monster_request_var, 0);
    return publish_floor_record(*next);
}

bool system_t::load_stratum(bool flag)
{
    // One floor per battle: refuse before anything of the floor state changes, so that a save
    // never describes a floor that was not built.
    if (floor_holder.floor) {
        log_printf("%s(%d): warning: the battle already holds a floor", __FILE__, __LINE__);
        return false;
    }
    floor_state.word = static_cast<std::uint32_t>(data::signed_variable_at(floor_word_var));
    floor_state.serial = data::signed_variable_at(floor_serial_var);
    floor_state.level = data::signed_variable_at(floor_level_var);
    floor_state.record = info::find_floorinf(floor_state.serial);
    floor_weather = floor_weather_t(floor_state);
    reset_floor_counters();
    const info::floorinf_t* r = floor_state.record;
    if (!r) {
        log_printf("%s(%d): error: floor record not found. %d", __FILE__, __LINE__, floor_state.serial);
        return false;
    }
    floor_start_pending = std::make_shared<std::int32_t>(0);
    const std::int16_t first = floor_record_view_t::layout_first(*r), second = floor_record_view_t::layout_second(*r);
    const std::int32_t pair = floor_record_view_t::layout_id(*r);
    const std::string field = floor_record_view_t::field_name(*r);
    switch (floor_type_of(floor_state.word)) {
    case type_monster:
    case type_event: return load_raw_stratum(2, pair, field, 2, flag);
    case type_rest:
        return load_open_floor(bt_config_get_int(bt_setting::rest_floor_width, 5),
                               bt_config_get_int(bt_setting::rest_floor_height, 5), field, 2, flag);
    case type_boss:
        if (second != 0) return load_open_floor(first, second, field, 2, flag);
        return load_raw_stratum(1, pair, field, 2, flag);
    case type_rescue:
        return load_open_floor(bt_config_get_int(bt_setting::rescue_floor_width, 9),
                               bt_config_get_int(bt_setting::rescue_floor_height, 9), field, 2, flag);
    default:
        if ((floor_record_view_t::word(*r) & flag_open) && second != 0)
            return load_open_floor(first, second, field, 2, flag);
        return load_raw_stratum(0, pair, field, 2, flag);
    }
}

bool system_t::load_raw_stratum(int kind, std::int32_t layout_id, const std::string& field_name, int detail, bool flag)
{
    floor_state.width = floor_state.height = 0;
    layout_request = std::make_unique<layout_request_t>(layout_request_t{1, detail, layout_id, field_name});
    const xorshift128_state_t state{seed[0], seed[1], seed[2], seed[3]};
    stratum::floor_size_t size;
    if (!stratum::load_floor(floor_holder, &state, &advancers, &draws, kind, std::uint32_t(layout_id), &size))
        return false;
    floor_state.width = size.width;
    floor_state.height = size.height;
    return load_floor_environment(field_name, detail, flag);
}

bool system_t::load_open_floor(std::int32_t width, std::int32_t height, const std::string& field_name, int detail,
                               bool flag)
{
    floor_state.width = width;
    floor_state.height = height;
    const std::int32_t packed = std::int32_t((std::uint32_t(width) & 0xFFFFu) | (std::uint32_t(height) << 16));
    layout_request = std::make_unique<layout_request_t>(layout_request_t{2, detail, packed, field_name});
    const xorshift128_state_t state{seed[0], seed[1], seed[2], seed[3]};
    if (!floor_holder.create(&state, &advancers, &draws, stratum::fixed_map_builder(width, height))) return false;
    load_floor_environment(field_name, detail, flag);
    return true;
}

bool system_t::load_floor_environment(const std::string& field_name, int detail, bool flag)
{
    (void)flag;
    stratum::floor_t* floor = floor_holder.floor;
    if (floor && !field_name.empty()) {
        const xorshift128_state_t state{seed[0], seed[1], seed[2], seed[3]};
        const std::string path = "field\\" + field_name;
        hook_3d()->build_field([&](core::field_t& made) {
            auto* set = dynamic_cast<graphic::field_set_t*>(&made);
            if (!set) return false;
            stratum::field_container_t work;
            const bool ok = stratum::floor_env_load(*floor, work, &state, detail, path.c_str());
            set->settings = set->base_settings = work.settings;
            set->maps = std::move(work.maps);
            return ok;
        });
        camera_holder.take_defaults();
    }
    draw_mode = floor && (floor->environment_flags & 1u) ? 5 : 1;
    return true;
}

std::int32_t system_t::current_stage_rank()
{
    if (stage_rank_ != 0) return stage_rank_;
    stage_rank_ = 1;
    // Without a floor record the scripts are not asked.
    if (!floor_state.record) return stage_rank_;
    LuaScriptHost* host = script_host();
    lua_State* L = host ? host->state() : nullptr;
    if (!L) return stage_rank_;
    const lua::call_t call(L, "BTL_GetStageRank",
                           static_cast<long long>(floor_record_view_t::dungeon(*floor_state.record)));
    if (call.ok() && call.result_count() >= 1 && lua_type(L, call.base()) == LUA_TNUMBER)
        stage_rank_ = std::max<std::int32_t>(1, static_cast<std::int32_t>(lua_tointeger(L, call.base())));
    return stage_rank_;
}

void system_t::reset_floor_counters()
{
    population_.picks = {};
    // The next draw refills the races from the new floor's record.
    if (population_.races) population_.races->entries.clear();
}

} // namespace halvex::battle
