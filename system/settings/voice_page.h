#pragma once
// The voice page (131): a row per character (switched on or off, with a volume set in a small
// popup that loops the character's sample while its slider is held), the male and female
// switches over their rows, and the option that stops a voice when a message is advanced.
// Rows and switches are stored at once under "voice"; the option when the page closes.
#include "menu/dialog/dialog.h"

#include <cstdint>

class DSSound;

namespace halvex::system {

constexpr int voice_page_id = 131;
constexpr int voice_popup_id = 132;

struct voice_row_t {
    int check_box;
    bool reveal; // hides the row as "???" until a value is stored (no row sets it)
    bool female;
    const char* value_name; // under "voice"
    const char* pattern;    // "*": no fixed sample; null: the heroine's sample
};
constexpr int voice_row_count = 4;
extern const voice_row_t voice_rows[voice_row_count];
constexpr int voice_button_base = 1100; // a row's volume button is 1100 + its index

// Shows a row from its stored word (absent counts as volume 100, on).
void refresh_voice_row(dialog::dialog_t& page, int row, bool male_on, bool female_on);

// What the volume popup edits; `volume` holds the choice when it ends with 1.
struct voice_popup_record_t {
    const dialog::dialog_t* page = nullptr;
    int row = 0;
    bool on = true;
    std::int32_t volume = 100;
};
long voice_volume_popup_proc(dialog::dialog_t& popup, const dialog::message_t& message, voice_popup_record_t& record);
// The popup's looping test voice, null while silent.
DSSound* voice_popup_test_sound();
// Runs the popup modally at the mouse; 1 for OK, 0 otherwise.
int run_voice_volume_popup(voice_popup_record_t& record);

long voice_page_proc(dialog::dialog_t& page, const dialog::message_t& message);

} // namespace halvex::system
