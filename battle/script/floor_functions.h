#pragma once
// The battle's script functions: the floor walk and floor records, the floor's weather and the
// battle's life (_BTL_Initialize, _BTL_LoadStratum, _BTL_Run, _BTL_Release).
struct lua_State;

namespace halvex::battle {
void floor_function_family(lua_State* L);
// Adds the family to the script engine's registration (the shell calls it at start).
void register_with_script_engine();
} // namespace halvex::battle
