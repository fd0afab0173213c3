// The battle's hand-written script functions: set on the globals by one callback that the
// script host runs once per state. They read their arguments leniently (defaults, no
// argument errors), clear the stack before their results and may answer several or a table.
#include "base/log.h"
#include "base/lua/lua_helpers.h"
#include "base/seams.h"
#include "battle/act/action.h"
#include "battle/data/game_records.h"
#include "battle/data/levels.h"
#include "battle/data/reset.h"
#include "battle/data/youkon.h"
#include "battle/floor/room_record.h"
#include "battle/info/tables.h"
#include "battle/logic/effects/zone_actions.h"
#include "battle/script/camp_link.h"
#include "battle/script/run_functions.h"
#include "battle/script/script_families.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/bindings/tolua_bindings.h"
#include "script/utility/script_utilities.h"

#include <algorithm>
#include <array>
#include <climits>
#include <lua.hpp>

namespace halvex::data {
namespace battle_script {

camp_starter_t* installed_camp = nullptr;

std::int32_t opt_int(lua_State* L, int index, lua_Integer fallback)
{
    return static_cast<std::int32_t>(luaL_optinteger(L, index, fallback));
}

int get_zako_level(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushinteger(L, 0);
    lua_pushinteger(L, 0);
    return 2;
}

std::vector<std::int32_t> goods_argument(lua_State* L)
{
    std::vector<std::int32_t> goods;
    if (lua_istable(L, 2)) {
        const int n = static_cast<int>(lua_objlen(L, 2));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, 2, i);
            if (lua_isnumber(L, -1)) goods.push_back(static_cast<std::int32_t>(lua_tointeger(L, -1)));
            lua_pop(L, 1);
        }
    } else if (lua_isnumber(L, 2)) {
        goods.push_back(static_cast<std::int32_t>(lua_tointeger(L, 2)));
    }
    return goods;
}

int camp(lua_State* L)
{
    const std::int32_t kind = opt_int(L, 1, 0);
    bool started = false;
    if (kind >= 1 && kind <= 7) {
        const std::vector<std::int32_t> goods =
            kind == 2 || kind == 6 ? goods_argument(L) : std::vector<std::int32_t>{};
        if (camp_starter_t* starter = camp_starter())
            started = starter->start(static_cast<camp_facility>(kind), goods);
        else
            log_printf("_DAT_Camp: error: no camp is installed; facility %d does not open\r\n", kind);
    }
    lua_settop(L, 0);
    lua_pushboolean(L, started);
    return 1;
}

int get_valets(lua_State* L)
{
    normalize_spoofers();
    const std::int32_t id = opt_int(L, 1, 0);
    lua_settop(L, 0);
    const valet_levels_t& valets = game_records().dvalet.ensure_decoded();
    if (id != 0) {
        lua_createtable(L, 1, 0);
        if (valets.contains(id)) {
            lua_pushinteger(L, id);
            lua_rawseti(L, -2, 1);
        }
        return 1;
    }
    lua_createtable(L, static_cast<int>(valets.size()), 0);
    int key = 0;
    for (const auto& [valet, record] : valets) {
        lua_pushinteger(L, valet);
        lua_rawseti(L, -2, ++key);
    }
    return 1;
}

int get_build_up_cost(lua_State* L)
{
    const std::int32_t id = opt_int(L, 1, 0);
    const bool limited = lua_toboolean(L, 2);
    lua_settop(L, 0);
    const std::vector<std::int32_t> cost = build_up_cost(id, limited);
    lua_createtable(L, cost.empty() ? 0 : static_cast<int>(cost.size() - 1), 0);
    for (std::size_t i = 1; i < cost.size(); ++i) {
        lua_pushinteger(L, cost[i]);
        lua_rawseti(L, -2, static_cast<int>(i));
    }
    return 1;
}

int reset_disable_zako(lua_State* L)
{
    lua_settop(L, 0);
    return 0;
}

// (id, inserted): the id and false for a valet already owned; 0 and false when none results.
int add_valet_function(lua_State* L)
{
    const auto id = static_cast<std::int32_t>(lua_tointeger(L, 1));
    lua_settop(L, 0);
    std::int32_t answer = 0;
    bool inserted = false;
    if (id != 0 && is_valet_registered(id)) {
        answer = id;
    } else if (id != 0 && add_valet(id, INT32_MAX).record) {
        answer = id;
        inserted = true;
    }
    lua_pushinteger(L, answer);
    lua_pushboolean(L, inserted);
    return 2;
}

