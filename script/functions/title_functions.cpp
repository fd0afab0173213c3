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

// A data file (resource kind 5) named by the script; empty when absent.
file_buffer_t load_data(const char* name)
{
    const char* path = ResourcePath(resource_path_table, 5, name ? name : "");
    return path ? load_file(path) : file_buffer_t();
}

int load_scramble(lua_State* L)
{
    check_arguments(L, "LoadTitleScranbleData", {k::text});
    const file_buffer_t file = load_data(arg_text(L, 1));
    if (file.size() < 4) {
        log_printf("Title: LoadScranbleCode error.");
        return push_boolean(L, false);
    }
    title_lists().key = std::uint32_t(file.data()[0]) | std::uint32_t(file.data()[1]) << 8 |
                        std::uint32_t(file.data()[2]) << 16 | std::uint32_t(file.data()[3]) << 24;
    return push_boolean(L, true);
}

int load_names(lua_State* L)
{
    check_arguments(L, "LoadTitleNameData", {k::text});
    const file_buffer_t file = load_data(arg_text(L, 1));
    auto names = ParseTitleRecords({file.data(), file.size()});
    if (names.empty()) {
        log_printf("Title: LoadName error.");
        return push_boolean(L, false);
    }
    title_lists().names = std::move(names);
    return push_boolean(L, true);
}

int load_balloons(lua_State* L)
{
    check_arguments(L, "LoadTitleBalloonData", {k::text});
    const char* name = arg_text(L, 1);
    const char* path = ResourcePath(resource_path_table, 5, name ? name : "");
    if (!path || !FileExists(path)) return push_boolean(L, true);
    const file_buffer_t file = load_file(path);
    auto texts = ParseTitleRecords({file.data(), file.size()});
    if (texts.empty()) {
        log_printf("Title: LoadBalloon error.");
        return push_boolean(L, false);
    }
    title_lists().balloons = std::move(texts);
    return push_boolean(L, true);
}

int load_pages(lua_State* L)
{
    check_arguments(L, "LoadTitlePageData", {k::text});
    const file_buffer_t file = load_data(arg_text(L, 1));
    if (file.size() < 4) {
        title_lists().names.clear();
        log_printf("Title: LoadPage error.");
        return push_boolean(L, false);
    }
    auto& pages = title_pages();
    for (std::size_t i = 0; i < file.size() / 4; ++i) {
        const std::uint8_t* p = file.data() + 4 * i;
        pages.mode = std::int32_t(i);
        pages.set_count(std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24));
    }
    pages.mode = -1;
    return push_boolean(L, true);
}

int load_flags(lua_State* L)
{
    check_arguments(L, "LoadTitleFlagData", {k::as_int});
    return push_boolean(L, TitleLoadFlagData(arg_int(L, 1)));
}

int exit_title(lua_State* L)
{
    check_arguments(L, "ExitTitle", nullptr, 0);
    if (title_state_t* t = title_state()) t->exit = true;
    return 0;
}

int init_title(lua_State* L)
{
    check_arguments(L, "InitTitle", nullptr, 0);
    TitleInit();
    return 0;
}

int init_mouse(lua_State* L)
{
    check_arguments(L, "InitMouse", nullptr, 0);
    if (title_state_t* t = title_state())
        for (int& c : t->cursor)
            c = -1;
    return 0;
}

int begin_items(lua_State* L)
{
    check_arguments(L, "BeginAddTitleItem", nullptr, 0);
    if (title_state_t* t = title_state()) t->added_before = t->items.size();
    return 0;
}

int end_items(lua_State* L)
{
    check_arguments(L, "EndAddTitleItem", nullptr, 0);
    if (title_state_t* t = title_state()) {
        const std::size_t n = t->added_before;
        if (n != 0 && n < t->items.size()) t->items.erase(t->items.begin(), t->items.begin() + std::ptrdiff_t(n));
        t->added_before = 0;
        for (int& c : t->cursor)
            c = -1;
    }
    TitleMeMenuReset();
    return 0;
}

int add_item(lua_State* L)
{
    check_arguments(L, "_AddTitleItem", {k::text, k::as_int, k::text});
    title_state_t* t = title_state();
    if (!t) return push_boolean(L, false);
    const char* file = arg_text(L, 1);
    const char* info = arg_text(L, 3);
    const std::int32_t number = arg_int(L, 2);
    title_state_t::item_t item{file ? file : "", info ? info : ""};
    if (number >= 0) {
        item.file = FormatTitleText(item.file, number);
        item.info = FormatTitleText(item.info, number);
    }
    t->items.push_back(std::move(item));
    return push_boolean(L, true);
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
    TitleWriteFlagFile();
    return 0;
}

int check_flag(lua_State* L)
{
    check_arguments(L, "CheckFlag", {k::text});
    const char* file = arg_text(L, 1);
    return push_boolean(L, TitleFindFlag(file ? file : ""));
}

int set_full_comp(lua_State* L)
{
    check_arguments(L, "SetFullCompFlag", {k::boolean});
    return push_boolean(L, TitleSetFullCompFlag(arg_boolean(L, 1)));
}

int check_full_comp(lua_State* L)
{
    check_arguments(L, "CheckFullCompFlag", nullptr, 0);
    return push_boolean(L, TitleCheckFullCompFlag());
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
    TitleMeMenuReset();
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
    const auto& t = title_lists();
    const auto entry = std::size_t(std::uint32_t(t.variant_entry));
    if (entry >= t.names.size()) return 0;
    const std::int32_t variant = arg_int(L, 1);
    const std::vector<std::string> variants = TitleVariants(t.names[entry]);
    if (variant < 0 || std::size_t(variant) >= variants.size()) return 0;
    const char* label = arg_text(L, 2);
    TitleMeMenuReset();
    call_title_script(variants[std::size_t(variant)], label ? label : "");
    return 0;
}

int exec_title(lua_State* L)
{
    check_arguments(L, "_ExecTitle", nullptr, 0);
    TitleExec();
    return 0;
}

int capture_title(lua_State* L)
{
    check_arguments(L, "CaptureTitle", nullptr, 0);
    TitleCapture();
    return 0;
}

int active_mouse(lua_State* L)
{
    check_arguments(L, "ActiveMouse", nullptr, 0);
    TitleActivate();
    return 0;
}

int variant_menu(lua_State* L)
{
    check_arguments(L, "_MeMenu", {k::as_int, k::text, k::text, k::text, k::text, k::text, k::text, k::text, k::text});
    const char* captions[8];
    for (int i = 0; i < 8; ++i)
        captions[i] = arg_text(L, 2 + i);
    TitleMeMenuOpen(arg_int(L, 1), captions);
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
    set_script_function("LoadTitlePageData", load_pages);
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
