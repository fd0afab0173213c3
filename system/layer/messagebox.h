#pragma once
// The layer's message box: the text's lines and the type word's buttons, answered by a click,
// Return, Escape (where the set has a cancel meaning) or the letter accelerators, the answer
// going to a completion function once the box has closed. While the script has disabled the
// system menu the platform's box is shown in its place and its answer comes through a message.
#include "system/layer/toplevel_menu.h"

#include <functional>

namespace halvex::system {

class messagebox_t : public toplevel_menu_ex {
public:
    using completion_t = std::function<void(int result)>;
    // The message that hands the native box's answer to the layer.
    static constexpr UINT native_answered = 0x456;
    static constexpr D3DCOLOR line_colour = 0xFF7FF4FF;
    // Lines longer than this are cut (at a character's start).
    static constexpr std::size_t max_line_bytes = 4095;

    // Text and caption (CP932) may be null; the caption shows only in the native box. The
    // maker pushes the box.
    messagebox_t(int group, const char* text, const char* caption, UINT type, completion_t completion);

    void decide(menu2::CMenu2& menu, bool decided, const menu2::cell_t* cell) override;
    bool message(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;
    // Closes the box, then calls the completion with the result.
    void close_with(int result);

    bool native() const { return native_; }
    // The lines of a text: cut at every CR and LF, empty parts dropped.
    static std::vector<std::string> split_lines(const char* text);

private:
    completion_t completion_;
    int native_result_ = 0;
    bool ok_only_;
    bool silent_;
    bool native_ = false;
    bool cancel_allowed_ = false;
    bool yes_no_ = false;
    int space_row_ = -1;
};

// The quit question: found on the stack by its class.
class end_messagebox_t : public messagebox_t {
public:
    using messagebox_t::messagebox_t;
};

bool toplevel_has_end_messagebox();
// The first message box on the stack (end boxes included), or the stack's end.
toplevel_stack_t::iterator toplevel_find_messagebox();

} // namespace halvex::system
