#pragma once
// Error texts of the script host: the Lua call-stack dump with the locals and upvalues of
// every level, the value dump, and the host's own "print" and "coroutine_resume".
#include <ostream>
#include <string>

struct lua_State;

// Replaces every "/\" and "/" by one backslash (double-byte characters are kept whole).
std::string NormalizeScriptPath(const std::string& path);

// One value of the stack. Tables are expanded with `expand`; their keys and values are
// dumped with both flags set to `recurse`. A table met again while it is being expanded
// is written unexpanded, so a table that holds itself cannot recurse for ever.
void DumpLuaValue(std::ostream& out, lua_State* L, int index, bool expand, bool recurse);
// Every Lua level of the call stack with its locals and upvalues, one level a line.
void DumpLuaCallStack(std::ostream& out, lua_State* L);
// The message on top of L (or "unknown error"), then "-- Lua call stack", the dump of
// `stack_of` (L when null) and "--".
std::string BuildLuaErrorText(lua_State* L, lua_State* stack_of = nullptr);

namespace halvex::script {
// The message handler pushed below every protected call of the host.
int traceback_handler(lua_State* L);
// "print": the arguments through tostring, tab-separated, to the log whatever its switch.
int lua_print(lua_State* L);
// The standard resume, except that an error inside the coroutine comes back as the
// traceback text of the coroutine.
int lua_coroutine_resume(lua_State* L);
} // namespace halvex::script
