// The youkon pool and the valets' youkon slots, youriki values and ranks, and the demo query.
// Slots: setters and cost functions take 0 to 3 only; getters also answer 4 (the sum of
// slots 1 to 3, its limit the total limit) and answer 0 outside 0 to 4.
#include "battle/btConfig/bt_config.h"
#include "battle/btConfig/bt_settings.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info/tables.h"
#include "battle/script/script_families.h"
#include "battle/script/script_results.h"
#include "script/bindings/tolua_bindings.h"

#include <algorithm>
#include <climits>
#include <lua.hpp>

namespace halvex::data {
namespace youkon_script {
using namespace script_results;
using script::arg_int;
using script::check_arguments;

bool is_setter_slot(std::int32_t slot)
{
    return slot >= 0 && slot <= 3;
}

std::int32_t sum_i32(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t(a) + b, INT32_MIN, INT32_MAX));
}

int get_youkon(lua_State* L)
{
    check_arguments(L, "BTL_GetYoukon", {});
    return push(L, signed_variable_at(youkon_pool));
}

int get_youkon_limit(lua_State* L)
{
    check_arguments(L, "BTL_GetYoukonLimit", {});
    return push(L, std::max(bt_config_get_int(bt_setting::youkon_limit, 999), 0));
}

int set_youkon_function(lua_State* L)
{
    check_arguments(L, "BTL_SetYoukon", {I});
    return push(L, set_youkon(arg_int(L, 1)));
}

int add_youkon(lua_State* L)
{
    check_arguments(L, "BTL_AddYoukon", {I});
    const std::int32_t delta = arg_int(L, 1);
    if (delta == 0) return push(L, 0);
    return push(L, set_youkon(sum_i32(signed_variable_at(youkon_pool), delta)));
}

int get_valet_youkon(lua_State* L)
{
    check_arguments(L, "_BTL_GetValetYoukon", {I, I});
    return push(L, valet_youkon_value(arg_int(L, 1), arg_int(L, 2)));
}

int get_valet_youkon_limit(lua_State* L)
{
    check_arguments(L, "_BTL_GetValetYoukonLimit", {I, I});
    const std::int32_t slot = arg_int(L, 2);
    return push(L, slot >= 0 && slot <= 4 ? valet_youkon_limit(arg_int(L, 1), slot) : 0);
}

int set_valet_youkon(lua_State* L)
{
    check_arguments(L, "BTL_SetValetYoukon", {I, I, I});
    const std::int32_t id = arg_int(L, 1), slot = arg_int(L, 2), value = arg_int(L, 3);
    if (id == 0 || !is_setter_slot(slot)) return push(L, 0);
    valet_record_t* record = find_valet_record(id);
    if (!record) return push(L, 0);
    const std::int32_t old = record->youkon[slot];
    const std::int32_t limit = youkon_limit(*record, slot);
    record->youkon[slot] = value <= limit ? std::max(value, 0) : limit;
    return push(L, record->youkon[slot] - old);
}

int add_valet_youkon_function(lua_State* L)
{
    check_arguments(L, "BTL_AddValetYoukon", {I, I, I});
    const std::int32_t slot = arg_int(L, 2), delta = arg_int(L, 3);
    if (delta == 0 || !is_setter_slot(slot)) return push(L, 0);
    return push(L, add_valet_youkon(arg_int(L, 1), slot, delta));
}

int compute_set_youkon_cost(lua_State* L)
{
    check_arguments(L, "BTL_ComputeSetYoukonCost", {I, I, I});
    const std::int32_t slot = arg_int(L, 2);
    const valet_record_t* record = valet_level_record_of(arg_int(L, 1));
    return push(L, record && is_setter_slot(slot) ? youkon_price(*record, slot, arg_int(L, 3)) : 0);
}

int compute_add_youkon_cost(lua_State* L)
{
    check_arguments(L, "BTL_ComputeAddYoukonCost", {I, I, I});
    const std::int32_t slot = arg_int(L, 2), delta = arg_int(L, 3);
    if (delta == 0 || !is_setter_slot(slot)) return push(L, 0);
    return push(L, add_youkon_cost(arg_int(L, 1), slot, delta));
}

int get_youriki_limit(lua_State* L)
{
    check_arguments(L, "BTL_GetValetYourikiLimit", {});
    return push(L, std::max(youriki_limit(), 0));
}

int get_valet_youriki(lua_State* L)
{
    check_arguments(L, "BTL_GetValetYouriki", {I});
    const std::int32_t id = arg_int(L, 1);
    return push(L, id != 0 ? valet_youriki_value(id) : 0);
}

int set_valet_youriki_function(lua_State* L)
{
    check_arguments(L, "BTL_SetValetYouriki", {I, I});
    const std::int32_t id = arg_int(L, 1);
    return push(L, id != 0 ? set_valet_youriki(id, valet_youriki_value(id), arg_int(L, 2)) : 0);
}

int add_valet_youriki(lua_State* L)
{
    check_arguments(L, "BTL_AddValetYouriki", {I, I});
    const std::int32_t id = arg_int(L, 1), delta = arg_int(L, 2);
    if (id == 0 || delta == 0) return push(L, 0);
    const std::int32_t current = valet_youriki_value(id);
    return push(L, set_valet_youriki(id, current, sum_i32(current, delta)));
}

