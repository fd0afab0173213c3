#include "system/layer/save_notify.h"

#include "app/main_window.h"
#include "app/settings.h"
#include "app/window_menu.h"
#include "app/window_services.h"
#include "base/system_info.h"
#include "platform/window/window.h"
#include "script/LuaScript/lua_debug.h"
#include "script/LuaScript/lua_script_host.h"
#include "script/stage/stage_sound.h"
#include "system/layer/messagebox.h"
#include "system/save/game_save.h"
#include "system/save/save_texts.h"
#include "system/save/slot_table.h"
#include "system/settings/settings_dialog.h"

#include <cstdio>
#include <lua.hpp>
#include <memory>
#include <string>

namespace halvex::system {
namespace {

// The question boxes: yes and no, starting on no, silent (the operation plays "se002" itself).
constexpr UINT question_type = 0x10000004;
constexpr UINT ok_only = 0;

void push_box(bool group, const char* text, const char* caption, UINT type,
              messagebox_t::completion_t completion = nullptr)
{
    toplevel_menu_stack_push(std::make_shared<messagebox_t>(group ? 1 : 0, text, caption, type, std::move(completion)));
}

template <class Box> void push_question(bool group, const char* text, UINT type, messagebox_t::completion_t completion)
{
    toplevel_menu_stack_push(
        std::make_shared<Box>(group ? 1 : 0, text, program_file_description(), type, std::move(completion)));
}

bool is_user_slot(int slot)
{
    return slot >= 0 && slot < user_slot_end;
}

// The pending save or load: what the question's answer goes on with.
struct process_t {
    int slot;
    int command;
    bool group;
    int notice;
    saveload_completion_t completion;

