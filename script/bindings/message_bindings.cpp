// The script functions of the message window: texts, names, faces, frames, pages, waits,
// the system flags and the message log.
#include "script/bindings/message_bindings.h"

#include "script/bindings/tolua_bindings.h"
#include "script/message/message_bank.h"
#include "script/message/message_log.h"
#include "script/message/message_window.h"
#include "script/process/page_commands.h"
#include "script/scenario/scenario_state.h"

#include <lua.hpp>
#include <tolua++.h>

namespace halvex::script {

namespace {

using k = arg_kind;

int text(lua_State* L)
{
    check_arguments(L, "_text", {k::text});
    const char* t = arg_text(L, 1);
    current_bank().texts.emplace_back(t ? t : "");
    lua_pushboolean(L, 1);
    return 1;
}

int name(lua_State* L)
{
    check_arguments(L, "_name", {k::text});
    ScriptCmdName(arg_text(L, 1));
    return 0;
}

int face(lua_State* L)
{
    check_arguments(L, "_face", {k::text});
    SetFacePortrait(arg_text(L, 1));
    return 0;
}

int frame(lua_State* L)
{
    check_arguments(L, "_frame", {k::text, k::text, k::boolean});
    ScriptCmdFrame(arg_text(L, 1), arg_text(L, 2), arg_boolean(L, 3));
    return 0;
}

int page(lua_State* L)
{
    check_arguments(L, "_page", {k::as_int, k::as_double, k::boolean});
    ScriptCmdPage(arg_int(L, 1), arg_boolean(L, 3), arg_double(L, 2));
    return 0;
}

int wait(lua_State* L)
{
    check_arguments(L, "_wait", {k::text, k::as_double, k::boolean});
    lua_pushnumber(L, ScriptCmdWait(arg_text(L, 1), arg_double(L, 2), arg_boolean(L, 3)));
    return 1;
}

int strict_wait(lua_State* L)
{
    check_arguments(L, "_strict_wait", {k::as_double, k::boolean});
    ScriptCmdStrictWait(arg_double(L, 1), arg_boolean(L, 2));
    return 0;
}

int set_flag(lua_State* L)
{
    check_arguments(L, "_SetSystemFlag", {k::as_int, k::boolean});
    lua_pushboolean(L, ScriptCmdSetSystemFlag(arg_int(L, 1), arg_boolean(L, 2) ? 1 : 0));
    return 1;
}

int reset_flag(lua_State* L)
{
    check_arguments(L, "_ResetSystemFlag", {k::as_int});
    const int n = arg_int(L, 1);
    if (n < 0 || n >= system_flag_count || n == AdvEffectFlag || n == MovieSkipFlag) return 0;
    if (n == StrictWaitSkipped) {
        scenario().strict_state = 0;
    } else {
        ScriptCmdSetSystemFlag(n, n == LoadEnable || n == RestartEnable ? 1 : 0);
    }
    return 0;
}

int get_flag(lua_State* L)
{
    check_arguments(L, "_GetSystemFlag", {k::as_int});
    lua_pushboolean(L, ScriptCmdGetSystemFlag(arg_int(L, 1)));
    return 1;
}

int record_log(lua_State* L)
{
    check_arguments(L, "_RecordLog", {k::text, k::text, k::text, k::text});
    ScriptCmdMessage(GetMessageLog(), arg_text(L, 2), arg_text(L, 1), arg_text(L, 3), arg_text(L, 4));
    return 0;
}

} // namespace

void message_binding_family(lua_State* L)
{
    tolua_function(L, "_text", text);
    tolua_function(L, "_name", name);
    tolua_function(L, "_face", face);
    tolua_function(L, "_frame", frame);
    tolua_function(L, "_page", page);
    tolua_function(L, "_wait", wait);
    tolua_function(L, "_strict_wait", strict_wait);
    tolua_function(L, "_SetSystemFlag", set_flag);
    tolua_function(L, "_ResetSystemFlag", reset_flag);
    tolua_function(L, "_GetSystemFlag", get_flag);
    tolua_function(L, "_RecordLog", record_log);
}

} // namespace halvex::script
