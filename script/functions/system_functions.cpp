#include "script/functions/system_functions.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "base/system_info.h"
#include "platform/window/window.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/title_data.h"
#include "script/scenario/scenario_state.h"

#include <algorithm>
#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

// The shell ends the program at once on this message.
constexpr UINT quit_now_message = 1034;

int get_version(lua_State* L)
{
    check_arguments(L, "_GetVersion", nullptr, 0);
    lua_pushnumber(L, script_version_number(program_file_version()));
    return 1;
}

int is_effect_skip(lua_State* L)
{
    check_arguments(L, "_IsEffectSkip", nullptr, 0);
    lua_pushboolean(L, skip_in_effect() || !advance_effects_on());
    return 1;
}

int is_full_screen(lua_State* L)
{
    check_arguments(L, "_IsFullScreen", nullptr, 0);
    lua_pushboolean(L, !app::windowed_flag);
    return 1;
}

int change_screen(lua_State* L)
{
    check_arguments(L, "_ChangeScreen", nullptr, 0);
    app::set_screen_mode(app::windowed_flag ? 1 : 0);
    return 0;
}

int from_start(lua_State* L)
{
    check_arguments(L, "_FromStartScript", nullptr, 0);
    scenario().restart_requested = true;
    return 0;
}

// Marks the title entry of a shown file seen; an empty name is the running script's file.
int set_memory(lua_State* L)
{
    check_arguments(L, "_SetMemory", {k::text});
    const char* name = arg_text(L, 1);
    if (!name || !*name) name = ScriptEntryName(0);
    if (name) title_set_me_flag(name, true);
    return 0;
}

int quit_game(lua_State* L)
{
    check_arguments(L, "_QuitGame", {k::boolean});
    if (app::main_window) PostMessageA(app::main_window, arg_boolean(L, 1) ? quit_now_message : WM_CLOSE, 0, 0);
    return 0;
}

} // namespace

int script_version_number(const VS_FIXEDFILEINFO* v)
{
    if (!v) return 256;
    const int major = int(v->dwProductVersionMS >> 16);
    const int minor = int(v->dwProductVersionMS & 0xFFFF);
    const int build = int(v->dwProductVersionLS >> 16);
    return std::min(major, 255) * 256 + std::min(minor * 10 + build, 255);
}

void install_system_functions()
{
    set_script_function("_GetVersion", get_version);
    set_script_function("_IsEffectSkip", is_effect_skip);
    set_script_function("_IsFullScreen", is_full_screen);
    set_script_function("_ChangeScreen", change_screen);
    set_script_function("_FromStartScript", from_start);
    set_script_function("_SetMemory", set_memory);
    set_script_function("_QuitGame", quit_game);
}

} // namespace halvex::script
