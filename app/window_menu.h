#pragma once
// The main window's menu bar as the program keeps it: there is no native menu here, so the
// pop-ups, their items' command numbers, texts and states live in this model, which
// menu_item_state and the save slot list read and write.
#include "platform/win32/types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace halvex::app {

struct menu_t {
    struct item_t {
        UINT command = 0; // 0 for a pop-up or a separator
        std::string text; // CP932
        bool grayed = false;
        bool default_item = false; // shown bold
        bool close_glyph = false;  // the system's pop-up close glyph as the item's bitmap
        std::unique_ptr<menu_t> popup;
    };
    std::vector<item_t> items;

    // The pop-up at that position, null when the item there is none.
    menu_t* sub_menu(std::size_t position) const;
    // The item with the command, looked for in the pop-ups too; null when there is none.
    item_t* find(UINT command);
};

// The menu bar: "ファイル(&F)" holds the load sub-menu (position 0: ten groups of user slots,
// the auto saves and the interrupt save) and the save sub-menu (position 1: the ten groups of
// user slots), the quick load and save, back to title and exit.
menu_t& main_menu();
// The File pop-up of the menu bar.
menu_t& file_menu();

// The window menu of the title bar: its close command, greyed while the quit question is
// open, so that the close box does nothing then.
constexpr UINT SC_CLOSE = 0xF060;
menu_t& window_menu();

} // namespace halvex::app
