#pragma once
// The launcher at start-up: dialog 127 in a window of its own with a device of its own, both
// gone before the game's window opens. Start goes on to the game, Quit ends the program.
#include "platform/win32/types.h"

namespace halvex::system {

// A window with a device of its own for what the start-up shows before the game's window (the
// update check, the launcher); both go when it does. Its close box goes to `on_close`.
class startup_window_t {
public:
    startup_window_t(const char* title, void (*on_close)());
    ~startup_window_t();
    startup_window_t(const startup_window_t&) = delete;
    startup_window_t& operator=(const startup_window_t&) = delete;
    bool ready() const { return ready_; }

private:
    HWND window_ = nullptr;
    HWND previous_main_ = nullptr;
    bool ready_ = false;
};

// Asks once whether the program may go online, while "ConnectNetwork" was never stored; the
// answer is stored either way, so the question does not come again. No (the default button,
// which also answers when nobody can) keeps the program offline.
void ask_network_consent();

// Shows the launcher until Start or Quit; answers launcher_start or launcher_quit. Without a
// window or a device the game starts as without a launcher.
int run_launcher();

// Registers the start-up steps: the update check when the player allowed it, and the launcher
// when app::launcher_wanted says so.
void install_launcher();

} // namespace halvex::system
