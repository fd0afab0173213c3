#pragma once
// The title screen as the title script drives it: the process "Title", the capture of its
// picture and the variant menu of a catalogue entry. The title's items (their pictures,
// layout, hover and clicks) come with the system module; until then nothing draws them and
// the least process below keeps the rules the scripts rely on: one title at a
// time, it ends at the update after ExitTitle, steps aside (captured, inactive) when another
// process comes on top, comes back on ActiveMouse, and hands a chosen variant to the script
// "title" at "_mecall".
#include "app/process.h"

#include <cstdint>

class CMenu;

class CTitleProcess : public CProcess {
public:
    CTitleProcess();
    ~CTitleProcess() override;
    bool Update(double elapsed) override;
    bool Draw() override;
};

namespace halvex::script {

// Draws the items of the title's shown page. Installed by the system module, which the
// program does not have yet.
class title_services_t {
public:
    virtual void draw_items() = 0;

protected:
    ~title_services_t() = default;
};
// The caller keeps it alive; null removes it (the title draws no items).
void set_title_services(title_services_t* services);

// Null when no title process exists.
CTitleProcess* title_process();
// InitTitle: the title process is let go of and a new, empty title state made.
void TitleInit();
// _ExecTitle: a title process on top unless one exists; with a title state "Result" becomes 0.
void TitleExec();
// ActiveMouse: the pointer is put where it is (so that a move finds the hover again), the
// title's mouse is active and the process runs and shows again.
void TitleActivate();
bool title_mouse_active();
// CaptureTitle: the items drawn, then the screen captured into the layer "title".
void TitleCapture();

// The variant menu: the open classic menu, its line count and the variant chosen (-1 none;
// 0 for an entry without variants, which needs no menu).
struct title_me_menu_t {
    CMenu* menu = nullptr;
    std::uint32_t count = 0;
    std::int32_t chosen = -1;
};
title_me_menu_t& title_me_menu();
// _MeMenu: the entry becomes the current variant entry; an entry of 2 to 8 variants gets a
// menu with a line per variant under the caption of the same number (empty: none), a seen
// one selectable in white, an unseen one disabled in grey.
void TitleMeMenuOpen(std::int32_t entry, const char* const captions[8]);
// Closes the variant menu, if it is still open, and forgets the choice.
void TitleMeMenuReset();

} // namespace halvex::script
