#include "app/main_window.h"

#include "app/core_process.h"
#include "app/cursor.h"
#include "app/hooks.h"
#include "app/process.h"
#include "app/settings.h"
#include "app/window_menu.h"
#include "app/window_services.h"
#include "base/log.h"
#include "base/seams.h"
#include "base/text.h"

#include <cstring>
#include <string>

namespace halvex::app {

HWND main_window = nullptr;
SIZE screen_size{1280, 720};
bool quit_flag = false;
bool inactive_paused = false;
bool window_active = true;
bool system_menu_gate = false;
char typed_char_buffer[80] = {};
int dialog_box_depth = 0;
bool dialog_flag = false;

namespace {

bool disguised()
{
    return window_disguise().exists();
}

void quit_now(HWND window)
{
    window_script().set_system_flag(7, 1);
    quit_flag = true;
    ShowWindow(window, SW_HIDE);
    DestroyWindow(window);
}

void close_request(HWND window, LPARAM lparam)
{
    if (lparam == close_by_session) {
        quit_now(window);
        return;
    }
    // Greyed while the quit question is open.
    if (const menu_t::item_t* close = window_menu().find(SC_CLOSE); close && close->grayed) return;
    if (disguised()) {
        const int answer = window_disguise().quit_question();
        if (answer == 1) return;
        if (answer != 2) {
            quit_now(window);
            return;
        }
    }
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    if (!IsWindowVisible(window)) ShowWindow(window, SW_SHOWNA);
    if (!window_system().confirm_quit()) PostMessageA(window, quit_message, 0, 0); // nobody to ask: quit
}

void command(HWND window, WPARAM wparam)
{
    const UINT id = LOWORD(wparam);
    switch (id) {
    case command_exit: SendMessageA(window, WM_CLOSE, 0, 0); return;
    case command_restart_script: window_script().restart_script(); return;
    case command_disguise:
    case command_disguise_alt:
        if (id == command_disguise_alt && !disguised()) return;
        if (window_disguise().enabled()) window_disguise().create();
        if (!disguised()) {
            pause_flag = 0;
            window_device().poll_input();
        }
        return;
    default: break;
    }
    if (disguised()) return;
    switch (id) {
    case command_quick_load: window_system().save_load_menu_command(40200, 1, -1); return;
    case command_quick_save: window_system().save_load_menu_command(40400, -1, -1); return;
    case command_back_to_title: window_system().confirm_back_to_title(); return;
    case command_screen_mode: set_screen_mode(windowed_flag ? 1 : 0); return;
    case command_backlog: window_script().toggle_backlog(); return;
    case command_system_menu:
        if (system_menu_gate) {
            const bool opened = window_system().toplevel_toggle_system_menu();
            window_sound().play_sound_effect(opened ? "se001" : "se003");
        }
        return;
    default: {
        const WORD high = HIWORD(wparam);
        const int ask = high == 0x7F01 ? -1 : high == 0x7F00 ? 1 : 0;
        window_system().save_load_menu_command(static_cast<int>(id), ask, 0);
        return;
    }
    }
}

class platform_sleeper_t final : public wait_sleeper_t {
public:
    void sleep(unsigned milliseconds) override { platform::window::sleep_ms(milliseconds); }
};
platform_sleeper_t platform_sleeper;
seams::slot_t<wait_sleeper_t> wait_sleeper(platform_sleeper);

void wait_sleep(unsigned milliseconds)
{
    wait_sleeper->sleep(milliseconds);
}

void wait(WPARAM wparam, LPARAM lparam)
{
    if (lparam == 0) {
        wait_sleep(static_cast<unsigned>(wparam));
        return;
    }
    const std::uintptr_t steps = (wparam + 79) / 80;
    for (std::uintptr_t i = 0; i < steps; ++i) {
        if (GetForegroundWindow() != main_window) break;
        wait_sleep(80);
    }
}

void activation(HWND window, WPARAM wparam)
{
    window_active = wparam != 0;
    const bool pause = !window_active && shell_settings().PauseInactive;
    if (pause != inactive_paused) {
        inactive_paused = pause;
        window_sound().music_pause(pause ? 1 : 0);
    }
    (void)window;
}

void lost_activation_in_full_screen(HWND window)
{
    if (windowed_flag) return;
    const int show = window_disguise().show_command(SW_SHOWMINIMIZED);
    ShowWindow(window, show);
}

void refit(HWND window)
{
    if (!windowed_flag) return;
    RECT r;
    if (GetClientRect(window, &r) && (r.right - r.left != screen_size.cx || r.bottom - r.top != screen_size.cy))
        platform::window::set_client_size(window, screen_size.cx, screen_size.cy);
    window_disguise().resize();
}

} // namespace

void set_screen_mode(int mode)
{
    screen_mode_switching = true;
    if (main_window) platform::window::set_fullscreen(main_window, mode == 1);
    windowed_flag = mode == 0;
    window_device().reset_device();
    screen_mode_switching = false;
}

void append_typed_char(char c)
{
    std::size_t n = std::strlen(typed_char_buffer);
    if (n >= 79) {
        std::memmove(typed_char_buffer, typed_char_buffer + 1, n);
        --n;
    }
    typed_char_buffer[n] = c;
    typed_char_buffer[n + 1] = '\0';
}

LRESULT main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (screen_mode_switching && message != WM_DESTROY) return 0;
    if (disguised()) {
        if (auto r = window_disguise().filter(window, message, wparam, lparam)) return *r;
    }
    window_menus().message(window, message, wparam, lparam);
    if (CProcess* top = top_process()) {
        if (top->Message(window, message, wparam, lparam) == 0) return 0;
    }
    switch (message) {
    case WM_DESTROY:
        window_script().set_system_flag(7, 1);
        quit_flag = true;
        if (main_window == window) main_window = nullptr;
        PostQuitMessage(0);
        return 0;
    case WM_ACTIVATEAPP: activation(window, wparam); return 0;
    case WM_CHAR:
        // Characters arrive as code points; the buffer holds the program's CP932 text.
        if (wparam < 0x80) {
            append_typed_char(static_cast<char>(wparam));
        } else {
            const std::wstring one(1, static_cast<wchar_t>(wparam));
            for (char c : to_multibyte(one))
                append_typed_char(c);
        }
        return 0;
    case text_input_message: window_script().text_input_dialog(lparam); return 0;
    case WM_CLOSE: close_request(window, lparam); return 0;
    case WM_COMMAND: command(window, wparam); return 0;
    case quit_message: quit_now(window); return 0;
    case wait_message: wait(wparam, lparam); return 0;
    case activation_message:
        if (wparam == 0) lost_activation_in_full_screen(window);
        return 0;
    case settings_closed_message:
        // Every running core hears it, not only the top process: the settings dialog closes
        // while the system menu is on top.
        for (core::core_t* core : process::process_advancer_stack())
            core->notify_settings_changed();
        return 0;
    case refit_message:
    case WM_DPICHANGED: refit(window); return 0;
    default: return 0;
    }
}

