#pragma once
// The program's own message box: the caption, the text's lines and the type's buttons in one
// framed menu of the widget layer, drawn by its modal loop over the last game frame. Keys and
// the pointer answer it through the window messages that loop hands in: left and right (or up
// and down) move between the buttons, Return answers the focused one, Space answers it when
// it is let go on the button it went down on, Escape gives the set's escape answer, the
// letters A, R, I, Y, N, T and C answer Abort, Retry, Ignore, Yes, No, Try again and Continue
// where the set has them, and a click (press and release on one button) answers that button,
// the pointer's hover focusing it. A key already held when the box opened does nothing until
// it has been let go: a player holding Return through the pages does not answer a box that
// comes up meanwhile.
#include "menu/layer/grid_menu.h"
#include "platform/window/message_box.h"

#include <memory>
#include <string>
#include <vector>

namespace halvex::system {

// A button's text by its answer (IDOK … IDCONTINUE), "" for another value.
const char* message_box_button_text(int answer);

class message_box_t {
public:
    // Text and caption are CP932 and may be null: no lines, and the caption "お知らせ".
    // `held_keys` are the virtual keys down as the box opens.
    message_box_t(const char* text, const char* caption, UINT type, std::vector<UINT> held_keys = {});
    ~message_box_t();
    message_box_t(const message_box_t&) = delete;
    message_box_t& operator=(const message_box_t&) = delete;

    // One window message of the modal loop; true once the box is answered.
    bool handle(const MSG& msg);
    // The pressed button's id; 0 while unanswered.
    int answer() const { return answer_; }
    const platform::window::message_box_buttons_t& buttons() const { return buttons_; }
    // The index of the focused button.
    int focus() const { return focus_; }
    const std::string& caption() const { return caption_; }
    const std::vector<std::string>& lines() const { return lines_; }
    // The keys that went down while the box was open and have not been let go, the one that
    // answered among them.
    const std::vector<UINT>& keys_down() const { return keys_down_; }

    // Draws the box (inside a scene).
    void draw();
    menu2::CMenu2& menu() { return *menu_; }
    // Where a button lies on the canvas, for tests.
    menu2::SRect button_rect(int index);

    // The lines of a text, cut at each CR LF (an empty line stays, blank).
    static std::vector<std::string> split_lines(const char* text);

private:
    int button_at(POINT point);
    void set_focus(int index);
    bool answer_with(int id);
    bool key_down(UINT key);

    platform::window::message_box_buttons_t buttons_;
    std::string caption_;
    std::vector<std::string> lines_;
    std::shared_ptr<menu2::CMenu2> menu_;
    int focus_ = 0;
    int answer_ = 0;
    int space_on_ = -1;   // the button Space went down on
    int pressed_on_ = -1; // the button the left button went down on
    std::vector<UINT> held_keys_;
    std::vector<UINT> keys_down_;
    // What making the menu changed in the widget root, put back when it goes.
    std::uint32_t saved_next_group_ = 0;
    int saved_mouse_move_countdown_ = 0;
};

} // namespace halvex::system
