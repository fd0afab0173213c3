#pragma once
// The launcher (dialog 127): before the game's window opens, a tab control with the news page
// (128) and the settings page (129), and the buttons that start the game or quit.
#include "menu/dialog/dialog.h"

namespace halvex::system {

constexpr int launcher_dialog_id = 127;
constexpr int launcher_news_page_id = 128;
constexpr int launcher_tab_id = 1350;

// What the launcher ends with.
enum launcher_result_t : int {
    launcher_quit = 0,
    launcher_start = 1,
};

// The page index (0 news, 1 settings) the dialog opens at is the init parameter.
long launcher_dialog_proc(dialog::dialog_t& frame, const dialog::message_t& message);
// Opens the page of a tab in the tab control's area; null for an unknown tab or a layout that
// cannot be read.
dialog::dialog_t* open_launcher_page(dialog::dialog_t& frame, int index);

} // namespace halvex::system
