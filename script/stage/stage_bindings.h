#pragma once
// The scenario stage's script functions (_setbgcolor, _layer, _effect, _trans, _stand and
// the music, sound and voice functions) as one binding family.
struct lua_State;

namespace halvex::script {
void stage_binding_family(lua_State* L);
} // namespace halvex::script
