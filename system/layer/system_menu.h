#pragma once
// The system menu: save, load, the screen mode, settings, back to the title, quit and back, in
// one vertical list over whatever the game is doing. Save and load follow the script's system
// flags and give way to a save or load menu already open; every item but the screen mode
// closes the group or hands the choice to the window's commands.
#include "system/layer/toplevel_menu.h"

namespace halvex::system {

class system_menu_t : public toplevel_menu_ex {
public:
    // The items' identifiers; a disabled item carries 0.
    enum item_id : int {
        disabled = 0,
        save = 1,
        load = 2,
        back = 3,
        screen_mode = 4,
        settings = 5,
        title = 6,
        quit = 7
    };
    static constexpr D3DCOLOR enabled_colour = 0xFFFFFFFF;
    static constexpr D3DCOLOR disabled_colour = 0xFF808080;
    // The private message that tells the menu the screen mode changed.
    static constexpr UINT screen_mode_changed = 0x455;

    system_menu_t();

    void decide(menu2::CMenu2& menu, bool decided, const menu2::cell_t* cell) override;
    bool message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

    // What the screen-mode item offers in the current mode.
    static const char* screen_mode_text();
};

bool toplevel_has_system_menu();
// False when a system menu is open already.
bool toplevel_open_system_menu();
// Not over a save or load menu; over the system menu only while nothing else of its group is
// open; else unless the script disabled the system menu.
bool toplevel_can_open_system_menu();
// Closes the system menu's group when it is open, else opens it when it may be; true when
// either happened.
bool toplevel_toggle_system_menu();

} // namespace halvex::system
