#include "script/functions/function_index.h"

#include "base/log.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/user_types.h"

#include <array>
#include <cstring>
#include <lua.hpp>
#include <set>
#include <string>
#include <tolua++.h>

namespace halvex::script {
namespace {

using r = result_kind;

script_function_t first_block[] = {
    {"GetVar", "s", r::number},
    {"GetVarF", "s", r::number},
    {"_GetVarB1st", "s", r::number},
    {"_GetVarB2nd", "s", r::number},
    {"SetVar", "si", r::none},
    {"SetVarF", "sd", r::none},
    {"_SetVarB", "sii", r::none},
    {"HasVar", "s", r::boolean},
    {"EraseVar", "s", r::none},
    {"InitGlobalVar", "", r::none},
    {"GetGlobalVar", "s", r::number},
    {"SetGlobalVar", "si", r::none},
    {"HasGlobalVar", "s", r::boolean},
    {"_AddMemoryVerName", "s", r::none},
    {"_RedefinitionMemoryVar", "s", r::none},
    {"_include", "s", r::boolean},
    {"_text", "s", r::true_},
    {"_font", "fibbbsiii", r::none},
    {"_frame", "ssb", r::none},
    {"_name", "s", r::none},
    {"_page", "idb", r::none},
    {"_setbgcolor", "iii", r::none},
    {"_effect", "iddiiiisdi", r::none},
    {"_l2d_layer", "ssd", r::none},
    {"_l2d_stand", "sidd", r::none},
    {"_l2d_motion", "ssd", r::none},
    {"_l2d_motion_memo", "ss", r::text},
    {"_l2d_express", "ss", r::none},
    {"_l2d_speed", "ds", r::none},
    {"_l2d_eyes", "bs", r::none},
    {"_l2d_touch", "ssss", r::none},
    {"_l2d_free", "dsss", r::none},
    {"_l2d_lipsync", "bs", r::none},
    {"_layer", "ssiiiiidd", r::none},
    {"_skip", "d", r::none},
    {"_wait", "sdb", r::number},
    {"_strict_wait", "db", r::none},
    {"_patch", "ssii", r::none},
    {"_sprite", "ssddsb", r::none},
    {"_rename", "ss", r::none},
    {"_block_thumbnail", "sb", r::none},
    {"_trans", "ssd", r::none},
    {"_stand", "sddd", r::none},
    {"_capture", "ssidd", r::none},
    {"_clear", "s", r::none},
    {"_priority", "si", r::none},
    {"_haslink", "s", r::boolean},
    {"_clearlink", "", r::none},
    {"_setlink", "sisssss", r::none},
    {"_startlink", "bss", r::none},
    {"_face", "s", r::none},
    {"_playmusic", "iui", r::none},
    {"_stopmusic", "", r::none},
    {"_playsound", "ssiu", r::none},
    {"_stopsound", "s", r::none},
    {"_fadesound", "sid", r::none},
    {"_volume", "id", r::none},
    {"_getregistry", "s", r::number},
    {"_setregistry", "si", r::none},
    {"_random", "ii", r::number},
    {"_frandom", "ff", r::number},
    {"_clearlot", "", r::none},
    {"_setlot", "ii", r::none},
    {"_totallot", "", r::number},
    {"_getlot", "", r::number},
    {"_playvoice", "sb", r::boolean},
    {"_stopvoice", "", r::none},
    {"_getvoicetime", "s", r::number},
    {"_is_onceplayvoice", "s", r::boolean},
    {"_getvoicevolume", "s", r::number},
    {"_fadevoice", "id", r::none},
    {"_backvoice", "ibbsisisisisisisisisisi", r::none},
    {"_stopbackvoice", "i", r::none},
    {"_select", "ibissssssssssssssss", r::none},
    {"_param", "sis", r::none},
    {"_branch", "issssssssssssssss", r::none},
    {"_save", "ssb", r::none},
    {"_saved_label", "", r::const_ref},
    {"_abort_save_point", "", r::none},
    {"_curtain", "bd", r::none},
    {"_playmovie", "s", r::boolean},
    {"_waitmovie", "", r::boolean},
    {"_stopmovie", "", r::none},
    {"_is_exist_label", "ss", r::boolean},
    {"_is_exist", "si", r::boolean},
    {"_request_snapshot_for_save", "b", r::none},
    {"_snapshot_for_save", "b", r::none},
    {"_ClientWidth", "", r::number},
    {"_ClientHeight", "", r::number},
    {"_ClientWidthBase", "", r::number},
    {"_ClientHeightBase", "", r::number},
    {"_VisualWidth", "", r::number},
    {"_VisualHeight", "", r::number},
    {"_GetVersion", "", r::number},
    {"_GetLoginParam", "s", r::text_or_nil},
    {"_IsEffectSkip", "", r::boolean},
    {"_IsHSceneSkip", "", r::boolean},
    {"_IsFullScreen", "", r::boolean},
    {"_ResetSystemFlag", "i", r::none},
    {"_SetSystemFlag", "ib", r::boolean},
    {"_GetSystemFlag", "i", r::boolean},
    {"_SetMemory", "s", r::none},
    {"_InitVar", "b", r::none},
    {"_QuitGame", "b", r::none},
    {"_FromStartScript", "", r::none},
    {"_SaveMenu", "b", r::boolean},
    {"_LoadMenu", "", r::boolean},
    {"_ImportMenu", "", r::boolean},
    {"_ExportMenu", "", r::boolean},
    {"_SetImportSource", "ssiu", r::none},
    {"_ApplyImportData", "", r::boolean},
    {"_ResetImportData", "", r::none},
    {"_IsAvailableImport", "", r::boolean},
    {"_IsAvailableExport", "", r::boolean},
    {"_SaveGameFile", "ii", r::none},
    {"_LoadGameFile", "ii", r::none},
    {"_LoadGameData", "ib", r::none},
    {"_OpenConfig", "", r::none},
    {"_ChangeScreen", "", r::none},
    {"_RecordLog", "ssss", r::none},
    {"_Message", "sbd", r::none},
    {"_SetEnterCursor", "bbb", r::none},
    {"_GetTextFontSizeBase", "", r::number},
    {"_GetTextHeightBase", "", r::number},
    {"_GetTextFontSize", "", r::number},
    {"_GetTextHeight", "", r::number},
    {"_SetTextDrawTime", "d", r::none},
    {"_SetTextDrawPoint", "ii", r::none},
    {"_SetTextColumn", "i", r::none},
    {"_GetTextColumn", "", r::number},
    {"_GetMsgLength", "s", r::number},
    {"_SetMenuPos", "dd", r::none},
    {"_SetMenuColor", "iiii", r::none},
    {"_SetMenuDefaultFrame", "s", r::none},
    {"_SetCancelLabel", "s", r::none},
    {"_GetCancelLabel", "", r::text_or_nil},
    {"_IsCancelInput", "", r::boolean},
    {"_DispDebugMsg", "s", r::none},
    {"GetTimer", "", r::number},
};

script_function_t second_block[] = {
    {"_LoadUserIcon", "siii", r::bool_box},
    {"_ReleaseUserIcon", "", r::none},
    {"_GetUserIconPath", "", r::text},
    {"_GetUserIconInfo", "", r::icon_info},
    {"LoadTitleScranbleData", "s", r::boolean},
    {"LoadTitleNameData", "s", r::boolean},
    {"LoadTitleBalloonData", "s", r::boolean},
    {"LoadTitlePageData", "s", r::boolean},
    {"LoadTitleFlagData", "i", r::boolean},
    {"ExitTitle", "", r::none},
    {"InitTitle", "", r::none},
    {"_ExecTitle", "", r::none},
    {"CaptureTitle", "", r::none},
    {"InitMouse", "", r::none},
    {"ActiveMouse", "", r::none},
    {"BeginAddTitleItem", "", r::none},
    {"EndAddTitleItem", "", r::none},
    {"_AddTitleItem", "sis", r::boolean},
    {"CaptureVisual", "d", r::none},
    {"_CallVisual", "isss", r::none},
    {"_MeMenu", "issssssss", r::none},
    {"_MeCall", "is", r::none},
    {"GetSave99Flag", "i", r::number},
    {"SetSave99Flag", "ii", r::none},
    {"CheckFlag", "s", r::boolean},
    {"SetFullCompFlag", "b", r::boolean},
    {"CheckFullCompFlag", "", r::boolean},
    {"SetTitleMode", "i", r::none},
    {"SetTitlePageMax", "i", r::none},
    {"SetTitlePage", "i", r::none},
    {"BackTitlePage", "", r::none},
    {"NextTitlePage", "", r::none},
    {"GetTitleMode", "", r::number},
    {"GetTitlePage", "", r::number},
    {"InterruptSkip", "", r::none},
    {"_SceneIsActive", "", r::boolean},
    {"_SceneIsVisible", "", r::boolean},
    {"_SceneSetActive", "b", r::none},
    {"_SceneSetVisible", "b", r::none},
    {"_SceneRelease", "", r::none},
    {"_SceneExec", "b", r::none},
    {"_SceneSetInfo", "iddds", r::none},
    {"_SceneSetArea", "ddd", r::none},
    {"_SceneSetCamera", "dddd", r::none},
    {"_SceneSetFov", "d", r::none},
    {"_BeginStaffroll", "sb", r::boolean},
    {"CheckTypeName", "s", r::boolean},
    {"IsDebug", "", r::boolean},
    {"IsLeague", "", r::boolean},
    {"IsLogin", "", r::boolean},
    {"_RequestGameServer", "ss", r::text},
    {"_EncodeBase64", "sb", r::text},
    {"_UrlEncode", "s", r::text},
    {"_ShowWebSite", "is", r::none},
    {"_QueryName", "i", r::text},
    {"CheckUpdate", "", r::boolean},
    {"set_btlskipmode_id", "d", r::none},
    {"get_btlskipmode_id", "", r::number},
    {"get_btlskipmode_text", "d", r::text},
    {"IsSkipBattle", "", r::boolean},
    {"IsSkipTrain", "", r::boolean},
    {"IsEntryRanking", "", r::boolean},
    {"_GetDorwent", "", r::number},
    {"_GetVellory", "", r::number},
};

script_function_t effect_test_block[] = {
    {"EFFTEST_SetEnable", "b", r::none},  {"EFFTEST_Release", "", r::none},
    {"EFFTEST_Create", "ss", r::boolean}, {"_EFFTEST_AddObject", "sddddddddd", r::boolean},
    {"EFFTEST_Capture", "", r::none},     {"EFFTEST_Begin", "", r::boolean},
};

arg_kind kind_of(char letter)
{
    switch (letter) {
    case 'i': return arg_kind::as_int;
    case 'u': return arg_kind::as_unsigned;
    case 'f': return arg_kind::as_float;
    case 'd': return arg_kind::as_double;
    case 's': return arg_kind::text;
    default: return arg_kind::boolean;
    }
}

void push_neutral(lua_State* L, result_kind result)
{
    switch (result) {
    case r::none: return;
    case r::number: lua_pushnumber(L, 0); return;
    case r::boolean: lua_pushboolean(L, 0); return;
    case r::true_: lua_pushboolean(L, 1); return;
    case r::text: lua_pushstring(L, ""); return;
    case r::text_or_nil: lua_pushnil(L); return;
    case r::const_ref: push_const_ref(L, ""); return;
    case r::bool_box: push_bool_box(L, 0); return;
    case r::icon_info: push_icon_info(L, {}); return;
    }
}

int result_count(result_kind result)
{
    return result == r::none ? 0 : 1;
}

int unbuilt_function(lua_State* L)
{
    const auto& entry = *static_cast<const script_function_t*>(lua_touserdata(L, lua_upvalueindex(1)));
    check_entry_arguments(L, entry);
    static std::set<std::string> logged;
    if (logged.insert(entry.name).second) log_printf("script: %s is not available yet\r\n", entry.name);
    push_neutral(L, entry.result);
    return result_count(entry.result);
}

void register_block(lua_State* L, std::span<script_function_t> block)
{
    for (auto& entry : block) {
        if (entry.run) {
            tolua_function(L, entry.name, entry.run);
            continue;
        }
        // A family registered before this one has the real function: keep it.
        lua_pushstring(L, entry.name);
        lua_rawget(L, LUA_GLOBALSINDEX);
        const bool taken = !lua_isnil(L, -1);
        lua_pop(L, 1);
        if (taken) continue;
        lua_pushstring(L, entry.name);
        lua_pushlightuserdata(L, &entry);
        lua_pushcclosure(L, unbuilt_function, 1);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

} // namespace

std::span<script_function_t> script_function_block(index_block block)
{
    switch (block) {
    case index_block::first: return first_block;
    case index_block::second: return second_block;
    case index_block::effect_test: return effect_test_block;
    }
    return {};
}

script_function_t* find_script_function(const char* name)
{
    for (auto block : {index_block::first, index_block::second, index_block::effect_test})
        for (auto& entry : script_function_block(block))
            if (name && std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

bool set_script_function(const char* name, script_cfunction_t run)
{
    script_function_t* entry = find_script_function(name);
    if (!entry) {
        log_printf("script: %s is not an indexed script function\r\n", name ? name : "");
        return false;
    }
    entry->run = run;
    return true;
}

void check_entry_arguments(lua_State* L, const script_function_t& entry)
{
    std::array<arg_kind, 40> kinds{};
    std::size_t count = 0;
    for (const char* k = entry.kinds; *k && count < kinds.size(); ++k)
        kinds[count++] = kind_of(*k);
    check_arguments(L, entry.name, kinds.data(), count);
}

void register_script_functions(lua_State* L)
{
    declare_user_types(L);
    register_block(L, first_block);
    register_icon_class(L);
    register_block(L, second_block);
    register_constants(L);
    register_block(L, effect_test_block);
    register_quiet_nan(L);
}

} // namespace halvex::script
