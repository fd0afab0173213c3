#include "script/functions/message_functions.h"

#include "app/process.h"
#include "base/path.h"
#include "menu/classic/menu.h"
#include "script/LuaScript/replay.h"
#include "script/bindings/function_index.h"
#include "script/bindings/tolua_bindings.h"
#include "script/message/message_bank.h"
#include "script/message/message_text.h"
#include "script/process/page_commands.h"
#include "script/process/save_point.h"
#include "script/process/script_process.h"
#include "script/scenario/scenario_state.h"

#include <cstdlib>
#include <lua.hpp>

namespace halvex::script {
namespace {

using k = arg_kind;

// Below this a text draw coordinate means "not set".
constexpr std::int32_t unset_coordinate_limit = -10000;

CScriptProcess* script_process()
{
    return static_cast<CScriptProcess*>(find_process_ptr("Script"));
}

int message_box(lua_State* L)
{
    check_arguments(L, "_Message", {k::text, k::boolean, k::as_double});
    if (replay_state().active) return 0;
    MarkSavePoint();
    const char* text = arg_text(L, 1);
    ScriptCmdMessageBox(ExpandMessageVariables(text ? text : "").c_str(), arg_boolean(L, 2));
    return 0;
}

int set_enter_cursor(lua_State* L)
{
    check_arguments(L, "_SetEnterCursor", {k::boolean, k::boolean, k::boolean});
    auto& s = scenario();
    s.marker_enabled = arg_boolean(L, 1);
    s.marker_follows = arg_boolean(L, 2);
    s.marker_glyph = arg_boolean(L, 3);
    return 0;
}

int push_metric(lua_State* L, const char* name, int value)
{
    check_arguments(L, name, nullptr, 0);
    lua_pushnumber(L, value);
    return 1;
}

int font_size_base(lua_State* L)
{
    return push_metric(L, "_GetTextFontSizeBase", text_font_size_base());
}
int height_base(lua_State* L)
{
    return push_metric(L, "_GetTextHeightBase", text_line_height_base());
}
int font_size(lua_State* L)
{
    return push_metric(L, "_GetTextFontSize", text_font_size());
}
int height(lua_State* L)
{
    return push_metric(L, "_GetTextHeight", text_font_size() + text_line_height_base() - text_font_size_base());
}

int set_draw_time(lua_State* L)
{
    check_arguments(L, "_SetTextDrawTime", {k::as_double});
    scenario().text_speed_override = arg_double(L, 1);
    return 0;
}

int set_draw_point(lua_State* L)
{
    check_arguments(L, "_SetTextDrawPoint", {k::as_int, k::as_int});
    SetTextDrawPoint(arg_int(L, 1), arg_int(L, 2));
    return 0;
}

int set_column(lua_State* L)
{
    check_arguments(L, "_SetTextColumn", {k::as_int});
    const std::int32_t count = arg_int(L, 1);
    scenario().text_columns = count < 1 ? 28 : count;
    return 0;
}

int get_column(lua_State* L)
{
    check_arguments(L, "_GetTextColumn", nullptr, 0);
    lua_pushnumber(L, current_bank().text_texture ? 28 : scenario().text_columns);
    return 1;
}

int message_length(lua_State* L)
{
    check_arguments(L, "_GetMsgLength", {k::text});
    const char* text = arg_text(L, 1);
    lua_pushnumber(L, double(ScriptCmdGetMsgLength(text ? text : "")));
    return 1;
}

int set_menu_default_frame(lua_State* L)
{
    check_arguments(L, "_SetMenuDefaultFrame", {k::text});
    const char* name = arg_text(L, 1);
    if (const char* path = ResourcePath(resource_path_table, 18, name ? name : "")) LoadMenuFrames(path);
    return 0;
}

int set_cancel_label(lua_State* L)
{
    check_arguments(L, "_SetCancelLabel", {k::text});
    const char* label = arg_text(L, 1);
    CScriptProcess* process = script_process();
    if (!process) return 0;
    if (!label || !*label) {
        process->cancel_input = 0;
        process->cancel_label.clear();
    } else {
        process->cancel_label = label;
    }
    return 0;
}

int get_cancel_label(lua_State* L)
{
    check_arguments(L, "_GetCancelLabel", nullptr, 0);
    const CScriptProcess* process = script_process();
    if (process && !process->cancel_label.empty())
        lua_pushstring(L, process->cancel_label.c_str());
    else
        lua_pushnil(L);
    return 1;
}

int is_cancel_input(lua_State* L)
{
    check_arguments(L, "_IsCancelInput", nullptr, 0);
    const CScriptProcess* process = script_process();
    lua_pushboolean(L, process && process->cancel_input);
    return 1;
}

int debug_message(lua_State* L)
{
    check_arguments(L, "_DispDebugMsg", {k::text});
    const char* text = arg_text(L, 1);
    ScriptCmdDispDebugMsg(text ? text : "");
    return 0;
}

} // namespace

int text_font_size_base()
{
    return message_line_height();
}

int text_line_height_base()
{
    return message_line_pitch();
}

int text_font_size()
{
    const LONG height = std::labs(current_bank_font_description().logfont.lfHeight);
    return height > 0 ? int(height) : text_font_size_base();
}

void SetTextDrawPoint(std::int32_t x, std::int32_t y)
{
    auto& s = scenario();
    s.draw_point_x = x < unset_coordinate_limit ? unset_text_coordinate : x;
    s.draw_point_y = y < unset_coordinate_limit ? unset_text_coordinate : y;
    // The free position needs both coordinates; otherwise the bank's own place is used.
    s.free_position = s.draw_point_x != unset_text_coordinate && s.draw_point_y != unset_text_coordinate;
    if (s.free_position) {
        s.free_x = float(s.draw_point_x);
        s.free_y = float(s.draw_point_y);
    }
}

std::size_t ScriptCmdGetMsgLength(const std::string& text)
{
    const std::string expanded = ExpandMessageVariables(text.c_str());
    std::size_t length = 0;
    bool in_group = false, in_reading = false;
    for (std::size_t i = 0; i < expanded.size(); i += CharBytes(expanded, i)) {
        const std::size_t n = CharBytes(expanded, i);
        const char c = expanded[i];
        if (n == 1 && c == '{' && !in_group) {
            in_group = true, in_reading = false;
        } else if (n == 1 && c == '}' && in_group) {
            in_group = in_reading = false;
        } else if (n == 1 && c == '/' && in_group) {
            in_reading = true;
        } else if (!in_reading) {
            length += n;
        }
    }
    return length;
}

void install_message_functions()
{
    set_script_function("_Message", message_box);
    set_script_function("_SetEnterCursor", set_enter_cursor);
    set_script_function("_GetTextFontSizeBase", font_size_base);
    set_script_function("_GetTextHeightBase", height_base);
    set_script_function("_GetTextFontSize", font_size);
    set_script_function("_GetTextHeight", height);
    set_script_function("_SetTextDrawTime", set_draw_time);
    set_script_function("_SetTextDrawPoint", set_draw_point);
    set_script_function("_SetTextColumn", set_column);
    set_script_function("_GetTextColumn", get_column);
    set_script_function("_GetMsgLength", message_length);
    set_script_function("_SetMenuDefaultFrame", set_menu_default_frame);
    set_script_function("_SetCancelLabel", set_cancel_label);
    set_script_function("_GetCancelLabel", get_cancel_label);
    set_script_function("_IsCancelInput", is_cancel_input);
    set_script_function("_DispDebugMsg", debug_message);
}

} // namespace halvex::script