    // False when the player said no: the completion hears -1 and "se002" plays.
    bool accepted(int answer) const
    {
        if (answer == IDYES) return true;
        if (completion) completion(-1);
        play_system_sound("se002");
        return false;
    }
    UINT command_of(UINT (*slot_command)(int)) const
    {
        if (command != 0) return UINT(command);
        return slot >= 0 && slot < slot_count ? slot_command(slot) : 0;
    }
};

void finish_save(const process_t& p, int answer)
{
    if (!p.accepted(answer)) return;
    const int r = SaveGameData(p.command_of(save_command), false, true);
    if (p.completion) p.completion(r);
    if (r != saveload_done) {
        play_system_sound("se003");
        push_box(p.group, save_failed_text, warning_caption, ok_only);
        return;
    }
    play_system_voice("post_save", "se001");
    if (p.notice >= 0) push_box(p.group, saved_text, notice_caption, ok_only);
}

void finish_load(const process_t& p, int answer)
{
    if (!p.accepted(answer)) return;
    const int r = LoadGameData(false, p.command_of(load_command), false, 0);
    // Only a load that had replaced the running game leaves nothing to go back to.
    const bool game_gone = r != saveload_done && last_load_reset_game();
    if (r == saveload_done || game_gone) toplevel_mark_run_changed();
    if (p.completion) p.completion(r);
    if (r != saveload_done) {
        play_system_sound("se003");
        messagebox_t::completion_t restart;
        if (game_gone)
            restart = [](int) { PostMessageA(app::main_window, WM_COMMAND, app::command_restart_script, 0); };
        push_box(p.group, load_failed_text, warning_caption, ok_only, std::move(restart));
        return;
    }
    play_system_voice("post_load", nullptr);
    if (p.notice > 0) push_box(p.group, loaded_text, notice_caption, ok_only);
}

void set_close_greyed(bool greyed)
{
    if (app::menu_t::item_t* close = app::window_menu().find(app::SC_CLOSE)) close->grayed = greyed;
}

// The quit question gives the close command back when it goes, answered or closed by the
// layer alike: a box cleared away unanswered must not leave the window unclosable.
class quit_question_t final : public end_messagebox_t {
public:
    using end_messagebox_t::end_messagebox_t;
    ~quit_question_t() override { set_close_greyed(false); }
};

// After a voiced quit: the window all but gone while the voices play to their end.
void wait_for_voices()
{
    const double seconds = script::GetVoiceTime(nullptr);
    if (app::windowed_flag) {
        HRGN region = CreateRectRgn(0, 0, 1, 1);
        if (!SetWindowRgn(app::main_window, region, TRUE)) DeleteObject(region);
    }
    const WPARAM ms = seconds > 0 ? WPARAM(seconds * 1000) : 0;
    PostMessageA(app::main_window, app::wait_message, ms, 1);
}

} // namespace

bool play_system_voice(const char* hook, const char* fallback)
{
    bool handled = false;
    LuaScriptHost* host = script_host();
    if (lua_State* L = host ? host->state() : nullptr; L && hook) {
        const int height = lua_gettop(L);
        lua_getglobal(L, "system_voice");
        bool callable = false;
        if (lua_istable(L, -1)) {
            lua_getfield(L, -1, hook);
            callable = lua_isfunction(L, -1);
        }
        if (callable) {
            // The host's handler below the hook: the report carries the script's traceback.
            lua_pushcfunction(L, script::traceback_handler);
            lua_insert(L, -2);
            const int handler = lua_gettop(L) - 1;
            const int status = lua_pcall(L, 0, LUA_MULTRET, handler);
            lua_remove(L, handler);
            if (status == 0) {
                // Counted from the table: a hook that returns nothing leaves the table on top.
                handled = lua_toboolean(L, -1) != 0;
            } else {
                // Reported, but a broken hook must not stop the scenario's own steps.
                const int errors = script_error_count;
                ReportScriptError(L, status, (std::string("system_voice.") + hook).c_str());
                script_error_count = errors;
            }
        }
        lua_settop(L, height);
    }
    if (!handled && fallback) play_system_sound(fallback);
    return handled;
}

void SaveAndNotify(int slot, int command, bool group, int ask, int notice, const saveload_completion_t& completion)
{
    process_t pending{slot, command, group, notice, completion};
    if (ask >= 0 && is_user_slot(slot) && slot_entry(slot).used) {
        play_system_voice("pre_save", nullptr);
        play_system_sound("se001");
        char text[4096];
        std::snprintf(text, sizeof text, overwrite_text, main_save_record().header.caption, slot_file_number(slot),
                      slot_entry(slot).header.caption);
        push_question<messagebox_t>(group, text, question_type,
                                    [pending](int answer) { finish_save(pending, answer); });
        return;
    }
    play_system_voice("pre_save_no_ask", nullptr);
    finish_save(pending, IDYES);
}

void LoadAndNotify(int slot, int command, bool group, int ask, int notice, const saveload_completion_t& completion)
{
    process_t pending{slot, command, group, notice, completion};
    if (ask >= 0 && is_user_slot(slot)) {
        save_slot_entry_t entry;
        const bool read = read_current_slot_header(1, slot, entry) && entry.used;
        play_system_voice("pre_load", nullptr);
        play_system_sound("se001");
        char text[1024];
        std::snprintf(text, sizeof text, load_question_text, read ? entry.header.caption : "");
        push_question<messagebox_t>(group, text, question_type,
                                    [pending](int answer) { finish_load(pending, answer); });
        return;
    }
    play_system_voice("pre_load_no_ask", nullptr);
    finish_load(pending, IDYES);
}

void save_load_menu_command(int command, int ask, int notice)
{
    // The settings dialog's commands, one per page.
    if (command >= 41011 && command <= 41015) {
        open_settings_dialog(command);
        return;
    }
    if (const int slot = save_command_slot(UINT(command)); slot >= 0)
        SaveAndNotify(slot, command, false, ask, notice, nullptr);
    else if (const int load_slot = load_command_slot(UINT(command)); load_slot >= 0)
        LoadAndNotify(load_slot, command, false, ask, notice, nullptr);
    else
        play_system_sound("se003");
}

void confirm_back_to_title()
{
    play_system_voice("pre_restart", nullptr);
    play_system_sound("se001");
    push_question<messagebox_t>(toplevel_has_group_menu(), back_to_title_text, MB_YESNO, [](int answer) {
        if (answer != IDYES) return;
        toplevel_mark_run_changed();
        app::window_script().restart_script();
        play_system_voice("post_restart", "se001");
    });
}

void confirm_quit()
{
    if (toplevel_has_end_messagebox()) return;
    play_system_voice("pre_quit", "se001");
    const bool group = toplevel_has_group_menu();
    set_close_greyed(true);
    push_question<quit_question_t>(group, quit_question_text, MB_YESNO, [](int answer) {
        set_close_greyed(false);
        if (answer != IDYES) return;
        if (play_system_voice("post_quit", "se001")) wait_for_voices();
        toplevel_mark_run_changed();
        PostMessageA(app::main_window, app::quit_message, 0, 0);
    });
}

} // namespace halvex::system
