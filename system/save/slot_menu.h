#pragma once
// The window menu's slot items: the load and save sub-menus of the File pop-up show each
// slot's date, time and caption, grey what cannot be chosen and mark the newest saves.
#include "app/window_menu.h"

#include <cstdint>
#include <string>

namespace halvex::system {

// Refreshes the slot items of the File pop-up `menu` (sub-menu 0 loads, 1 saves); a null menu
// takes the one handed in last time, and does nothing before one was.
void update_save_slot_list(app::menu_t* menu);
// A slot's file time as "<date> <time>" in the user's default formats and local time.
std::string slot_date_time_text(std::uint64_t file_time);

} // namespace halvex::system
