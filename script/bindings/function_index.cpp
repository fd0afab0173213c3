#include "script/bindings/function_index.h"

#include "base/log.h"
#include "script/bindings/tolua_bindings.h"
#include "script/bindings/user_types.h"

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
    {"_saved_label", "", r::text},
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
    {"EFFTEST_Gallery", "s", r::boolean},
};

// Import, typed data, party, youkon, items, floors and the dungeon run.
script_function_t third_block[] = {
    {"BTL_SalvageImported", "", r::none},
    {"BTL_ApplyImported", "", r::boolean},
    {"BTL_ResetCannotImportItems", "", r::none},
    {"DAT_GetSigned", "u", r::number},
    {"DAT_GetUnsigned", "u", r::number},
    {"DAT_SetSigned", "ui", r::none},
    {"DAT_SetUnsigned", "uu", r::none},
    {"DAT_GetReal", "u", r::number},
    {"DAT_SetReal", "ud", r::none},
    {"DAT_GetString", "u", r::text},
    {"DAT_SetString", "us", r::none},
    {"DAT_IsMazeLike", "", r::boolean},
    {"DAT_GetMazeRank", "", r::number},
    {"DAT_ToName", "i", r::text},
    {"_DAT_GetEquipName", "iibb", r::text},
    {"_BTL_ResetStatus", "b", r::true_},
    {"BTL_ResetItem", "", r::true_},
    {"BTL_ResetGameData", "", r::true_},
    {"BTL_TestLatestValetLevel", "d", r::boolean},
    {"_BTL_TestStatus", "ididddiif", r::none},
    {"_BTL_TestStatus2", "idiiidddd", r::none},
    {"_BTL_TestPoint", "dddd", r::none},
    {"BTL_IsExistPlayer", "d", r::boolean},
    {"BTL_EnterPlayer", "d", r::boolean},
    {"BTL_LeavePlayer", "d", r::boolean},
    {"BTL_GetActivePlayer", "", r::number},
    {"_BTL_SetActivePlayer", "d", r::boolean},
    {"BTL_NextActivePlayer", "", r::number},
    {"BTL_PrevActivePlayer", "", r::number},
    {"BTL_IsPlayerAlive", "", r::boolean},
    {"BTL_IsBossAlive", "", r::boolean},
    {"BTL_GetPlayerLevel", "", r::number},
    {"BTL_GetPlayerBestLevel", "", r::number},
    {"BTL_GetPlayerExp", "", r::number},
    {"BTL_SetPlayerLevel", "i", r::number},
    {"BTL_SetPlayerExp", "i", r::number},
    {"_BTL_SetBogy", "d", r::boolean},
    {"_BTL_IsValetAlive", "d", r::boolean},
    {"BTL_IsValetExist", "d", r::boolean},
    {"BTL_IsValetActive", "d", r::boolean},
    {"BTL_GetValetLevel", "d", r::number},
    {"BTL_GetValetMinLevel", "d", r::number},
    {"_BTL_GetValetMaxLevel", "d", r::number},
    {"BTL_GetValetExp", "d", r::number},
    {"BTL_GetRemainExp", "d", r::number},
    {"BTL_GetTenderExp", "d", r::number},
    {"BTL_GetValetCount", "", r::number},
    {"BTL_SetValetActive", "db", r::boolean},
    {"BTL_SetValetLevel", "ii", r::number},
    {"BTL_SetValetExp", "ii", r::number},
    {"BTL_AddValetExp", "ii", r::number},
    {"BTL_BuildUpValet", "ii", r::number},
    {"BTL_EraseValet", "d", r::boolean},
    {"BTL_ResetActiveValets", "", r::none},
    {"BTL_NormalizeSpoofer", "", r::none},
    {"BTL_OnChangeMP", "i", r::none},
    {"BTL_OnInitializedFloor", "", r::none},
    {"BTL_GetYoukon", "", r::number},
    {"BTL_GetYoukonLimit", "", r::number},
    {"BTL_SetYoukon", "i", r::number},
    {"BTL_AddYoukon", "i", r::number},
    {"_BTL_GetValetYoukon", "ii", r::number},
    {"_BTL_GetValetYoukonLimit", "ii", r::number},
    {"BTL_SetValetYoukon", "iii", r::number},
    {"BTL_AddValetYoukon", "iii", r::number},
    {"BTL_ComputeSetYoukonCost", "iii", r::number},
    {"BTL_ComputeAddYoukonCost", "iii", r::number},
    {"BTL_GetValetYourikiLimit", "", r::number},
    {"BTL_GetValetYouriki", "i", r::number},
    {"BTL_SetValetYouriki", "ii", r::number},
    {"BTL_AddValetYouriki", "ii", r::number},
    {"_BTL_IsActiveYouriki", "i", r::boolean},
    {"BTL_CheckYouriki", "", r::boolean},
    {"BTL_ActivateYouriki", "", r::none},
    {"BTL_InactivateYouriki", "", r::none},
    {"BTL_GetValetYourikiRank", "i", r::number},
    {"BTL_GetValetYourikiRankLimit", "i", r::number},
    {"BTL_GetValetYourikiRankSkill", "ii", r::number},
    {"BTL_SetValetYourikiRank", "ii", r::number},
    {"BTL_AddValetYourikiRank", "ii", r::number},
    {"_BTL_SetShortcut", "iiid", r::boolean},
    {"BTL_IsDemoMode", "", r::boolean},
    {"DAT_HasSelectItem", "", r::boolean},
    {"DAT_UnselectItem", "", r::none},
    {"DAT_GetSelectItemID", "", r::number},
    {"DAT_GetSelectItemGroup", "", r::number},
    {"DAT_GetSelectItemIndex", "", r::number},
    {"_DAT_GetSelectItemShortName", "", r::text},
    {"_DAT_GetSelectItemLongName", "", r::text},
    {"_DAT_GetSelectItemStaticFlags", "i", r::number},
    {"DAT_GetSelectItemFlags", "", r::number},
    {"DAT_GetSelectItemType", "", r::number},
    {"_DAT_GetSelectItemStackInit", "i", r::number},
    {"_DAT_GetSelectItemStackLimit", "i", r::number},
    {"DAT_GetSelectItemStack", "", r::number},
    {"DAT_GetSelectItemRot", "", r::number},
    {"DAT_GetSelectItemLevel", "", r::number},
    {"DAT_GetSelectItemOwner", "", r::number},
    {"_DAT_GetSelectItemAppendsLimit", "i", r::number},
    {"DAT_GetSelectItemAppends", "", r::number},
    {"DAT_SetSelectItemStack", "i", r::boolean},
    {"DAT_SetSelectItemRot", "f", r::boolean},
    {"DAT_SetSelectItemLevel", "i", r::boolean},
    {"DAT_SetSelectItemFlags", "i", r::boolean},
    {"DAT_SetSelectEquopmentAutoLF", "i", r::boolean},
    {"_DAT_MakeItem", "iiii", r::boolean},
    {"DAT_GetItemLimit", "", r::number},
    {"DAT_GetStorageLimit", "", r::number},
    {"DAT_SetItemLimit", "i", r::none},
    {"DAT_SetStorageLimit", "i", r::none},
    {"_DAT_GetItemCount", "i", r::number},
    {"DAT_GetStorageCount", "", r::number},
    {"DAT_GetDeliveryCount", "", r::number},
    {"DAT_SelectItem", "i", r::boolean},
    {"DAT_SelectStorage", "i", r::boolean},
    {"DAT_SelectDelivery", "i", r::boolean},
    {"DAT_HasItem", "i", r::boolean},
    {"DAT_HasStorage", "i", r::boolean},
    {"DAT_HasDelivery", "i", r::boolean},
    {"DAT_FindItem", "", r::boolean},
    {"DAT_FindStorage", "", r::boolean},
    {"DAT_FindDelivery", "", r::boolean},
    {"DAT_CanEraseItem", "", r::number},
    {"DAT_EraseItem", "", r::boolean},
    {"DAT_EraseItem2", "ii", r::boolean},
    {"DAT_CanEquip", "i", r::number},
    {"DAT_Equip", "i", r::boolean},
    {"DAT_CanUnequip", "", r::number},
    {"DAT_Unequip", "", r::boolean},
    {"DAT_CanAddItem", "", r::number},
    {"DAT_CanAddStorage", "", r::number},
    {"DAT_CanAddDelivery", "", r::number},
    {"DAT_AddItem", "", r::boolean},
    {"DAT_AddStorage", "", r::boolean},
    {"DAT_AddDelivery", "", r::boolean},
    {"DAT_CanAllStorage", "i", r::number},
    {"DAT_AllStorage", "i", r::boolean},
    {"DAT_EraseItemDungeon", "", r::none},
    {"DAT_LostItem", "b", r::none},
    {"_BTL_InitFloor", "iiib", r::number},
    {"_BTL_NextFloor", "bbbb", r::boolean},
    {"_BTL_GetStageID", "i", r::number},
    {"_BTL_GetFloorNo", "i", r::number},
    {"_BTL_GetFloorLevel", "i", r::number},
    {"_BTL_GetFloorName", "i", r::text},
    {"_BTL_GetFloorNameEx", "i", r::text},
    {"_BTL_GetTerrain", "i", r::number},
    {"BTL_FindEntryFloorSerial", "i", r::number},
    {"BTL_FindBossFloorSerial", "i", r::number},
    {"BTL_GetDropInfName", "", r::text},
    {"BTL_IsAccelHungry", "", r::boolean},
    {"BTL_IsSnowFloor", "", r::boolean},
    {"BTL_IsRainFloor", "", r::boolean},
    {"BTL_IsSacrifice", "", r::boolean},
    {"_BTL_Initialize", "b", r::boolean},
    {"BTL_Initialized", "", r::none},
    {"BTL_HasRestore", "", r::boolean},
    {"BTL_RestoreData", "", r::boolean},
    {"_BTL_LoadStratum", "b", r::boolean},
    {"_BTL_LoadRawStratum", "isb", r::boolean},
    {"BTL_GetRoomSizeX", "", r::number},
    {"BTL_GetRoomSizeZ", "", r::number},
    {"_Btl_GetOppositeDir", "iii", r::number},
    {"BTL_IsStayEnemy", "", r::boolean},
    {"_BTL_SetPlayer", "iii", r::boolean},
    {"BTL_GetPlayerX", "", r::number},
    {"BTL_GetPlayerZ", "", r::number},
    {"BTL_GetPlayerDir", "", r::number},
    {"_BTL_AddAnyUnit", "iiiiiidd", r::number},
    {"_BTL_AddSelectItem", "ii", r::boolean},
    {"_BTL_CarryEnemy", "i", r::boolean},
    {"_BTL_AddInitialEnemy", "ii", r::boolean},
    {"_BTL_AddInitialRescueEnemy", "d", r::boolean},
    {"_BTL_ZakoKotodamaCanceller", "", r::boolean},
    {"_BTL_ZakoYoukonCanceller", "", r::boolean},
    {"_BTL_ZakoYourikiCanceller", "", r::boolean},
    {"_BTL_BossGrabCanceller", "", r::boolean},
    {"BTL_ReserveZako", "", r::boolean},
    {"BTL_ReserveMutant", "", r::boolean},
    {"BTL_AddInitialStop", "", r::boolean},
    {"BTL_AddInitialTrap_", "b", r::boolean},
    {"BTL_AddInitialItem", "", r::boolean},
    {"BTL_IsFinishAsSoonAsPossible", "", r::boolean},
    {"BTL_FinishAsSoonAsPossible", "", r::boolean},
    {"BTL_DisableSave", "", r::boolean},
    {"_BTL_AddRewardItem", "iiifib", r::number},
    {"_BTL_AddRescuedItem", "ddd", r::boolean},
    {"_BTL_Run", "", r::boolean},
    {"_BTL_Release", "", r::none},
    {"BTL_IsVisible", "", r::boolean},
    {"BTL_SetVisible", "b", r::none},
    {"BTL_IsActive", "", r::boolean},
    {"_BTL_SetActive", "bb", r::none},
    {"_BTL_ReserveWinEvent", "", r::boolean},
    {"BTL_IsStopTheWorld", "", r::boolean},
    {"BTL_GetEnemyCount", "", r::number},
    {"_BTL_StoreMusicNo", "i", r::none},
    {"BTL_GetLatestResult", "", r::number},
    {"BTL_GetLatestValue", "", r::number},
    {"BTL_GetLatestFlags", "", r::number},
    {"BTL_SetLatestResult", "i", r::boolean},
    {"BTL_SetLatestValue", "i", r::boolean},
    {"BTL_SetLatestFlags", "u", r::boolean},
    {"_BTL_PopupKotodama", "iib", r::none},
    {"_BTL_PopupYoukon", "ib", r::none},
    {"BTL_AddedSummons", "", r::none},
    {"_BTL_LookPlayer", "f", r::boolean},
    {"_BTL_LookBoss", "ifffffffff", r::boolean},
    {"BTL_PreLoad", "i", r::none},
    {"BTL_IsOperationGuide", "", r::boolean},
    {"_BTL_SetOperationGuide", "bfd", r::none},
    {"_BTL_GetInputKeyText", "iibb", r::text},
    {"BTL_GetCurseRate", "", r::number},
    {"BTL_SetCurseRate", "d", r::none},
    {"BTL_GetMutantRate", "", r::number},
    {"BTL_SetMutantRate", "d", r::none},
    {"BTL_GetMutantLevel", "", r::number},
    {"BTL_SetMutantLevel", "d", r::none},
    {"BTL_GetDebugCameraAtX", "", r::number},
    {"BTL_GetDebugCameraAtY", "", r::number},
    {"BTL_GetDebugCameraAtZ", "", r::number},
    {"BTL_SetDebugCameraAt", "ddd", r::none},
    {"BTL_RequestRescue", "d", r::boolean},
    {"BTL_GetRescueID", "", r::number},
    {"BTL_RescueIDtoEnemyRace", "d", r::number},
    {"BTL_CanRescue", "", r::number},
    {"BTL_SucceedRescue", "d", r::boolean},
    {"BTL_IsSucceedRescue", "", r::boolean},
    {"RequestGameServer", "ss", r::text},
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
    auto& entry = *static_cast<script_function_t*>(lua_touserdata(L, lua_upvalueindex(1)));
    check_entry_arguments(L, entry);
    if (!entry.logged) log_printf("script: %s is not available yet\r\n", entry.name);
    entry.logged = true;
    push_neutral(L, entry.result);
    return result_count(entry.result);
}