int is_active_youriki(lua_State* L)
{
    check_arguments(L, "_BTL_IsActiveYouriki", {I});
    const std::int32_t id = arg_int(L, 1);
    if (id == 0) return push_bool(L, true);
    const info::unitinf_t* info = info_table_find(id);
    // Bit 0x400 of the second flag word: the kind never gets youriki.
    return push_bool(L, info && !info->valet_info_flag());
}

int check_youriki(lua_State* L)
{
    check_arguments(L, "BTL_CheckYouriki", {});
    const std::int32_t cap = valet_level_cap();
    for (const auto& [id, record] : game_records().dvalet.ensure_decoded())
        if (id != 0 && record.level.level >= cap) return push_bool(L, true);
    return push_bool(L, false);
}

int activate_youriki(lua_State* L)
{
    check_arguments(L, "BTL_ActivateYouriki", {});
    return 0;
}

int inactivate_youriki(lua_State* L)
{
    check_arguments(L, "BTL_InactivateYouriki", {});
    return 0;
}

int get_youriki_rank(lua_State* L)
{
    check_arguments(L, "BTL_GetValetYourikiRank", {I});
    const std::int32_t id = arg_int(L, 1);
    return push(L, id != 0 ? valet_youriki_rank(id) : 0);
}

int get_youriki_rank_limit(lua_State* L)
{
    check_arguments(L, "BTL_GetValetYourikiRankLimit", {I});
    return push(L, valet_youriki_rank_limit(arg_int(L, 1)));
}

int get_youriki_rank_skill(lua_State* L)
{
    check_arguments(L, "BTL_GetValetYourikiRankSkill", {I, I});
    const std::int32_t id = arg_int(L, 1), rank = arg_int(L, 2);
    if (id == 0 || rank < 1 || rank > 15) return push(L, 0);
    const info::masterinf_t* master = masterinf_find(id);
    if (!master) return push(L, 0);
    // A lowest level of 32767 marks a rank entry whose bound is the rank.
    for (int e = 0; e < info::masterinf_t::entries; ++e) {
        const std::int32_t skill = master->skill_id(e);
        const std::int32_t entry_rank = master->lowest_level(e) == 32767 ? master->level_bound(e) : 32767;
        if (entry_rank == rank) return push(L, skill);
    }
    return push(L, 0);
}

int set_youriki_rank(lua_State* L)
{
    check_arguments(L, "BTL_SetValetYourikiRank", {I, I});
    const std::int32_t id = arg_int(L, 1);
    return push(L, id != 0 ? set_valet_youriki_rank(id, arg_int(L, 2)) : 0);
}

int add_youriki_rank(lua_State* L)
{
    check_arguments(L, "BTL_AddValetYourikiRank", {I, I});
    const std::int32_t id = arg_int(L, 1), delta = arg_int(L, 2);
    if (id == 0 || delta == 0) return push(L, 0);
    const std::int32_t current = valet_youriki_rank(id);
    return push(L, apply_valet_youriki_rank(id, current, sum_i32(current, delta)));
}

int is_demo_mode(lua_State* L)
{
    check_arguments(L, "BTL_IsDemoMode", {});
    return push_bool(L, false);
}

constexpr script::indexed_function_t functions[] = {
    {"BTL_GetYoukon", get_youkon},
    {"BTL_GetYoukonLimit", get_youkon_limit},
    {"BTL_SetYoukon", set_youkon_function},
    {"BTL_AddYoukon", add_youkon},
    {"_BTL_GetValetYoukon", get_valet_youkon},
    {"_BTL_GetValetYoukonLimit", get_valet_youkon_limit},
    {"BTL_SetValetYoukon", set_valet_youkon},
    {"BTL_AddValetYoukon", add_valet_youkon_function},
    {"BTL_ComputeSetYoukonCost", compute_set_youkon_cost},
    {"BTL_ComputeAddYoukonCost", compute_add_youkon_cost},
    {"BTL_GetValetYourikiLimit", get_youriki_limit},
    {"BTL_GetValetYouriki", get_valet_youriki},
    {"BTL_SetValetYouriki", set_valet_youriki_function},
    {"BTL_AddValetYouriki", add_valet_youriki},
    {"_BTL_IsActiveYouriki", is_active_youriki},
    {"BTL_CheckYouriki", check_youriki},
    {"BTL_ActivateYouriki", activate_youriki},
    {"BTL_InactivateYouriki", inactivate_youriki},
    {"BTL_GetValetYourikiRank", get_youriki_rank},
    {"BTL_GetValetYourikiRankLimit", get_youriki_rank_limit},
    {"BTL_GetValetYourikiRankSkill", get_youriki_rank_skill},
    {"BTL_SetValetYourikiRank", set_youriki_rank},
    {"BTL_AddValetYourikiRank", add_youriki_rank},
    {"BTL_IsDemoMode", is_demo_mode},
};

} // namespace youkon_script

script_family_t youkon_functions()
{
    return youkon_script::functions;
}

} // namespace halvex::data
