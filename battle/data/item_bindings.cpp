#include "battle/data/item_bindings.h"

#include "battle/data/item_selection.h"
#include "battle/data/item_services.h"
#include "script/bindings/tolua_bindings.h"

#include <lua.hpp>
#include <tolua++.h>

namespace halvex::data {
namespace {
using script::arg_int;
using script::arg_kind;

int make_item(lua_State* L)
{
    script::check_arguments(L, "_DAT_MakeItem",
                            {arg_kind::as_int, arg_kind::as_int, arg_kind::as_int, arg_kind::as_int});
    lua_pushboolean(L, make_selected_item(arg_int(L, 1), arg_int(L, 2), arg_int(L, 3), arg_int(L, 4)));
    return 1;
}

int select_item(lua_State* L)
{
    script::check_arguments(L, "DAT_SelectItem", {arg_kind::as_int});
    lua_pushboolean(L, select_item_at(bag_items(), arg_int(L, 1)));
    return 1;
}

int add_item(lua_State* L)
{
    script::check_arguments(L, "DAT_AddItem", {});
    lua_pushboolean(L, add_selected_to(bag_items()));
    return 1;
}

int long_name(lua_State* L)
{
    script::check_arguments(L, "_DAT_GetSelectItemLongName", {});
    const item_t* item = selected_item();
    lua_pushstring(L, item ? interned_c_str(item_long_name(*item, true)) : "");
    return 1;
}

} // namespace

void register_item_functions(lua_State* L)
{
    tolua_function(L, "_DAT_MakeItem", make_item);
    tolua_function(L, "DAT_SelectItem", select_item);
    tolua_function(L, "DAT_AddItem", add_item);
    tolua_function(L, "_DAT_GetSelectItemLongName", long_name);
}

} // namespace halvex::data
