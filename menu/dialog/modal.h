#pragma once
// The modal run of a dialog in the game window: a nested loop of frames in which the game's
// processes neither run nor draw, the dialog takes every input message and draws over the
// picture. The loop returns when the dialog ends; when the program is asked to quit (or no
// input can come any more) the dialog is first cancelled, as its close box would.
#include "menu/dialog/dialog.h"
#include "platform/window/window.h"

#include <functional>

namespace dialog {

// Turns the window's input messages into the dialog's input; the dialog sits at `origin` on
// the screen. Keeps the Shift and Ctrl keys' state between messages.
class input_feed_t {
public:
    input_feed_t(dialog_t& dialog, POINT origin) : dialog_(dialog), origin_(origin) {}
    // True once the message ended the dialog.
    bool feed(const MSG& msg);

private:
    dialog_t& dialog_;
    POINT origin_;
    bool shift_ = false;
    bool ctrl_ = false;
};

// Where a dialog of `size` sits centred on a screen of `screen`.
POINT centred_origin(SIZE screen, const rect_t& size);

// After a modal run the game sees no press or release of the keys and buttons the dialog
// took; a key still held reads as up until it is let go.
void forget_dialog_input();

// Opens the dialog with `param` and runs it until it ends; `draw` draws it each frame (the
// dialog at `origin`). Answers the dialog's result.
int run_modal(dialog_t& dialog, long param, POINT origin, const std::function<void()>& draw);

} // namespace dialog
