#pragma once
// What the main window asks of the later subsystems, one seam for each subsystem that answers:
// each installs its own at start-up (its register_with_shell). Until one is installed the
// stand-in in its place acts as if that subsystem were missing: it does nothing, answers no, or
// passes a value through unchanged.
#include "platform/win32/types.h"

#include <optional>

namespace halvex::app {

// The graphics layer: the device and the keyboard state.
class window_device_t {
public:
    // After a screen-mode switch.
    virtual void reset_device() = 0;
    // The device's dialog-box mode.
    virtual HRESULT set_dialog_box_mode(bool on) = 0;
    virtual void poll_input() = 0;
    // The virtual key of an accelerator the window took: the press is not game input.
    virtual void accelerator_key(UINT virtual_key) = 0;

protected:
    ~window_device_t() = default;
};
// The caller keeps it alive; null puts the stand-in back.
void set_window_device(window_device_t* device);
window_device_t& window_device();

// The classic menus hear every message before the top process may consume it (their hover runs
// on WM_MOUSEMOVE, their frame pictures go on WM_DESTROY).
class window_menus_t {
public:
    virtual void message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;

protected:
    ~window_menus_t() = default;
};
void set_window_menus(window_menus_t* menus);
window_menus_t& window_menus();

// The sound module.
class window_sound_t {
public:
    // 1: a pause begins, 0: it ends.
    virtual void music_pause(int flag) = 0;
    virtual void play_sound_effect(const char* name) = 0;

protected:
    ~window_sound_t() = default;
};
void set_window_sound(window_sound_t* sound);
window_sound_t& window_sound();

// The script host.
class window_script_t {
public:
    virtual void restart_script() = 0;
    // Whether the backlog acted.
    virtual bool toggle_backlog() = 0;
    // The text input message (1047) with its record.
    virtual void text_input_dialog(LPARAM record) = 0;
    // Sets one of the scenario's system flags as the window goes (DisableSystemMenu, flag 7).
    virtual void set_system_flag(int flag, int value) = 0;

protected:
    ~window_script_t() = default;
};
void set_window_script(window_script_t* script);
window_script_t& window_script();

// The system menus: the quit and title questions and the save and load commands.
class window_system_t {
public:
    // Asks whether to quit; false when nobody asks (then the window quits at once).
    virtual bool confirm_quit() = 0;
    // A save or load command of the menu bar or the message buttons; false when nothing took it.
    virtual bool save_load_menu_command(int command, int ask, int extra) = 0;
    virtual void confirm_back_to_title() = 0;
    // Whether the system menu is open now.
    virtual bool toplevel_toggle_system_menu() = 0;

protected:
    ~window_system_t() = default;
};
void set_window_system(window_system_t* system);
window_system_t& window_system();

// The windowed disguise (the boss key).
class window_disguise_t {
public:
    // Runs first while a disguise exists: a value ends the message's handling.
    virtual std::optional<LRESULT> filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
    virtual bool enabled() = 0;
    virtual bool exists() = 0;
    virtual void create() = 0;
    // 1: nothing happens, 2: as without a disguise, else quit.
    virtual int quit_question() = 0;
    // The show command to use in place of `show` on deactivation.
    virtual int show_command(int show) = 0;
    virtual void resize() = 0;

protected:
    ~window_disguise_t() = default;
};
void set_window_disguise(window_disguise_t* disguise);
window_disguise_t& window_disguise();

// Puts every stand-in back (tests that built a window of their own).
void reset_window_services();

} // namespace halvex::app
