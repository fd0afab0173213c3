// The status operations' script functions: party resets and the status tests.
#include "battle/data/reset.h"
#include "battle/data/status_ops.h"
#include "battle/script/script_families.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>

namespace halvex::data {
namespace {

using script::arg_kind;

int reset_status_function(lua_State* L)
{
    script::check_arguments(L, "_BTL_ResetStatus", {arg_kind::boolean});
    lua_pushboolean(L, reset_status(script::arg_boolean(L, 1)));
    return 1;
}

int reset_game_data_function(lua_State* L)
{
    script::check_arguments(L, "BTL_ResetGameData", {});
    lua_pushboolean(L, reset_game_data());
    return 1;
}

int test_status_function(lua_State* L)
{
    // Arguments 5 and 6 are checked but take no part.
    script::check_arguments(L, "_BTL_TestStatus",
                            {arg_kind::as_int, arg_kind::as_double, arg_kind::as_int, arg_kind::as_double,
                             arg_kind::as_double, arg_kind::as_double, arg_kind::as_int, arg_kind::as_int,
                             arg_kind::as_float});
    test_status(script::arg_int(L, 1), script::arg_double(L, 2), script::arg_int(L, 3), script::arg_double(L, 4),
                {script::arg_int(L, 7), script::arg_int(L, 8), script::arg_float(L, 9)});
    return 0;
}

int test_status2_function(lua_State* L)
{
    // Argument 9 is checked but takes no part; the gauge (argument 5) arrives as an integer.
    script::check_arguments(L, "_BTL_TestStatus2",
                            {arg_kind::as_int, arg_kind::as_double, arg_kind::as_int, arg_kind::as_int,
                             arg_kind::as_int, arg_kind::as_double, arg_kind::as_double, arg_kind::as_double,
                             arg_kind::as_double});
    test_status2(script::arg_int(L, 1), script::arg_double(L, 2),
                 {script::arg_int(L, 3), script::arg_int(L, 4), float(script::arg_int(L, 5))}, script::arg_double(L, 6),
                 script::arg_double(L, 7), script::arg_double(L, 8));
    return 0;
}

int is_exist_player_function(lua_State* L)
{
    script::check_arguments(L, "BTL_IsExistPlayer", {arg_kind::as_int});
    lua_pushboolean(L, is_player_registered(script::arg_int(L, 1)));
    return 1;
}

int reset_active_valets_function(lua_State* L)
{
    script::check_arguments(L, "BTL_ResetActiveValets", {});
    reset_active_valets();
    return 0;
}

} // namespace

script_family_t status_functions()
{
    static constexpr script::indexed_function_t functions[] = {
        {"_BTL_ResetStatus", reset_status_function},     {"BTL_ResetGameData", reset_game_data_function},
        {"_BTL_TestStatus", test_status_function},       {"_BTL_TestStatus2", test_status2_function},
        {"BTL_IsExistPlayer", is_exist_player_function}, {"BTL_ResetActiveValets", reset_active_valets_function},
    };
    return functions;
}

} // namespace halvex::data
