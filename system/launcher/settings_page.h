#pragma once
// The launcher's settings page (dialog 129): the display, pad and network choices the start-up
// reads afterwards. Every change is stored under "main" at once; the page then shows what the
// display settings and the pad choice read back.
#include "menu/dialog/dialog.h"

namespace halvex::system {

constexpr int launcher_settings_page_id = 129;

long launcher_settings_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

// Stores the best full-screen mode of an adapter (its desktop mode when it lists none) and
// shows the settings again.
void set_best_resolution(dialog::dialog_t& page, unsigned adapter);

} // namespace halvex::system
