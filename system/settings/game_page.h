#pragma once
// The game page (115): cursor movement and its speed, the help balloons and their delay, the
// boss key's disguise kinds, the texture filters the device offers, image reuse, pausing when
// inactive, scenario effects, the cursor image, and the battle options.
#include "menu/dialog/dialog.h"
#include "platform/d3d9/d3d9types.h"

#include <string>
#include <vector>

namespace halvex::system {

constexpr int game_page_id = 115;
// The page's own message: wParam 1204 or 1207 refreshes that label.
constexpr unsigned game_label_message = 0x0400 + 24;

// The battle options under "main": read at start-up, stored when the page closes.
void load_battle_options();
void save_battle_options();

// Keeps the cursor image read at start-up: the page's reset and its stores compare with it.
void note_start_up_cursor_image();

// The filter choices (0 none, 1 linear, 2..5 anisotropic x2..x16) the device offers for the
// min (or mag) filter.
std::vector<int> texture_filter_choices(const D3DCAPS9& caps, bool min_filter);

// The names of the cursor records of "mainCursor.dat" (360 bytes each, a NUL-ended name first).
std::vector<std::string> cursor_image_names();

long game_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

} // namespace halvex::system
