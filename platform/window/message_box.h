#pragma once
// MessageBoxA's boxes: the button sets of the type word, and the seam through which a higher
// module shows them as its own modal box. Without a host the text goes to the log and the
// default button answers.
#include "platform/window/window.h"

namespace platform::window {

// The buttons of a type word by its low four bits (7 to 15 show OK alone): their answers in
// order, the one that starts focused (MB_DEFBUTTON1 to 3, clamped to the set) and what Escape
// answers: Cancel when the set has it, No in a Yes-No set, the one button of OK alone, else 0
// (Abort-Retry-Ignore must be answered with a button).
struct message_box_buttons_t {
    int answers[3] = {};
    int count = 0;
    int default_index = 0;
    int escape_answer = 0;
    int default_answer() const { return answers[default_index]; }
};
message_box_buttons_t message_box_buttons(UINT type);

class message_box_host_t {
public:
    virtual ~message_box_host_t() = default;
    // Shows the box until it is answered; the pressed button's id (IDOK … IDCONTINUE).
    virtual int show(HWND owner, const char* text, const char* caption, UINT type) = 0;
};
// Null puts the log-and-default answer back.
void set_message_box_host(message_box_host_t* host);
message_box_host_t* message_box_host();

} // namespace platform::window
