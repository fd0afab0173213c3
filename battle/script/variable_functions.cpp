// The script functions of the typed variables (DAT_GetSigned … DAT_SetString), the import
// steps, the game mode's rank, names of game ids and the latest battle result.
#include "base/log.h"
#include "battle/data/game_records.h"
#include "battle/data/import_source.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/script/script_families.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "script/LuaScript/bit_library.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>
#include <string>
#include <unordered_map>

namespace halvex::data {
namespace {
using script::arg_kind;

// The largest index a script may read or write in the typed stores.
constexpr std::uint32_t typed_variable_index_cap = 65535;

// Indices and values come as Lua numbers: truncated, their low 32 bits.
std::uint32_t index_arg(lua_State* L)
{
    return script::bit_argument(lua_tonumber(L, 1));
}

// A script's -1 arrives as 4294967295; growing a store to it would ask for gigabytes, so
// every typed getter and setter refuses indexes above the cap.
bool index_refused(const char* function, std::uint32_t index)
{
    if (index <= typed_variable_index_cap) return false;
    log_printf("%s: error: index %u is above %u\r\n", function, index, typed_variable_index_cap);
    return true;
}

int get_signed(lua_State* L)
{
    script::check_arguments(L, "DAT_GetSigned", {arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    lua_pushnumber(L, index_refused("DAT_GetSigned", index) ? 0 : signed_variable_at(index));
    return 1;
}

int get_unsigned(lua_State* L)
{
    script::check_arguments(L, "DAT_GetUnsigned", {arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    lua_pushnumber(L,
                   index_refused("DAT_GetUnsigned", index) ? 0 : static_cast<std::uint32_t>(signed_variable_at(index)));
    return 1;
}

int set_signed(lua_State* L)
{
    script::check_arguments(L, "DAT_SetSigned", {arg_kind::as_double, arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    if (!index_refused("DAT_SetSigned", index))
        set_signed_variable(index, static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 2))));
    return 0;
}

int set_unsigned(lua_State* L)
{
    script::check_arguments(L, "DAT_SetUnsigned", {arg_kind::as_double, arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    if (!index_refused("DAT_SetUnsigned", index))
        set_signed_variable(index, static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 2))));
    return 0;
}

int get_real(lua_State* L)
{
    script::check_arguments(L, "DAT_GetReal", {arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    lua_pushnumber(L, index_refused("DAT_GetReal", index) ? 0.0 : real_variable_at(index));
    return 1;
}

int set_real(lua_State* L)
{
    script::check_arguments(L, "DAT_SetReal", {arg_kind::as_double, arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    if (!index_refused("DAT_SetReal", index)) set_real_variable(index, lua_tonumber(L, 2));
    return 0;
}

int get_string(lua_State* L)
{
    script::check_arguments(L, "DAT_GetString", {arg_kind::as_double});
    const std::uint32_t index = index_arg(L);
    if (index_refused("DAT_GetString", index)) {
        lua_pushstring(L, "");
        return 1;
    }
    const hvdl_string_t& text = string_variable_at(index);
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int set_string(lua_State* L)
{
    script::check_arguments(L, "DAT_SetString", {arg_kind::as_double, arg_kind::text});
    const std::uint32_t index = index_arg(L);
    if (!index_refused("DAT_SetString", index)) set_string_variable(index, script::arg_text(L, 2));
    return 0;
}

int salvage_imported(lua_State* L)
{
    script::check_arguments(L, "BTL_SalvageImported", {});
    return 0;
}

int apply_imported(lua_State* L)
{
    script::check_arguments(L, "BTL_ApplyImported", {});
    lua_pushboolean(L, apply_imported_data());
    return 1;
}

int reset_cannot_import_items(lua_State* L)
{
    script::check_arguments(L, "BTL_ResetCannotImportItems", {});
    id_set_t().swap(game_records().notimport.edit());
    return 0;
}

int is_maze_like(lua_State* L)
{
    script::check_arguments(L, "DAT_IsMazeLike", {});
    lua_pushboolean(L, game_mode().maze_rank > 0);
    return 1;
}

int get_maze_rank(lua_State* L)
{
    script::check_arguments(L, "DAT_GetMazeRank", {});
    lua_pushnumber(L, game_mode().maze_rank);
    return 1;
}

int to_name(lua_State* L)
{
    script::check_arguments(L, "DAT_ToName", {arg_kind::as_int});
    const battle::bt_text_t text = battle::bt_text_get(1, script::arg_int(L, 1));
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

// The latest battle result. While a battle runs, an undecided result (-1) reads as 0 in
// every field, whatever value and flags are stored.
bool undecided_in_battle()
{
    return game_records().result.ensure_decoded().result == -1 && battle::current_battle();
}

int get_latest_result(lua_State* L)
{
    script::check_arguments(L, "BTL_GetLatestResult", {});
    lua_pushnumber(L, undecided_in_battle() ? 0 : game_records().result.ensure_decoded().result);
    return 1;
}

int get_latest_value(lua_State* L)
{
    script::check_arguments(L, "BTL_GetLatestValue", {});
    lua_pushnumber(L, undecided_in_battle() ? 0 : game_records().result.ensure_decoded().value);
    return 1;
}

int get_latest_flags(lua_State* L)
{
    script::check_arguments(L, "BTL_GetLatestFlags", {});
    lua_pushnumber(L, undecided_in_battle() ? 0 : game_records().result.ensure_decoded().flags);
    return 1;
}

int set_latest_result(lua_State* L)
{
    script::check_arguments(L, "BTL_SetLatestResult", {arg_kind::as_double});
    const auto v = static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 1)));
    game_records().result.edit().result = v == 0 ? -1 : v;
    lua_pushboolean(L, 1);
    return 1;
}

int set_latest_value(lua_State* L)
{
    script::check_arguments(L, "BTL_SetLatestValue", {arg_kind::as_double});
    game_records().result.edit().value = static_cast<std::int32_t>(script::bit_argument(lua_tonumber(L, 1)));
    lua_pushboolean(L, 1);
    return 1;
}

int set_latest_flags(lua_State* L)
{
    script::check_arguments(L, "BTL_SetLatestFlags", {arg_kind::as_double});
    game_records().result.edit().flags = script::bit_argument(lua_tonumber(L, 1));
    lua_pushboolean(L, 1);
    return 1;
}

constexpr script::indexed_function_t functions[] = {
    {"BTL_SalvageImported", salvage_imported},
    {"BTL_ApplyImported", apply_imported},
    {"BTL_ResetCannotImportItems", reset_cannot_import_items},
    {"DAT_GetSigned", get_signed},
    {"DAT_GetUnsigned", get_unsigned},
    {"DAT_SetSigned", set_signed},
    {"DAT_SetUnsigned", set_unsigned},
    {"DAT_GetReal", get_real},
    {"DAT_SetReal", set_real},
    {"DAT_GetString", get_string},
    {"DAT_SetString", set_string},
    {"DAT_IsMazeLike", is_maze_like},
    {"DAT_GetMazeRank", get_maze_rank},
    {"DAT_ToName", to_name},
    {"BTL_GetLatestResult", get_latest_result},
    {"BTL_GetLatestValue", get_latest_value},
    {"BTL_GetLatestFlags", get_latest_flags},
    {"BTL_SetLatestResult", set_latest_result},
    {"BTL_SetLatestValue", set_latest_value},
    {"BTL_SetLatestFlags", set_latest_flags},
};

} // namespace

script_family_t variable_functions()
{
    return functions;
}

} // namespace halvex::data
