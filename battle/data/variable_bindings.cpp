#include "battle/data/variable_bindings.h"

#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "script/LuaScript/bit_library.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>
#include <tolua++.h>

namespace halvex::data {
namespace {
using script::arg_kind;

// Indices and values come as Lua numbers: truncated, their low 32 bits.
std::uint32_t index_arg(lua_State* L)
{
    return script::bit_argument(lua_tonumber(L, 1));
}

int get_signed(lua_State* L)
{
    script::check_arguments(L, "DAT_GetSigned", {arg_kind::as_double});
    lua_pushnumber(L, signed_variable_at(index_arg(L)));
    return 1;
}

int get_unsigned(lua_State* L)
{
    script::check_arguments(L, "DAT_GetUnsigned", {arg_kind::as_double});
    lua_pushnumber(L, static_cast<std::uint32_t>(signed_variable_at(index_arg(L))));
    return 1;
}

int set_signed(lua_State* L)
{
    script::check_arguments(L, "DAT_SetSigned", {arg_kind::as_double, arg_kind::as_double});
    set_signed_variable(index_arg(L), static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 2))));
    return 0;
}

int set_unsigned(lua_State* L)
{
    script::check_arguments(L, "DAT_SetUnsigned", {arg_kind::as_double, arg_kind::as_double});
    set_signed_variable(index_arg(L), static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 2))));
    return 0;
}

int get_real(lua_State* L)
{
    script::check_arguments(L, "DAT_GetReal", {arg_kind::as_double});
    lua_pushnumber(L, real_variable_at(index_arg(L)));
    return 1;
}

int set_real(lua_State* L)
{
    script::check_arguments(L, "DAT_SetReal", {arg_kind::as_double, arg_kind::as_double});
    set_real_variable(index_arg(L), lua_tonumber(L, 2));
    return 0;
}

int get_string(lua_State* L)
{
    script::check_arguments(L, "DAT_GetString", {arg_kind::as_double});
    const hvdl_string_t& text = string_variable_at(index_arg(L));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int set_string(lua_State* L)
{
    script::check_arguments(L, "DAT_SetString", {arg_kind::as_double, arg_kind::text});
    set_string_variable(index_arg(L), script::arg_text(L, 2));
    return 0;
}

// The latest battle result. Reading answers its fields as they are until the battle system
// reports a running battle (a result of -1 then answers 0).
int get_latest_result(lua_State* L)
{
    lua_pushnumber(L, game_records().result.ensure_decoded().result);
    return 1;
}

int get_latest_value(lua_State* L)
{
    lua_pushnumber(L, game_records().result.ensure_decoded().value);
    return 1;
}

int get_latest_flags(lua_State* L)
{
    lua_pushnumber(L, game_records().result.ensure_decoded().flags);
    return 1;
}

int set_latest_result(lua_State* L)
{
    script::check_arguments(L, "BTL_SetLatestResult", {arg_kind::as_double});
    const auto v = static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 1)));
    game_records().result.edit().result = v == 0 ? -1 : v;
    return 0;
}

int set_latest_value(lua_State* L)
{
    script::check_arguments(L, "BTL_SetLatestValue", {arg_kind::as_double});
    game_records().result.edit().value = static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 1)));
    return 0;
}

int set_latest_flags(lua_State* L)
{
    script::check_arguments(L, "BTL_SetLatestFlags", {arg_kind::as_double});
    game_records().result.edit().flags = script::bit_argument(lua_tonumber(L, 1));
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
    } else if (id != 0 && add_valet(id, 2147483647).record) {
        answer = id;
        inserted = true;
    }
    lua_pushinteger(L, answer);
    lua_pushboolean(L, inserted);
    return 2;
}

} // namespace

void register_variable_functions(lua_State* L)
{
    tolua_function(L, "DAT_GetSigned", get_signed);
    tolua_function(L, "DAT_GetUnsigned", get_unsigned);
    tolua_function(L, "DAT_SetSigned", set_signed);
    tolua_function(L, "DAT_SetUnsigned", set_unsigned);
    tolua_function(L, "DAT_GetReal", get_real);
    tolua_function(L, "DAT_SetReal", set_real);
    tolua_function(L, "DAT_GetString", get_string);
    tolua_function(L, "DAT_SetString", set_string);
    tolua_function(L, "BTL_GetLatestResult", get_latest_result);
    tolua_function(L, "BTL_GetLatestValue", get_latest_value);
    tolua_function(L, "BTL_GetLatestFlags", get_latest_flags);
    tolua_function(L, "BTL_SetLatestResult", set_latest_result);
    tolua_function(L, "BTL_SetLatestValue", set_latest_value);
    tolua_function(L, "BTL_SetLatestFlags", set_latest_flags);
    // Registered on the state itself, not as a generated binding.
    lua_register(L, "BTL_AddValet", add_valet_function);
}

} // namespace halvex::data
