#include "battle/script/floor_functions.h"

#include "app/hooks.h"
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/data/youkon.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/keycfg/skip_key.h"
#include "battle/main/main_state.h"
#include "battle/script/run_functions.h"
#include "battle/script/run_play_functions.h"
#include "battle/system/floor_events.h"
#include "battle/system/floor_load.h"
#include "battle/system/presentation.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "script/bindings/tolua_bindings.h"
#include "script/variables/script_variables.h"

#include <lua.hpp>
#include <string>
#include <tolua++.h>

namespace halvex::battle {

namespace {

using script::arg_kind;
using script::check_arguments;

constexpr arg_kind I = arg_kind::as_int, B = arg_kind::boolean, S = arg_kind::text;

int push(lua_State* L, std::int32_t v)
{
    return script::push_number(L, v);
}

int init_floor(lua_State* L)
{
    check_arguments(L, "_BTL_InitFloor", {I, I, I, B});
    return push(L, btl_init_floor(script::arg_int(L, 1), script::arg_int(L, 2), script::arg_int(L, 3),
                                  script::arg_boolean(L, 4)));
}

int next_floor(lua_State* L)
{
    // The fourth flag is required and has no effect.
    check_arguments(L, "_BTL_NextFloor", {B, B, B, B});
    return script::push_boolean(
        L, btl_next_floor(script::arg_boolean(L, 1), script::arg_boolean(L, 2), script::arg_boolean(L, 3)));
}

int get_stage_id(lua_State* L)
{
    check_arguments(L, "_BTL_GetStageID", {I});
    const auto* r = info::find_floorinf_any(script::arg_int(L, 1));
    return push(L, r ? floor_record_view_t::dungeon(*r) : 0);
}

int get_floor_no(lua_State* L)
{
    check_arguments(L, "_BTL_GetFloorNo", {I});
    const auto* r = info::find_floorinf(script::arg_int(L, 1));
    return push(L, r ? std::int32_t(floor_record_view_t::word(*r) & 0xFFFFu) : 0);
}

int get_floor_level(lua_State* L)
{
    check_arguments(L, "_BTL_GetFloorLevel", {I});
    const auto* r = info::find_floorinf(script::arg_int(L, 1));
    return push(L, r ? floor_record_view_t::level(*r) : 0);
}

int get_floor_name(lua_State* L)
{
    check_arguments(L, "_BTL_GetFloorName", {I});
    lua_pushstring(L, floor_name(script::arg_int(L, 1)));
    return 1;
}

int get_floor_name_ex(lua_State* L)
{
    check_arguments(L, "_BTL_GetFloorNameEx", {I});
    lua_pushstring(L, floor_name_ex(script::arg_int(L, 1)));
    return 1;
}

int get_terrain(lua_State* L)
{
    check_arguments(L, "_BTL_GetTerrain", {I});
    const auto* r = info::find_floorinf(script::arg_int(L, 1));
    if (!r) return push(L, 0);
    const std::int32_t dungeon = floor_record_view_t::dungeon(*r);
    if (!(std::uint32_t(dungeon) & 0xF00000u)) return push(L, dungeon);
    const auto terrain = terrain_at(*r);
    return push(L, terrain ? terrain->id : dungeon);
}

int find_entry_floor(lua_State* L)
{
    check_arguments(L, "BTL_FindEntryFloorSerial", {I});
    return push(L, find_entry_floor_serial(script::arg_int(L, 1)));
}

int find_boss_floor(lua_State* L)
{
    check_arguments(L, "BTL_FindBossFloorSerial", {I});
    const info::floorinf_t* r = info::find_floorinf_any(script::arg_int(L, 1));
    if (!r) return push(L, 0);
    const std::int32_t dungeon = floor_record_view_t::dungeon(*r);
    auto& table = info::floor_table();
    for (; r != table.end() && floor_record_view_t::dungeon(*r) == dungeon; ++r)
        if (floor_type_of(floor_record_view_t::word(*r)) == type_boss) return push(L, r->key());
    return push(L, 0);
}

int drop_inf_name(lua_State* L)
{
    check_arguments(L, "BTL_GetDropInfName", {});
    const auto& mode = data::game_mode();
    const char* mode_part = "droppedinf_nml_dungeon_t";
    if (mode.mode == 1 && mode.maze_rank == 1) mode_part = "droppedinf_kaeraz1_t";
    if (mode.mode == 1 && (mode.maze_rank == 2 || mode.maze_rank == 3)) mode_part = "droppedinf_kaeraz2_t";
    if (mode.mode == 3 && mode.maze_rank >= 1 && mode.maze_rank <= 3) mode_part = "droppedinf_kodoku1_t";
    const auto d = static_cast<std::int32_t>(get_script_variable("Difficulty"));
    const char* difficulty_part = d == 0              ? "droppedinf_normal_t"
                                  : d == 1 || d == -1 ? "droppedinf_easy_t"
                                  : d < -1            ? "droppedinf_veryeasy_t"
                                                      : "droppedinf_nightmare_t";
    lua_pushstring(L, (std::string(mode_part) + "+" + difficulty_part).c_str());
    return 1;
}

int accel_hungry(lua_State* L)
{
    check_arguments(L, "BTL_IsAccelHungry", {});
    const auto b = current_battle();
    return script::push_boolean(L, b && (b->floor_weather.flags & 0x04));
}

int snow_floor(lua_State* L)
{
    check_arguments(L, "BTL_IsSnowFloor", {});
    const auto b = current_battle();
    return script::push_boolean(L, b && b->floor_weather.weather == 2);
}

int rain_floor(lua_State* L)
{
    check_arguments(L, "BTL_IsRainFloor", {});
    const auto b = current_battle();
    return script::push_boolean(L, b && b->floor_weather.weather == 1);
}

int sacrifice(lua_State* L)
{
    check_arguments(L, "BTL_IsSacrifice", {});
    return script::push_boolean(L, data::game_records().result.ensure_decoded().flags & 0x200u);
}

int initialize(lua_State* L)
{
    check_arguments(L, "_BTL_Initialize", {B});
    refuse_dungeon_without_tables(L, "_BTL_Initialize");
    const bool fresh = script::arg_boolean(L, 1);
    data::normalize_spoofers();
    return script::push_boolean(L, btl_initialize(fresh, true));
}

int load_stratum(lua_State* L)
{
    check_arguments(L, "_BTL_LoadStratum", {B});
    const auto b = current_battle();
    return script::push_boolean(L, b && b->load_stratum(script::arg_boolean(L, 1)));
}

int load_raw_stratum(lua_State* L)
{
    check_arguments(L, "_BTL_LoadRawStratum", {I, S, B});
    const auto b = current_battle();
    const char* field = script::arg_text(L, 2);
    return script::push_boolean(
        L, b && b->load_raw_stratum(0, script::arg_int(L, 1), field ? field : "", 2, script::arg_boolean(L, 3)));
}

int run(lua_State* L)
{
    check_arguments(L, "_BTL_Run", {});
    if (const auto b = current_battle()) main_state(*b).lets_unplayed_go = true;
    return script::push_boolean(L, btl_run());
}

int release(lua_State* L)
{
    check_arguments(L, "_BTL_Release", {});
    btl_release();
    return 0;
}

} // namespace

void floor_function_family(lua_State* L)
{
    tolua_function(L, "_BTL_InitFloor", init_floor);
    tolua_function(L, "_BTL_NextFloor", next_floor);
    tolua_function(L, "_BTL_GetStageID", get_stage_id);
    tolua_function(L, "_BTL_GetFloorNo", get_floor_no);
    tolua_function(L, "_BTL_GetFloorLevel", get_floor_level);
    tolua_function(L, "_BTL_GetFloorName", get_floor_name);
    tolua_function(L, "_BTL_GetFloorNameEx", get_floor_name_ex);
    tolua_function(L, "_BTL_GetTerrain", get_terrain);
    tolua_function(L, "BTL_FindEntryFloorSerial", find_entry_floor);
    tolua_function(L, "BTL_FindBossFloorSerial", find_boss_floor);
    tolua_function(L, "BTL_GetDropInfName", drop_inf_name);
    tolua_function(L, "BTL_IsAccelHungry", accel_hungry);
    tolua_function(L, "BTL_IsSnowFloor", snow_floor);
    tolua_function(L, "BTL_IsRainFloor", rain_floor);
    tolua_function(L, "BTL_IsSacrifice", sacrifice);
    tolua_function(L, "_BTL_Initialize", initialize);
    tolua_function(L, "_BTL_LoadStratum", load_stratum);
    tolua_function(L, "_BTL_LoadRawStratum", load_raw_stratum);
    tolua_function(L, "_BTL_Run", run);
    tolua_function(L, "_BTL_Release", release);
}

void register_with_script_engine()
{
    script::add_binding_family(floor_function_family);
    install_run_functions();
    data::install_skip_key();
    script::index_family(run_play_functions());
    script::add_binding_family(run_play_family);
    // A floor still running at the program's end goes at the first exit step, while the
    // graphics' registries that its field uses still stand.
    app::add_exit_hook(app::exit_step::safety_quit_clear, [] { battle_process().release(); });
    data::set_reset_hook(data::reset_hook::deviltry_cache, forget_unlocked_skills);
    // A new game hides the operation guide at once and then drops its panels.
    data::set_reset_hook(data::reset_hook::operation_guide_off, [] { Interface::interface_t::set_operation_guide(); });
    data::set_reset_hook(data::reset_hook::operation_guide_drawer, Interface::close_operation_guides);
}

} // namespace halvex::battle