void EnableDialogBox(bool on)
{
    const char* side = on ? "true" : "false";
    // A negative result is an error, S_FALSE (also what a nested call answers) a warning.
    auto report = [side](HRESULT hr) {
        if (FAILED(hr))
            log_printf("EnableDialogBox(%s): %s: %s", side, "error", hresult_text(hr));
        else if (hr == S_FALSE)
            log_printf("EnableDialogBox(%s): %s: %s", side, "warning", hresult_text(hr));
    };
    auto device_mode = [&](bool mode) {
        report(window_device().set_dialog_box_mode(mode));
        set_cursor_kind(4);
    };
    if (on) {
        if (dialog_box_depth++ != 0) {
            report(S_FALSE);
            return;
        }
        pause_flag = 1;
        dialog_flag = true;
        device_mode(true);
    } else if (dialog_box_depth > 0) {
        if (--dialog_box_depth != 0) {
            report(S_FALSE);
            return;
        }
        dialog_flag = false;
        if (!disguised()) pause_flag = 0;
        device_mode(false);
    }
}

menu_item_state_t menu_item_state(UINT command, bool message_box_open)
{
    menu_item_state_t s;
    const bool disguise = disguised();
    if (command == command_disguise) {
        s.enabled = window_disguise().enabled();
        s.checked = disguise;
    }
    if (disguise && command != command_exit && command != command_disguise && command != command_disguise_alt)
        s.enabled = false;
    if (message_box_open) s.enabled = false;
    if (const menu_t::item_t* item = main_menu().find(command); item && item->grayed) s.enabled = false;
    return s;
}

bool translate_accelerator(const MSG& msg)
{
    const bool system_key = msg.message == WM_SYSKEYDOWN;
    if (msg.message != WM_KEYDOWN && !system_key) return false;
    UINT id = 0;
    if (msg.wParam == VK_F1 && !system_key) id = command_disguise;
    if (msg.wParam == VK_F6 && !system_key) id = command_system_menu;
    if (msg.wParam == VK_F4 && system_key) id = command_exit;
    if (msg.wParam == VK_RETURN && system_key) id = command_screen_mode;
    if (!id) return false;
    window_device().accelerator_key(static_cast<UINT>(msg.wParam));
    SendMessageA(msg.hwnd, WM_COMMAND, MAKELONG(static_cast<WORD>(id), 1), 0);
    return true;
}

void set_wait_sleeper(wait_sleeper_t* sleeper)
{
    wait_sleeper.install("set_wait_sleeper", sleeper);
}

} // namespace halvex::app
