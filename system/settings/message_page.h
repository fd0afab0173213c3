#pragma once
// The message page (119): the message window's opacity, the text speed with a running sample,
// the auto-advance speed, the fast-forward, ruby, read-colour and button options, and the
// message font's face and vertical offset. Speeds and the colour apply at once; the check
// boxes are taken over and everything is stored when the page closes.
#include "base/registry.h"
#include "menu/dialog/dialog.h"

#include <cstdint>

namespace halvex::system {

constexpr int message_page_id = 119;
constexpr int text_sample_timer = 3;

std::uint32_t hsv_to_argb(const window_hsv_t& hsv);

// Shows `value` (clamped to 0..maximum) in the trackbar and its number edit, and stores it in
// `stored`; true when that changed it. False without the trackbar.
bool sync_slider_and_edit(dialog::dialog_t& page, int trackbar, int edit, std::int32_t& stored, int value, int maximum);

// One setter per colour component over the page's working copy: a change becomes the window's
// colour at once. Only the opacity has controls on this page.
bool set_window_hue(dialog::dialog_t& page, window_hsv_t& working, int value);
bool set_window_saturation(dialog::dialog_t& page, window_hsv_t& working, int value);
bool set_window_value(dialog::dialog_t& page, window_hsv_t& working, int value);
bool set_window_alpha(dialog::dialog_t& page, window_hsv_t& working, int value);

// The delay per character of the sample at a text speed (above 12 counts as 12), seconds.
double text_sample_delay(unsigned text_speed);
// The auto-advance row of a stored unit: the first whose unit is not above it, else the middle.
int auto_advance_row(unsigned unit);

// Steps the text sample by `elapsed_ms`; the sample shows in edit 1255.
void animate_text_sample(dialog::dialog_t& page, int elapsed_ms);

long message_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

} // namespace halvex::system
