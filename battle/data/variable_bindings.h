#pragma once
// The script functions of the indexed variables: DAT_GetSigned, DAT_GetUnsigned,
// DAT_SetSigned, DAT_SetUnsigned, DAT_GetReal, DAT_SetReal, DAT_GetString, DAT_SetString.

struct lua_State;

namespace halvex::data {
// A binding family (script/bindings/tolua_bindings.h).
void register_variable_functions(lua_State* L);
} // namespace halvex::data
