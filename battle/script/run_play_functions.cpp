// The script functions of a running floor: the battle process's visibility and activity, the
// win event, floor questions, popups, camera looks, puppet preloads, the operation guide, the
// names of input keys, and the stubs of the rescue, run-modifier and debug-camera groups.
#include "battle/script/run_play_functions.h"

#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/floor/kotodama.h"
#include "battle/info/tables.h"
#include "battle/keycfg/keycfg.h"
#include "battle/script/script_results.h"
#include "battle/system/presentation.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "script/bindings/tolua_bindings.h"

#include <cmath>
#include <initializer_list>
#include <lua.hpp>
#include <string>
#include <tolua++.h>

namespace halvex::battle {

// Named, so that a unity build does not mix these helpers with the floor functions'.
namespace run_play {
namespace {

using namespace data::script_results;
using script::arg_boolean;
using script::arg_float;
using script::arg_int;
using script::check_arguments;

constexpr auto S = script::arg_kind::text;
// Single-precision pi / 180.
constexpr float degree = 0.017453292f;

int is_visible(lua_State* L)
{
    check_arguments(L, "BTL_IsVisible", {});
    const auto* body = current_battle() ? battle_process().body : nullptr;
    return push_bool(L, body && body->visible);
}

int set_visible_function(lua_State* L)
{
    check_arguments(L, "BTL_SetVisible", {B});
    set_visible(arg_boolean(L, 1));
    return 0;
}

int is_active(lua_State* L)
{
    check_arguments(L, "BTL_IsActive", {});
    const auto* body = current_battle() ? battle_process().body : nullptr;
    return push_bool(L, body && body->activity_state == 1);
}

int set_active_function(lua_State* L)
{
    check_arguments(L, "_BTL_SetActive", {B, B});
    set_active(arg_boolean(L, 1), arg_boolean(L, 2));
    return 0;
}

int reserve_win_event(lua_State* L)
{
    check_arguments(L, "_BTL_ReserveWinEvent", {});
    const auto battle = current_battle();
    if (battle) battle->win_event_state = 2;
    return push_bool(L, battle != nullptr);
}

int is_stop_the_world(lua_State* L)
{
    check_arguments(L, "BTL_IsStopTheWorld", {});
    const auto battle = current_battle();
    return push_bool(L, battle && battle->field_effects.stop_the_world);
}

int get_enemy_count(lua_State* L)
{
    check_arguments(L, "BTL_GetEnemyCount", {});
    std::int32_t count = 0;
    if (const auto battle = current_battle())
        for (const auto& [id, u] : battle->units)
            if (u && u->counts_as_enemy()) ++count;
    return push(L, count);
}

int store_music_no(lua_State* L)
{
    check_arguments(L, "_BTL_StoreMusicNo", {I});
    if (current_battle()) data::dungeon_run_record()->edit().music_number = arg_int(L, 1);
    return 0;
}

// The popups stand over the player's cell.
stratum::grid_point_t player_cell(const battle::unit::unit_t& player)
{
    const auto area = player.area();
    return {area[0], area[1]};
}

int popup_kotodama(lua_State* L)
{
    check_arguments(L, "_BTL_PopupKotodama", {I, I, B});
    const std::int32_t number = arg_int(L, 1), kind = arg_int(L, 2);
    const auto battle = current_battle();
    if (kind == 0 || !battle) return 0;
    const std::uint32_t id = make_kotodama_id(std::uint32_t(number), kind);
    // The popup stands over the player.
    if (const auto player = battle->player_unit())
        battle->awards().popup_kotodama(id, arg_boolean(L, 3), player_cell(*player));
    return 0;
}

int popup_youkon(lua_State* L)
{
    check_arguments(L, "_BTL_PopupYoukon", {I, B});
    const std::int32_t amount = arg_int(L, 1);
    const auto battle = current_battle();
    if (amount <= 0 || !battle) return 0;
    if (const auto player = battle->player_unit())
        battle->awards().popup_youkon(amount, arg_boolean(L, 2), player_cell(*player));
    return 0;
}

int look_player(lua_State* L)
{
    check_arguments(L, "_BTL_LookPlayer", {F});
    const auto battle = current_battle();
    return push_bool(L, battle && battle->look_player(arg_float(L, 1)));
}

int look_boss(lua_State* L)
{
    check_arguments(L, "_BTL_LookBoss", {I, F, F, F, F, F, F, F, F, F});
    const std::int32_t mode = arg_int(L, 1);
    float a[11] = {};
    for (int i = 2; i <= 10; ++i)
        a[i] = arg_float(L, i);
    for (const int i : {5, 6, 8})
        if (!std::isnan(a[i])) a[i] *= degree;
    const auto battle = current_battle();
    if (!battle) return push_bool(L, false);
    return push_bool(L, battle->look_boss(mode, {.x = a[2],
                                                 .y = a[3],
                                                 .z = a[4],
                                                 .first_angle = a[5],
                                                 .second_angle = a[6],
                                                 .distance = a[7],
                                                 .fov = a[8],
                                                 .light = a[9],
                                                 .duration = a[10]}));
}

int preload(lua_State* L)
{
    check_arguments(L, "BTL_PreLoad", {I});
    const std::int32_t race = arg_int(L, 1);
    const auto battle = current_battle();
    if (!battle) return 0;
    if (const info::unitinf_t* info = info_table_find(race))
        battle->interface->current_container.push(battle->interface->preload_puppet(puppet_of(info)));
    return 0;
}

int is_operation_guide(lua_State* L)
{
    check_arguments(L, "BTL_IsOperationGuide", {});
    return push_bool(L, Interface::is_operation_guide());
}

int set_operation_guide(lua_State* L)
{
    check_arguments(L, "_BTL_SetOperationGuide", {B, F, D});
    Interface::set_operation_guide(arg_boolean(L, 1), arg_float(L, 2), script::arg_double(L, 3));
    return 0;
}

int get_input_key_text(lua_State* L)
{
    check_arguments(L, "_BTL_GetInputKeyText", {I, I, B, B});
    const std::int32_t key = arg_int(L, 1), device = arg_int(L, 2);
    const bool keys_only = arg_boolean(L, 3), first_only = arg_boolean(L, 4);
    std::string text;
    if (key >= 1000) {
        // Commands of the operation guide: the keys-only flag picks mode 0 over 2; from 2000
        // on always mode 2 with every binding.
        const std::int32_t command = key < 2000 ? key - 603 : key - 1603;
        const std::int32_t mode = key < 2000 && keys_only ? 0 : 2;
        text = Interface::input_guide_text(command, device, mode, key < 2000 && first_only);
    } else {
        // Commands of the key configuration: its keyboard is device 1, its pad device 2.
        const int config_device = device == 2 ? 1 : device == 3 ? 2 : -1;
        text = data::key_name_text_all(data::key_config(), config_device, key).str();
    }
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int added_summons(lua_State* L)
{
    check_arguments(L, "BTL_AddedSummons", {});
    if (const auto battle = current_battle()) battle->added_summons();
    return 0;
}

int collect_rescue(lua_State* L)
{
    check_arguments(L, "BTL_CollectRescue", {});
    data::inventory_t& delivery = data::game_records().delivery.edit();
    delivery.items.clear();
    delivery.limit = -1;
    return push_bool(L, false);
}

// The stubs check their arguments and answer a neutral value.
int stub(lua_State* L, const char* name, std::initializer_list<script::arg_kind> kinds, int results)
{
    check_arguments(L, name, kinds);
    return results;
}
int stub_zero(lua_State* L, const char* name, std::initializer_list<script::arg_kind> kinds = {})
{
    stub(L, name, kinds, 0);
    return push(L, 0);
}
int stub_false(lua_State* L, const char* name, std::initializer_list<script::arg_kind> kinds = {})
{
    stub(L, name, kinds, 0);
    return push_bool(L, false);
}

int request_game_server(lua_State* L)
{
    stub(L, "RequestGameServer", {S, S}, 0);
    lua_pushstring(L, "");
    return 1;
}

constexpr script::indexed_function_t functions[] = {
    {"BTL_IsVisible", is_visible},
    {"BTL_SetVisible", set_visible_function},
    {"BTL_IsActive", is_active},
    {"_BTL_SetActive", set_active_function},
    {"_BTL_ReserveWinEvent", reserve_win_event},
    {"BTL_IsStopTheWorld", is_stop_the_world},
    {"BTL_GetEnemyCount", get_enemy_count},
    {"_BTL_StoreMusicNo", store_music_no},
    {"_BTL_PopupKotodama", popup_kotodama},
    {"_BTL_PopupYoukon", popup_youkon},
    {"_BTL_LookPlayer", look_player},
    {"_BTL_LookBoss", look_boss},
    {"BTL_PreLoad", preload},
    {"BTL_IsOperationGuide", is_operation_guide},
    {"_BTL_SetOperationGuide", set_operation_guide},
    {"_BTL_GetInputKeyText", get_input_key_text},
    {"BTL_AddedSummons", added_summons},
    {"BTL_GetCurseRate", [](lua_State* L) { return stub_zero(L, "BTL_GetCurseRate"); }},
    {"BTL_SetCurseRate", [](lua_State* L) { return stub(L, "BTL_SetCurseRate", {D}, 0); }},
    {"BTL_GetMutantRate", [](lua_State* L) { return stub_zero(L, "BTL_GetMutantRate"); }},
    {"BTL_SetMutantRate", [](lua_State* L) { return stub(L, "BTL_SetMutantRate", {D}, 0); }},
    {"BTL_GetMutantLevel", [](lua_State* L) { return stub_zero(L, "BTL_GetMutantLevel"); }},
    {"BTL_SetMutantLevel", [](lua_State* L) { return stub(L, "BTL_SetMutantLevel", {D}, 0); }},
    {"BTL_GetDebugCameraAtX", [](lua_State* L) { return stub_zero(L, "BTL_GetDebugCameraAtX"); }},
    {"BTL_GetDebugCameraAtY", [](lua_State* L) { return stub_zero(L, "BTL_GetDebugCameraAtY"); }},
    {"BTL_GetDebugCameraAtZ", [](lua_State* L) { return stub_zero(L, "BTL_GetDebugCameraAtZ"); }},
    {"BTL_SetDebugCameraAt",
     [](lua_State* L) {
         return stub(L, "BTL_SetDebugCameraAt", {D, D, D}, 0);
     }},
    {"BTL_RequestRescue", [](lua_State* L) { return stub_false(L, "BTL_RequestRescue", {D}); }},
    {"BTL_GetRescueID", [](lua_State* L) { return stub_zero(L, "BTL_GetRescueID"); }},
    {"BTL_RescueIDtoEnemyRace", [](lua_State* L) { return stub_zero(L, "BTL_RescueIDtoEnemyRace", {D}); }},
    {"BTL_CanRescue", [](lua_State* L) { return stub_zero(L, "BTL_CanRescue"); }},
    {"BTL_SucceedRescue", [](lua_State* L) { return stub_false(L, "BTL_SucceedRescue", {D}); }},
    {"BTL_IsSucceedRescue", [](lua_State* L) { return stub_false(L, "BTL_IsSucceedRescue"); }},
    {"RequestGameServer", request_game_server},
};

} // namespace
} // namespace run_play

std::span<const script::indexed_function_t> run_play_functions()
{
    return run_play::functions;
}

void run_play_family(lua_State* L)
{
    script::register_indexed_family(L, run_play::functions);
    // Not a name of the index.
    tolua_function(L, "BTL_CollectRescue", run_play::collect_rescue);
}

} // namespace halvex::battle
