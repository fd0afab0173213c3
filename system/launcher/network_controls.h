#pragma once
// The settings page's network rows: the consent and update boxes, the account's user name and
// password boxes, the clear button and the login test. The password box is never filled from
// anything stored; what was typed there goes with the login test and is wiped then.
#include "menu/dialog/dialog.h"

namespace halvex::system {

constexpr int login_poll_timer = 1294;

void network_controls_refresh(dialog::dialog_t& page);
// The page's commands and timers for these rows; 0 for one that is not theirs.
long network_controls_command(dialog::dialog_t& page, const dialog::message_t& message);
long network_controls_timer(dialog::dialog_t& page, const dialog::message_t& message);

} // namespace halvex::system
