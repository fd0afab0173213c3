// The title script's functions over the title catalogue, the title state, the title process
// and the variant menu.
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/LuaScript/replay.h"
#include "script/LuaScript/script_flow.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/functions/title_data.h"
#include "script/functions/title_pages.h"
#include "script/functions/title_screen.h"

#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

int load_scramble(lua_State* L)
{
    check_arguments(L, "LoadTitleScranbleData", {k::text});
    return push_boolean(L, title_load_scramble_code(arg_text(L, 1)));
}

int load_names(lua_State* L)
{
    check_arguments(L, "LoadTitleNameData", {k::text});
    return push_boolean(L, title_load_name_data(arg_text(L, 1)));
}

int load_balloons(lua_State* L)
{
    check_arguments(L, "LoadTitleBalloonData", {k::text});
    return push_boolean(L, title_load_balloon_data(arg_text(L, 1)));
}

int load_flags(lua_State* L)
{
    check_arguments(L, "LoadTitleFlagData", {k::as_int});
    return push_boolean(L, title_load_flag_data(arg_int(L, 1)));
}

int exit_title(lua_State* L)
{
    check_arguments(L, "ExitTitle", nullptr, 0);
    title_services().exit();
    return 0;
}

int init_title(lua_State* L)
{
    check_arguments(L, "InitTitle", nullptr, 0);
    title_services().init();
    return 0;
}

int init_mouse(lua_State* L)
{
    check_arguments(L, "InitMouse", nullptr, 0);
    title_services().reset_indices();
    return 0;
}

int begin_items(lua_State* L)
{
    check_arguments(L, "BeginAddTitleItem", nullptr, 0);
    title_services().begin_add_items();
    return 0;
}

int end_items(lua_State* L)
{
    check_arguments(L, "EndAddTitleItem", nullptr, 0);
    title_services().commit_items();
    return 0;
}

// The names are formatted with the number when it is 0 or more, and used as they are below.
int add_item(lua_State* L)
{
    check_arguments(L, "_AddTitleItem", {k::text, k::as_int, k::text});
    const char* layout = arg_text(L, 1);
    const char* motion = arg_text(L, 3);
    const std::int32_t number = arg_int(L, 2);
    std::string layout_name = layout ? layout : "", motion_name = motion ? motion : "";
    if (number >= 0) {
        layout_name = FormatTitleText(layout_name, number);
        motion_name = FormatTitleText(motion_name, number);
    }
    const bool added = title_services().add_item(layout_name, motion_name);
    if (!added) log_printf("Title: AddItem error.");
    return push_boolean(L, added);
}

int capture_visual(lua_State* L)
{
    check_arguments(L, "CaptureVisual", {k::as_double});
    return 0;
}

int get_flag_byte(lua_State* L)
{
    check_arguments(L, "GetSave99Flag", {k::as_int});
    const auto index = std::uint32_t(arg_int(L, 1));
    const auto& flags = title_lists().flags;
    lua_pushnumber(L, index < flags.size() ? flags[index] : 0);
    return 1;
}

int set_flag_byte(lua_State* L)
{
    check_arguments(L, "SetSave99Flag", {k::as_int, k::as_int});
    const auto index = std::uint32_t(arg_int(L, 1));
    auto& flags = title_lists().flags;
    if (index >= flags.size()) return 0;
    flags[index] = std::uint8_t(arg_int(L, 2));
    title_write_flag_file();
    return 0;
}

int check_flag(lua_State* L)
{
    check_arguments(L, "CheckFlag", {k::text});
    const char* file = arg_text(L, 1);
    return push_boolean(L, title_find_flag(file ? file : ""));
}

int set_full_comp(lua_State* L)
{
    check_arguments(L, "SetFullCompFlag", {k::boolean});
    return push_boolean(L, title_set_full_comp_flag(arg_boolean(L, 1)));
}

int check_full_comp(lua_State* L)
{
    check_arguments(L, "CheckFullCompFlag", nullptr, 0);
    return push_boolean(L, title_check_full_comp_flag());
}

// Calls the script at the label and comes back.
void call_title_script(const std::string& name, const std::string& label)
{
    const std::string path = ScriptPath(name);
    CallScriptLabel(path.c_str(), label.c_str());
}

int call_visual(lua_State* L)
{
    check_arguments(L, "_CallVisual", {k::as_int, k::text, k::text, k::text});
    const auto entry = std::uint32_t(arg_int(L, 1));
    const auto& names = title_lists().names;
    if (entry >= names.size()) return 0;
    title_me_menu_reset();
    if (!script_host()) return 0;
    const std::string script = ScriptPath("title_cg");
    if (!ExistScriptLabel(script.c_str(), "normal")) return 0;
    const std::string first = names[entry].substr(0, names[entry].find('+'));
    call_title_script("title_cg", ExistScriptLabel(script.c_str(), first.c_str()) ? first : "normal");
    return 0;
}

int call_variant(lua_State* L)
{
    check_arguments(L, "_MeCall", {k::as_int, k::text});
    title_me_call(arg_int(L, 1), arg_text(L, 2));
    return 0;
}

int exec_title(lua_State* L)
{
    check_arguments(L, "_ExecTitle", nullptr, 0);
    title_services().exec();
    return 0;
}

int capture_title(lua_State* L)
{
    check_arguments(L, "CaptureTitle", nullptr, 0);
    title_services().capture();
    return 0;
}

int active_mouse(lua_State* L)
{
    check_arguments(L, "ActiveMouse", nullptr, 0);
    title_services().activate();
    return 0;
}

int variant_menu(lua_State* L)
{
    check_arguments(L, "_MeMenu", {k::as_int, k::text, k::text, k::text, k::text, k::text, k::text, k::text, k::text});
    const char* captions[8];
    for (int i = 0; i < 8; ++i)
        captions[i] = arg_text(L, 2 + i);
    title_me_menu_open(arg_int(L, 1), captions);
    return 0;
}

// Skips run only as replays here: a flag set outside one would cut the next replay short.
int interrupt_skip(lua_State* L)
{
    check_arguments(L, "InterruptSkip", nullptr, 0);
    if (replay_state().active) replay_state().stop = true;
    return 0;
}

} // namespace

void install_title_data_functions()
{
    set_script_function("LoadTitleScranbleData", load_scramble);
    set_script_function("LoadTitleNameData", load_names);
    set_script_function("LoadTitleBalloonData", load_balloons);
    set_script_function("LoadTitleFlagData", load_flags);
    set_script_function("ExitTitle", exit_title);
    set_script_function("InitTitle", init_title);
    set_script_function("InitMouse", init_mouse);
    set_script_function("BeginAddTitleItem", begin_items);
    set_script_function("EndAddTitleItem", end_items);
    set_script_function("_AddTitleItem", add_item);
    set_script_function("CaptureVisual", capture_visual);
    set_script_function("_CallVisual", call_visual);
    set_script_function("_MeCall", call_variant);
    set_script_function("GetSave99Flag", get_flag_byte);
    set_script_function("SetSave99Flag", set_flag_byte);
    set_script_function("CheckFlag", check_flag);
    set_script_function("SetFullCompFlag", set_full_comp);
    set_script_function("CheckFullCompFlag", check_full_comp);
    set_script_function("_ExecTitle", exec_title);
    set_script_function("CaptureTitle", capture_title);
    set_script_function("ActiveMouse", active_mouse);
    set_script_function("_MeMenu", variant_menu);
    set_script_function("InterruptSkip", interrupt_skip);
}

} // namespace halvex::script
