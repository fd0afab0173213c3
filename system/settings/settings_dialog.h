#pragma once
// The settings dialog (113): a tab control whose tabs each host one page. It runs modally
// over the frozen game; a page exists only while its tab is selected and stores its values
// when it goes, so the next page reads what the last one stored.
#include "menu/dialog/dialog.h"
#include "menu/dialog/render.h"

#include <cstddef>

namespace halvex::system {

struct settings_page_t {
    int command;         // the menu command that opens the dialog at this page
    const char* caption; // CP932
    int dialog;          // the page's layout, "dialog\<number>.json"
};
constexpr int settings_page_count = 5;
extern const settings_page_t settings_pages[settings_page_count];

constexpr int settings_dialog_id = 113;
constexpr int settings_tab_id = 1270;

// The page shown last; it outlives the dialog, so an opening by an unknown command shows it.
extern int settings_page_index;

// What each page does with its messages; a page without one shows its controls only.
void set_settings_page_procedure(int dialog, dialog::procedure_t procedure);
// Opens the page of `command` in the frame's tab area; null for a command outside the table
// or a page whose layout cannot be read.
dialog::dialog_t* create_settings_page(dialog::dialog_t& frame, int command);
long settings_dialog_proc(dialog::dialog_t& frame, const dialog::message_t& message);
// Runs the dialog at the page of `command` until it closes, in dialog-box mode, then posts
// the main window the settings-closed message.
void open_settings_dialog(int command);
// A control's help balloon text (CP932); a control that is missing or has one already is left
// as it is. The balloons show while "BalloonEnable" is on, after "BalloonTime" ms of rest.
void subclass_dialog_item(dialog::dialog_t& page, int id, const char* text);
struct help_text_t {
    int id;
    const char* text;
};
// A page's help table, ended by the close text every page gives.
void install_help_texts(dialog::dialog_t& page, const help_text_t* texts, std::size_t count);
template <std::size_t N> void install_help_texts(dialog::dialog_t& page, const help_text_t (&texts)[N])
{
    install_help_texts(page, texts, N);
}
// "The window closes and the game comes back."
extern const char close_help_text[];

// Asks whether to put the page's settings back to their defaults; the question defaults to
// No, so a box that no one answers changes nothing.
bool confirm_page_reset();
// The pages' procedures into the dialog; the program does it at start-up.
void install_settings_pages();
// Runs `box` modally at `origin` over a copy of the last picture, with its help balloons;
// returns what ended it. The settings frame and the pop-ups it opens all run through it.
int run_settings_modal(dialog::dialog_t& box, long param, POINT origin, dialog::renderer_t& renderer);
// Moves a page's control down by `offset` pixels; nothing when the page lacks it.
void offset_dialog_item(dialog::dialog_t& page, int id, int offset);

} // namespace halvex::system
