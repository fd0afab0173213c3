#pragma once
// The item script functions over the selection: _DAT_MakeItem, DAT_SelectItem, DAT_AddItem and
// _DAT_GetSelectItemLongName. The rest of the DAT_ item families join them here.

struct lua_State;

namespace halvex::data {
// A binding family (script/bindings/tolua_bindings.h).
void register_item_functions(lua_State* L);
} // namespace halvex::data
