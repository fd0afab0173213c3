#pragma once
// The main window: its procedure, the messages the program posts to it, the typed-character
// buffer and the dialog-box nesting.
#include "platform/window/window.h"

namespace halvex::app {

// Command numbers of the menu bar and the accelerators.
constexpr UINT command_quick_load = 41000;
constexpr UINT command_quick_save = 41001;
constexpr UINT command_back_to_title = 41002;
constexpr UINT command_exit = 41003;
constexpr UINT command_screen_mode = 41004;
constexpr UINT command_backlog = 41005; // opens or closes the scenario's backlog
constexpr UINT command_system_menu = 41020;
constexpr UINT command_disguise = 41027;
constexpr UINT command_disguise_alt = 41032;
constexpr UINT command_restart_script = 41036;

// Private messages of the main window.
constexpr UINT quit_message = 0x40A;
constexpr UINT wait_message = 0x40C;
constexpr UINT refit_message = 0x410;
constexpr UINT activation_message = 0x412;
constexpr UINT settings_closed_message = WM_USER + 22; // 1046
constexpr UINT text_input_message = WM_USER + 23;      // 1047

extern HWND main_window;
// The screen (canvas) size the window's client area keeps in a window.
extern SIZE screen_size;
LRESULT main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Set when the window is going away (0x40A or WM_DESTROY): the main loop ends.
extern bool quit_flag;
// Set while the window is inactive and "PauseInactive" is on.
extern bool inactive_paused;
// Whether the main window is active (tracked from WM_ACTIVATEAPP).
extern bool window_active;
// How the 0x40C wait sleeps. Installed by tests only, to count the sleeps; the program sleeps.
class wait_sleeper_t {
public:
    virtual void sleep(unsigned milliseconds) = 0;

protected:
    ~wait_sleeper_t() = default;
};
// The caller keeps it alive; null puts the platform's sleep back.
void set_wait_sleeper(wait_sleeper_t* sleeper);
// The gate of the system-menu command (41020).
extern bool system_menu_gate;

// Typed characters, NUL-terminated; the oldest is dropped when 79 are held. A caller that
// recognises a code word clears it by writing NUL at [0].
extern char typed_char_buffer[80];
inline char (&typed_chars)[80] = typed_char_buffer;
inline char (&typed_text_buffer)[80] = typed_char_buffer;
void append_typed_char(char c);

// Enters (true) or leaves (false) dialog-box mode; nested calls are counted.
void EnableDialogBox(bool on);
extern int dialog_box_depth;
extern bool dialog_flag;

// 0 window, 1 full screen: switches and resets the device.
void set_screen_mode(int mode);

// The state an in-game menu shows for a command item (there is no native menu bar here); an
// item the window menu model greys is not enabled.
struct menu_item_state_t {
    bool enabled = true;
    bool checked = false;
};
menu_item_state_t menu_item_state(UINT command, bool message_box_open);

// Translates accelerator table 103 (F1 41027, Alt+F4 41003, Alt+Enter 41004, F6 41020):
// true when the message became a WM_COMMAND sent to the window.
bool translate_accelerator(const MSG& msg);

} // namespace halvex::app
