// The floor's population from the scripts: initial enemies, stops, traps and items, single
// units, the selected item and rewards; and the hand-written "BTL_AddInitialStopSp".
#include "base/log.h"
#include "battle/script/run_functions.h"
#include "battle/script/script_results.h"
#include "battle/system/system.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>
#include <map>

namespace halvex::battle {
namespace population_script {

using namespace data::script_results;
using script::arg_int;
using script::check_arguments;

int add_any_unit(lua_State* L)
{
    // The last two must be numbers and are not used.
    check_arguments(L, "_BTL_AddAnyUnit", {I, I, I, I, I, I, D, D});
    const auto b = current_battle();
    if (!b) return push(L, 0);
    // Script coordinates: the operation adds the border.
    return push(L, b->population().add_any_unit(arg_int(L, 1), arg_int(L, 2), arg_int(L, 3), arg_int(L, 4),
                                                arg_int(L, 5), arg_int(L, 6)));
}

int add_select_item(lua_State* L)
{
    check_arguments(L, "_BTL_AddSelectItem", {I, I});
    const auto b = current_battle();
    return push_bool(L, b && b->population().add_select_item(arg_int(L, 1), arg_int(L, 2)));
}

int add_initial_enemy(lua_State* L)
{
    check_arguments(L, "_BTL_AddInitialEnemy", {I, I});
    const auto b = current_battle();
    return push_bool(L, b && b->population().add_initial_enemy(arg_int(L, 1), arg_int(L, 2)));
}

int add_initial_rescue_enemy(lua_State* L)
{
    // The number is read and not used.
    check_arguments(L, "_BTL_AddInitialRescueEnemy", {D});
    const auto b = current_battle();
    return push_bool(L, b && b->population().add_initial_enemy(0, 1));
}

int add_initial_stop(lua_State* L)
{
    check_arguments(L, "BTL_AddInitialStop", {});
    const auto b = current_battle();
    return push_bool(L, b && b->population().add_initial_stops());
}

int add_initial_trap(lua_State* L)
{
    check_arguments(L, "BTL_AddInitialTrap_", {B});
    const auto b = current_battle();
    return push_bool(L, b && b->population().add_initial_traps(false, script::arg_boolean(L, 1)));
}

int add_initial_item(lua_State* L)
{
    check_arguments(L, "BTL_AddInitialItem", {});
    const auto b = current_battle();
    return push_bool(L, b && b->population().add_initial_item(false));
}

int add_reward_item(lua_State* L)
{
    check_arguments(L, "_BTL_AddRewardItem", {I, I, I, F, I, B});
    const auto b = current_battle();
    if (!b) return push(L, 0);
    const unit::cell_t cell{grid_from_script(arg_int(L, 1)), grid_from_script(arg_int(L, 2))};
    return push(L, b->population().add_reward_item(cell, arg_int(L, 3), arg_int(L, 5), script::arg_boolean(L, 6),
                                                   script::arg_float(L, 4)));
}

int add_rescued_item(lua_State* L)
{
    check_arguments(L, "_BTL_AddRescuedItem", {D, D, D});
    return push_bool(L, false);
}

constexpr script::indexed_function_t functions[] = {
    {"_BTL_AddAnyUnit", add_any_unit},           {"_BTL_AddSelectItem", add_select_item},
    {"_BTL_AddInitialEnemy", add_initial_enemy}, {"_BTL_AddInitialRescueEnemy", add_initial_rescue_enemy},
    {"BTL_AddInitialStop", add_initial_stop},    {"BTL_AddInitialTrap_", add_initial_trap},
    {"BTL_AddInitialItem", add_initial_item},    {"_BTL_AddRewardItem", add_reward_item},
    {"_BTL_AddRescuedItem", add_rescued_item},
};

} // namespace population_script

std::span<const script::indexed_function_t> population_functions()
{
    return population_script::functions;
}

// The weights of "BTL_AddInitialStopSp"'s table: {percent, id, {id, weight}, {id}, ...}.
// Malformed entries are logged and skipped.
std::map<std::int32_t, double> stop_sp_weights(lua_State* L, int table)
{
    std::map<std::int32_t, double> weights;
    const int n = static_cast<int>(lua_objlen(L, table));
    for (int i = 2; i <= n; ++i) {
        lua_rawgeti(L, table, i);
        std::int32_t id = 0;
        double weight = 1.0;
        bool usable = true;
        if (lua_type(L, -1) == LUA_TNUMBER) {
            id = static_cast<std::int32_t>(lua_tointeger(L, -1));
        } else if (lua_istable(L, -1) && lua_objlen(L, -1) == 0) {
            log_printf("%s(%d): error: BTL_AddInitialStopSp: empty x[%d]", __FILE__, __LINE__, i);
            usable = false;
        } else if (lua_istable(L, -1)) {
            lua_rawgeti(L, -1, 1);
            id = lua_isnumber(L, -1) ? static_cast<std::int32_t>(lua_tointeger(L, -1)) : 0;
            lua_rawgeti(L, -2, 2);
            weight = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 1.0;
            lua_pop(L, 2);
        } else {
            log_printf("%s(%d): error: BTL_AddInitialStopSp: unknown x[%d]", __FILE__, __LINE__, i);
            usable = false;
        }
        lua_pop(L, 1);
        if (usable && id != 0) weights[id] += weight;
    }
    return weights;
}

int add_initial_stop_sp(lua_State* L)
{
    const auto b = current_battle();
    if (b && lua_istable(L, 1)) {
        lua_rawgeti(L, 1, 1);
        const double percent = lua_isnumber(L, -1) ? lua_tonumber(L, -1) : 0.0;
        lua_pop(L, 1);
        if (percent > 0.0) b->population().add_initial_stop_sp(percent, stop_sp_weights(L, 1));
    }
    lua_settop(L, 0);
    return 0;
}

} // namespace halvex::battle
