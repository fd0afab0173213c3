#pragma once
// The process "Title": it runs the title's items (motions, hover, clicks and the jumps into
// the scripts they lead to), draws them with their tooltip, and steps aside, captured and
// inactive, when another process comes on top.
#include "app/process.h"

class CTitleProcess : public CProcess {
public:
    CTitleProcess();
    ~CTitleProcess() override;
    bool Update(double dt) override;
    bool Draw() override;
    LRESULT Message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
};

namespace halvex::system {
// The window menu's load sub-menu as a pop-up at the pointer; a choice posts its command.
void title_window_menu_popup();
// The pop-up, while it is open.
bool title_window_menu_open();
void title_window_menu_close();
} // namespace halvex::system