void register_block(lua_State* L, std::span<script_function_t> block)
{
    for (auto& entry : block) {
        entry.logged = false;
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
    case index_block::third: return third_block;
    }
    return {};
}

script_function_t* find_script_function(const char* name)
{
    for (auto block : {index_block::first, index_block::second, index_block::effect_test, index_block::third})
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

void index_family(std::span<const indexed_function_t> family)
{
    for (const auto& function : family)
        set_script_function(function.name, function.run);
}

void register_indexed_family(lua_State* L, std::span<const indexed_function_t> family)
{
    for (const auto& function : family) {
        lua_getglobal(L, function.name);
        const bool held = lua_tocfunction(L, -1) == function.run;
        lua_pop(L, 1);
        if (!held) tolua_function(L, function.name, function.run);
    }
}

namespace {
std::set<std::string>& missing_parts_logged()
{
    static std::set<std::string> logged;
    return logged;
}
} // namespace

void log_missing_part(const char* what)
{
    if (missing_parts_logged().insert(what).second) log_printf("script: the %s is not available yet\r\n", what);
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
    // A new state is a new game: what is missing is said again there.
    missing_parts_logged().clear();
    declare_user_types(L);
    register_block(L, first_block);
    register_icon_class(L);
    register_block(L, second_block);
    register_constants(L);
    register_block(L, effect_test_block);
    register_quiet_nan(L);
    register_block(L, third_block);
}

} // namespace halvex::script