int get_cannot_import_items(lua_State* L)
{
    lua_settop(L, 0);
    const id_set_t& ids = game_records().notimport.ensure_decoded();
    std::vector<std::pair<std::int32_t, std::int32_t>> sorted; // (sort value, id)
    sorted.reserve(ids.size());
    for (std::int32_t id : ids) {
        const info::unitinf_t* info = info_table_find(id);
        sorted.emplace_back(info ? info->file_position() : INT32_MAX, id);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    lua_createtable(L, static_cast<int>(sorted.size()), 0);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        lua_pushinteger(L, sorted[i].second);
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int push_trial(lua_State* L, const youriki_rank_trial_t& trial)
{
    lua_pushinteger(L, trial.result);
    lua_pushinteger(L, trial.target);
    lua_pushinteger(L, trial.required);
    lua_pushinteger(L, trial.price);
    return 4;
}

int try_set_youriki_rank(lua_State* L)
{
    const std::int32_t id = opt_int(L, 1, 0), rank = opt_int(L, 2, 0);
    lua_settop(L, 0);
    return push_trial(L, try_set_valet_youriki_rank(id, rank));
}

int try_add_youriki_rank(lua_State* L)
{
    const std::int32_t id = opt_int(L, 1, 0), n = opt_int(L, 2, 1);
    lua_settop(L, 0);
    return push_trial(L, try_add_valet_youriki_rank(id, n));
}

} // namespace battle_script

using namespace battle_script;

namespace {
std::array<script_family_t, 6> data_families()
{
    return {variable_functions(), status_functions(), party_functions(),
            youkon_functions(),   item_functions(),   inventory_functions()};
}

class game_data_globals_t final : public script::game_globals_t {
public:
    void reset_game_globals() override { data::reset_game_globals(); }
};
} // namespace

void set_camp_starter(camp_starter_t* starter)
{
    seams::note("set_camp_starter", starter);
    installed_camp = starter;
}

camp_starter_t* camp_starter()
{
    return installed_camp;
}

void register_battle_script_functions(lua_State* L)
{
    const std::pair<const char*, lua_CFunction> functions[] = {
        {"BTL_GetZakoLevel", get_zako_level},
        {"_DAT_Camp", camp},
        {"BTL_GetValets", get_valets},
        {"BTL_GetBuildUpCost", get_build_up_cost},
        {"BTL_ResetDisableZako", reset_disable_zako},
        {"BTL_AddInitialStopSp", battle::add_initial_stop_sp},
        {"BTL_AddValet", add_valet_function},
        {"BTL_GetCannotImportItems", get_cannot_import_items},
        {"BTL_TrySetValetYourikiRank", try_set_youriki_rank},
        {"BTL_TryAddValetYourikiRank", try_add_youriki_rank},
    };
    for (const auto& [name, function] : functions) {
        lua_pushcclosure(L, function, 0);
        lua_setfield(L, LUA_GLOBALSINDEX, name);
    }
}

void install_data_script_functions()
{
    for (const script_family_t family : data_families())
        script::index_family(family);
    script::add_binding_family([](lua_State* L) {
        for (const script_family_t family : data_families())
            script::register_indexed_family(L, family);
        // Hosts that do not run the registration hook (tests of this module) still get them.
        lua::bind_once_per_state(L, "_halvex::battle_script_functions", register_battle_script_functions);
    });
    class battle_registration_t final : public script::lua_registration_t {
    public:
        void bind(lua_State* L) override
        {
            lua::bind_once_per_state(L, "_halvex::battle_script_functions", register_battle_script_functions);
        }
    };
    static battle_registration_t registration;
    script::set_battle_lua_registration(&registration);
}

void register_with_script_engine()
{
    register_picture_table_reset();
    stratum::register_table_reset();
    battle::logic::register_fragment_reset();
    battle::act::register_presentation_reset();
    static game_data_globals_t globals;
    script::set_game_globals(&globals);
    install_data_script_functions();
}

} // namespace halvex::data
