#pragma once
// The message window's script functions (_text, _name, _face, _frame, _page, _wait,
// _strict_wait, the system flags and _RecordLog) as one binding family.
struct lua_State;

namespace halvex::script {
void message_binding_family(lua_State* L);
} // namespace halvex::script
