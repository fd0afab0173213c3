#pragma once
// The help balloon of a dialog: the help text of the control the mouse rests on, shown in a
// balloon pointing at its top once the mouse has rested for the delay, and gone when the mouse moves to
// another control, presses, or balloons are switched off.
#include "menu/dialog/dialog.h"
#include "platform/win32/types.h"

class CBalloon;

namespace dialog {

class help_balloon_t {
public:
    help_balloon_t() = default;
    ~help_balloon_t();
    help_balloon_t(const help_balloon_t&) = delete;
    help_balloon_t& operator=(const help_balloon_t&) = delete;

    // Each frame, with the dialog at `origin` on the screen.
    void update(const dialog_t& dialog, POINT origin, bool enabled, int delay_ms);
    void draw();
    const CBalloon* balloon() const { return balloon_; }

private:
    void hide();

    CBalloon* balloon_ = nullptr;
    const control_t* shown_ = nullptr;
};

} // namespace dialog
