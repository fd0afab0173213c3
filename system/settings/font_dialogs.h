#pragma once
// The message font's two dialogs, opened from the message page: the font chooser (faces of
// the installed scalable fonts and their upright styles) and dialog 133, which sets the
// chosen face's vertical offset with a preview beside the default face.
#include "menu/dialog/dialog.h"
#include "platform/font/font.h"

#include <string>
#include <vector>

namespace halvex::system {

constexpr int font_offset_dialog_id = 133;

// The installed fonts the chooser offers.
class font_list_t {
public:
    virtual ~font_list_t() = default;
    virtual std::vector<platform::font::family_style_t> family_styles() = 0;
};
// The program installs fontconfig's list at start-up; null lists no font.
void set_font_list(font_list_t* list);
font_list_t& fontconfig_font_list();

// Italic and oblique styles, which the chooser never offers.
bool slanted_style_name(const std::string& style);

// Stores the chosen font as "MessageFont" (italic, underline and strike-out cleared; the
// default face at the default weight deletes the value) and reloads the message font.
void store_message_font(LOGFONTA chosen);

long font_chooser_proc(dialog::dialog_t& dialog, const dialog::message_t& message);
long font_offset_dialog_proc(dialog::dialog_t& dialog, const dialog::message_t& message);
// Draws the preview (1345) of dialog 133: both faces from one top line, the message font at
// the offset being edited.
void draw_font_offset_preview(const dialog::dialog_t& dialog, const dialog::control_t& item, int x, int y);

// Modal runs over the game; each answers IDOK after a store, else IDCANCEL.
int run_font_chooser();
int run_font_offset_dialog();

} // namespace halvex::system
