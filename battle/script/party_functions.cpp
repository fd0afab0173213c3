// Players, valets, their levels and experience, and the MP and floor notices.
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/data/status_ops.h"
#include "battle/data/youkon.h"
#include "battle/info/tables.h"
#include "battle/script/script_families.h"
#include "battle/script/script_results.h"
#include "battle/system/floor_events.h"
#include "battle/system/queries.h"
#include "battle/system/system.h"
#include "battle/unit/spawn_args.h"
#include "script/bindings/tolua_bindings.h"

#include <algorithm>
#include <climits>
#include <lua.hpp>

namespace halvex::data {

namespace party_script {
using namespace script_results;
using script::arg_int;
using script::check_arguments;

std::int32_t clamp_i32(std::int64_t v)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

bool battle_exists()
{
    return battle::current_battle() != nullptr;
}

int reset_item(lua_State* L)
{
    check_arguments(L, "BTL_ResetItem", {});
    const id_set_t& players = game_records().exist.ensure_decoded();
    for (item_t& item : game_records().items.edit().items) {
        if (item.id != 0) item.flags = (item.flags & ~std::uint32_t(item_t::name_hidden)) | item_t::name_known;
        if (!item.is_equipment()) continue;
        item.flags &= ~std::uint32_t(item_t::fixed);
        if (item.count != 0 && !players.contains(item.count)) item.count = 0;
    }
    if (dungeon_run_record_exists()) {
        auto& run = dungeon_run_record()->ensure_decoded();
        if (!run.item_states.ensure_decoded().empty()) {
            dungeon_run_record()->mark_stale();
            run.item_states.edit().clear();
        }
    }
    invalidate_inventory();
    return push_bool(L, true);
}

int test_latest_valet_level(lua_State* L)
{
    check_arguments(L, "BTL_TestLatestValetLevel", {D});
    return push_bool(L, false);
}

int test_point(lua_State* L)
{
    check_arguments(L, "_BTL_TestPoint", {D, D, D, D});
    return 0;
}

int enter_player(lua_State* L)
{
    check_arguments(L, "BTL_EnterPlayer", {I});
    const std::int32_t id = arg_int(L, 1);
    if (id == 0) return push_bool(L, false);
    game_records().exist.edit().insert(id);
    return push_bool(L, true);
}

int leave_player(lua_State* L)
{
    check_arguments(L, "BTL_LeavePlayer", {I});
    const std::int32_t id = arg_int(L, 1);
    if (id == 0) return push_bool(L, false);
    game_records().exist.edit().erase(id);
    return push_bool(L, true);
}

int get_active_player(lua_State* L)
{
    check_arguments(L, "BTL_GetActivePlayer", {});
    return push(L, signed_variable_at(active_player));
}

int set_active_player(lua_State* L)
{
    check_arguments(L, "_BTL_SetActivePlayer", {I});
    return push_bool(L, battle::set_active_player(arg_int(L, 1), 1, false).ok);
}

int next_active_player(lua_State* L)
{
    check_arguments(L, "BTL_NextActivePlayer", {});
    const battle::next_player_t next = battle::next_active_player(1);
    return push(L, next.ok ? next.id : 0);
}

int prev_active_player(lua_State* L)
{
    check_arguments(L, "BTL_PrevActivePlayer", {});
    const id_set_t& players = game_records().exist.ensure_decoded();
    if (players.empty()) return push(L, 0);
    const std::int32_t current = signed_variable_at(active_player);
    const auto at = players.find(current);
    const std::int32_t previous = at == players.end() || at == players.begin() ? *players.rbegin() : *std::prev(at);
    if (previous == current) return push(L, 0);
    return push(L, battle::set_active_player(previous, 1, false).ok ? previous : 0);
}

int is_player_alive(lua_State* L)
{
    check_arguments(L, "BTL_IsPlayerAlive", {});
    if (!party_record_exists()) return push_bool(L, false);
    return push_bool(L, std::max(party_record()->ensure_decoded().hp, 0.0) >= 1.0);
}

int is_boss_alive(lua_State* L)
{
    check_arguments(L, "BTL_IsBossAlive", {});
    const battle_result_t& latest = game_records().result.ensure_decoded();
    if (latest.result != -1) return push_bool(L, latest.flag);
    const auto battle = battle::current_battle();
    if (!battle) return push_bool(L, false);
    for (const auto& [id, unit] : battle->units)
        if (unit && (unit->flags & battle::unit::boss_flag) && unit->hp() >= 1.0) return push_bool(L, true);
    return push_bool(L, false);
}

int get_player_level(lua_State* L)
{
    check_arguments(L, "BTL_GetPlayerLevel", {});
    return push(L, game_records().pc.ensure_decoded().level);
}

int get_player_best_level(lua_State* L)
{
    check_arguments(L, "BTL_GetPlayerBestLevel", {});
    return push(L, game_records().pc.ensure_decoded().best_level);
}

int get_player_exp(lua_State* L)
{
    check_arguments(L, "BTL_GetPlayerExp", {});
    return push(L, game_records().pc.ensure_decoded().experience);
}

int set_player_level(lua_State* L)
{
    check_arguments(L, "BTL_SetPlayerLevel", {I});
    return push(L, game_records().pc.edit().set_level(arg_int(L, 1), max_level(0), 0).kind);
}

int set_player_exp(lua_State* L)
{
    check_arguments(L, "BTL_SetPlayerExp", {I});
    return push(L, game_records().pc.edit().set_exp(arg_int(L, 1), max_level(0)).kind);
}

int set_bogy(lua_State* L)
{
    check_arguments(L, "_BTL_SetBogy", {D});
    return push_bool(L, false);
}

int is_valet_alive(lua_State* L)
{
    check_arguments(L, "_BTL_IsValetAlive", {I});
    return push_bool(L, unit_stored_hp(arg_int(L, 1)) >= 1.0);
}

int is_valet_exist(lua_State* L)
{
    check_arguments(L, "BTL_IsValetExist", {I});
    return push_bool(L, is_valet_registered(arg_int(L, 1)));
}

int is_valet_active(lua_State* L)
{
    check_arguments(L, "BTL_IsValetActive", {I});
    const std::int32_t id = arg_int(L, 1);
    return push_bool(L, id != 0 && game_records().avalet.ensure_decoded().contains(id));
}

int get_valet_level(lua_State* L)
{
    check_arguments(L, "BTL_GetValetLevel", {I});
    const valet_record_t* record = valet_level_record_of(arg_int(L, 1));
    return push(L, record ? record->level.level : 0);
}

int get_valet_min_level(lua_State* L)
{
    check_arguments(L, "BTL_GetValetMinLevel", {I});
    const info::unitinf_t* info = info_table_find(arg_int(L, 1));
    return push(L, info && info->type() == 1 ? info->minimum_level() : 0);
}

int get_valet_max_level(lua_State* L)
{
    check_arguments(L, "_BTL_GetValetMaxLevel", {I});
    return push(L, valet_level_cap());
}

int get_valet_exp(lua_State* L)
{
    check_arguments(L, "BTL_GetValetExp", {I});
    const valet_record_t* record = valet_level_record_of(arg_int(L, 1));
    return push(L, record ? record->level.experience : 0);
}

int get_remain_exp(lua_State* L)
{
    check_arguments(L, "BTL_GetRemainExp", {I});
    return push(L, remain_exp(arg_int(L, 1)));
}

int get_tender_exp(lua_State* L)
{
    check_arguments(L, "BTL_GetTenderExp", {I});
    const valet_record_t* record = valet_level_record_of(arg_int(L, 1));
    std::int32_t level = record ? record->level.level : 1;
    level = std::clamp(level, 1, INT32_MAX - 1);
    const std::int32_t next = info::level_exp(level + 1), current = info::level_exp(level);
    if (next == INT32_MAX || current == INT32_MAX) return push(L, 0);
    return push(L, std::max(0, next - current));
}

int get_valet_count(lua_State* L)
{
    check_arguments(L, "BTL_GetValetCount", {});
    return push(L, static_cast<std::int32_t>(game_records().dvalet.ensure_decoded().size()));
}

int set_valet_active(lua_State* L)
{
    check_arguments(L, "BTL_SetValetActive", {I, B});
    const std::int32_t id = arg_int(L, 1);
    const bool active = script::arg_boolean(L, 2);
    if (battle_exists()) return push_bool(L, false);
    auto& members = game_records().avalet;
    if (id == 0 || !is_valet_registered(id)) {
        if (id != 0) members.edit().erase(id);
        return push_bool(L, false);
    }
    if (active)
        members.edit().insert(id);
    else
        members.edit().erase(id);
    return push_bool(L, true);
}

// The valet level setters: the change kind, then the build-up record keeps the best.
template <class Change> int change_valet_level(lua_State* L, const char* name, Change change)
{
    check_arguments(L, name, {I, I});
    const std::int32_t id = arg_int(L, 1), value = arg_int(L, 2);
    valet_record_t* record = find_valet_record(id);
    const std::int32_t kind = record ? change(*record, value) : 0;
    valet_build_up_raise(id);
    return push(L, kind);
}

int set_valet_level(lua_State* L)
{
    return change_valet_level(L, "BTL_SetValetLevel", [](valet_record_t& record, std::int32_t level) {
        return record.level.set_level(level, valet_level_cap(), 0).kind;
    });
}

int set_valet_exp(lua_State* L)
{
    return change_valet_level(L, "BTL_SetValetExp", [](valet_record_t& record, std::int32_t exp) {
        return record.level.set_exp(std::max(0, exp), valet_level_cap()).kind;
    });
}

int add_valet_exp(lua_State* L)
{
    return change_valet_level(L, "BTL_AddValetExp", [](valet_record_t& record, std::int32_t delta) {
        const std::int32_t exp = clamp_i32(std::int64_t(record.level.experience) + delta);
        return record.level.set_exp(std::max(0, exp), valet_level_cap()).kind;
    });
}

int build_up_valet_function(lua_State* L)
{
    check_arguments(L, "BTL_BuildUpValet", {I, I});
    const std::int32_t id = arg_int(L, 1);
    const std::int32_t kind = build_up_valet(id, arg_int(L, 2)).kind;
    valet_build_up_raise(id);
    return push(L, kind);
}

int erase_valet(lua_State* L)
{
    check_arguments(L, "BTL_EraseValet", {I});
    const std::int32_t id = arg_int(L, 1);
    if (id == 0) return push_bool(L, false);
    game_records().avalet.edit().erase(id);
    if (party_record_exists()) party_record()->edit().units.erase(id);
    game_records().dvalet.edit().erase(id);
    return push_bool(L, true);
}

int normalize_spoofer(lua_State* L)
{
    check_arguments(L, "BTL_NormalizeSpoofer", {});
    normalize_spoofers();
    return 0;
}

int on_change_mp(lua_State* L)
{
    check_arguments(L, "BTL_OnChangeMP", {I});
    const std::int32_t mp = arg_int(L, 1);
    if (mp >= 1 && party_record_exists()) {
        party_value_t& party = party_record()->edit();
        const std::int32_t cap = std::max(signed_variable_at(max_mp), 0);
        // The sum is left as it comes: a later read clamps it.
        party.mp = clamp_i32(std::int64_t(std::clamp(party.mp, 0, cap)) + mp);
    }
    if (const auto battle = battle::current_battle()) battle->notify_mp_change();
    return 0;
}

int on_initialized_floor(lua_State* L)
{
    check_arguments(L, "BTL_OnInitializedFloor", {});
    if (const auto battle = battle::current_battle()) battle::floor_set_up_by_scripts(*battle);
    return 0;
}

constexpr script::indexed_function_t functions[] = {
    {"BTL_ResetItem", reset_item},
    {"BTL_TestLatestValetLevel", test_latest_valet_level},
    {"_BTL_TestPoint", test_point},
    {"BTL_EnterPlayer", enter_player},
    {"BTL_LeavePlayer", leave_player},
    {"BTL_GetActivePlayer", get_active_player},
    {"_BTL_SetActivePlayer", set_active_player},
    {"BTL_NextActivePlayer", next_active_player},
    {"BTL_PrevActivePlayer", prev_active_player},
    {"BTL_IsPlayerAlive", is_player_alive},
    {"BTL_IsBossAlive", is_boss_alive},
    {"BTL_GetPlayerLevel", get_player_level},
    {"BTL_GetPlayerBestLevel", get_player_best_level},
    {"BTL_GetPlayerExp", get_player_exp},
    {"BTL_SetPlayerLevel", set_player_level},
    {"BTL_SetPlayerExp", set_player_exp},
    {"_BTL_SetBogy", set_bogy},
    {"_BTL_IsValetAlive", is_valet_alive},
    {"BTL_IsValetExist", is_valet_exist},
    {"BTL_IsValetActive", is_valet_active},
    {"BTL_GetValetLevel", get_valet_level},
    {"BTL_GetValetMinLevel", get_valet_min_level},
    {"_BTL_GetValetMaxLevel", get_valet_max_level},
    {"BTL_GetValetExp", get_valet_exp},
    {"BTL_GetRemainExp", get_remain_exp},
    {"BTL_GetTenderExp", get_tender_exp},
    {"BTL_GetValetCount", get_valet_count},
    {"BTL_SetValetActive", set_valet_active},
    {"BTL_SetValetLevel", set_valet_level},
    {"BTL_SetValetExp", set_valet_exp},
    {"BTL_AddValetExp", add_valet_exp},
    {"BTL_BuildUpValet", build_up_valet_function},
    {"BTL_EraseValet", erase_valet},
    {"BTL_NormalizeSpoofer", normalize_spoofer},
    {"BTL_OnChangeMP", on_change_mp},
    {"BTL_OnInitializedFloor", on_initialized_floor},
};

} // namespace party_script

script_family_t party_functions()
{
    return party_script::functions;
}

} // namespace halvex::data
