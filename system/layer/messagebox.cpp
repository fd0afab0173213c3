#include "system/layer/messagebox.h"

#include "app/main_window.h"
#include "graphics/input/di_application.h"
#include "platform/window/message_box.h"
#include "script/scenario/scenario_state.h"
#include "system/box/message_box.h"

#include <array>

namespace halvex::system {
namespace {

constexpr const char* native_box_caption = "\x82\xA8\x92\x6D\x82\xE7\x82\xB9"; // お知らせ
constexpr std::uint32_t caption_flags_ok_only = 0x2;
constexpr std::uint32_t caption_flags = 0x1A;

// Key states: 0 just pressed, 1 held, 2 just let go, 3 idle, 4 held since before the box.
enum key_state : int { pressed = 0, held = 1, released = 2, idle = 3, held_before = 4 };

struct accelerator_t {
    int code; // DirectInput key code
    int result;
    int state;
};

// One table for every box; each new box resets it, so a key held as it opens does nothing
// until it has been let go.
std::array<accelerator_t, 9>& accelerators()
{
    static std::array<accelerator_t, 9> table{{{0x39, 0, held_before},
                                               {0x1E, IDABORT, held_before},
                                               {0x13, IDRETRY, held_before},
                                               {0x17, IDIGNORE, held_before},
                                               {0x15, IDYES, held_before},
                                               {0x31, IDNO, held_before},
                                               {0x23, 9, held_before},
                                               {0x14, IDTRYAGAIN, held_before},
                                               {0x2E, IDCONTINUE, held_before}}};
    return table;
}

int next_state(int old, bool down)
{
    if (down) return old == pressed || old == held || old == held_before ? held : pressed;
    return old == released || old == idle || old == held_before ? idle : released;
}

bool key_down(int code)
{
    return (keyboard_state()[code] & 0x80) != 0;
}

bool is_button(const menu2::CMenu2Item* item)
{
    return item && !(item->flags & menu2::CMenu2Item::flag_unselectable);
}

bool starts_double_byte(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

std::vector<std::string> messagebox_t::split_lines(const char* text)
{
    std::vector<std::string> lines;
    const std::string all = text ? text : " ";
    std::string line;
    const auto end_line = [&] {
        if (!line.empty()) lines.push_back(line);
        line.clear();
    };
    for (std::size_t i = 0; i < all.size();) {
        const unsigned char c = static_cast<unsigned char>(all[i]);
        if (c == '\r' || c == '\n') {
            end_line();
            ++i;
            continue;
        }
        const std::size_t width = starts_double_byte(c) && i + 1 < all.size() ? 2 : 1;
        if (line.size() + width <= max_line_bytes) line.append(all, i, width);
        i += width;
    }
    end_line();
    return lines;
}

messagebox_t::messagebox_t(int group, const char* text, const char* caption, UINT type, completion_t completion)
    : toplevel_menu_ex(group), completion_(std::move(completion)), ok_only_((type & 0xF) == 0),
      silent_((type & 0x10000000) != 0)
{
    for (accelerator_t& a : accelerators())
        a.state = held_before;
    menu2::CMenu2& m = *menu_;
    if (script::scenario().flags[script::DisableSystemMenu]) {
        native_ = true;
        m.SetActive(false);
        m.SetVisible(false);
        app::EnableDialogBox(true);
        native_result_ = MessageBoxA(app::main_window, text ? text : "", caption ? caption : native_box_caption, type);
        app::EnableDialogBox(false);
        PostMessageA(app::main_window, native_answered, 0, 0);
        return;
    }
    m.wrap = true;
    for (const std::string& line : split_lines(text)) {
        const D3DCOLOR colour = ok_only_ ? 0xFFFFFFFF : line_colour;
        menu2::CMenu2Item item(ok_only_ ? caption_flags_ok_only : caption_flags, line, colour);
        item.colours[2] = ((colour >> 1) & 0x7F7F7F) | 0xFF000000;
        m.AddItem(std::move(item));
    }
    if (ok_only_) {
        m.mouse_move_request = 0;
        return;
    }
    const platform::window::message_box_buttons_t set = platform::window::message_box_buttons(type);
    const UINT low = type & 0xF;
    cancel_allowed_ = low == 1 || low == 3 || low == 5 || low == 6;
    yes_no_ = low == 3 || low == 4;
    const int first_button = m.GetItemCount();
    for (int i = 0; i < set.count; ++i) {
        menu2::CMenu2Item item(0, message_box_button_text(set.answers[i]), 0xFFFFFFFF);
        item.SetUserInt(set.answers[i]);
        m.AddItem(std::move(item));
    }
    // 0x100 the second button, 0x200 the third, 0x300 the fourth; anything else the last.
    const UINT chosen = (type >> 8) & 0xF;
    int index = chosen >= 1 && chosen <= 3 ? int(chosen) : set.count - 1;
    index = std::clamp(index, 0, std::max(0, set.count - 1));
    m.SetCursor(0, first_button + index, false);
}

void messagebox_t::close_with(int result)
{
    // The run outlives the close, so that its end comes after the completion.
    const std::shared_ptr<caller_t> run = caller_;
    DI_PollInput();
    flush_key_messages(app::main_window);
    flush_mouse_messages(app::main_window);
    if (!silent_ && (result == IDCANCEL || result == IDNO)) play_system_sound("se002");
    const completion_t completion = completion_;
    close(0); // this box may be gone from here on
    if (completion) completion(result);
}

void messagebox_t::decide(menu2::CMenu2& menu, bool decided, const menu2::cell_t* cell)
{
    if (ok_only_) {
        close_with(IDOK);
        return;
    }
    if (decided) {
        if (native_) return;
        const int row = cell ? cell->row : -1;
        if (row < 0 || row >= menu.GetItemCount()) return;
        const menu2::CMenu2Item* item = menu.GetItem(std::size_t(row));
        close_with(is_button(item) ? item->GetUserInt() : 0);
        return;
    }
    if (yes_no_)
        close_with(IDNO);
    else if (cancel_allowed_)
        close_with(IDCANCEL);
}

bool messagebox_t::message(HWND, UINT msg, WPARAM, LPARAM)
{
    if (msg == native_answered) {
        close_with(native_result_);
        return false;
    }
    if (msg != toplevel_frame_message || native_) return true;
    auto& table = accelerators();
    for (std::size_t i = 1; i < table.size(); ++i)
        table[i].state = next_state(table[i].state, key_down(table[i].code));
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (table[i].state != pressed) continue;
        for (int row = 0; row < menu_->GetItemCount(); ++row) {
            const menu2::CMenu2Item* item = menu_->GetItem(std::size_t(row));
            if (is_button(item) && item->GetUserInt() == table[i].result) {
                close_with(table[i].result);
                return false;
            }
        }
    }
    accelerator_t& space = table[0];
    space.state = next_state(space.state, key_down(space.code));
    if (space.state == pressed) space_row_ = menu_->GetCursor().row;
    if (space.state == released) {
        const int row = space_row_;
        space_row_ = -1;
        if (row >= 0 && row == menu_->GetCursor().row) {
            const menu2::CMenu2Item* item = menu_->GetItem(std::size_t(row));
            if (is_button(item) && item->GetUserInt() != 0) {
                close_with(item->GetUserInt());
                return false;
            }
        }
    }
    return true;
}

bool toplevel_has_end_messagebox()
{
    return toplevel_stack_has<end_messagebox_t>();
}

toplevel_stack_t::iterator toplevel_find_messagebox()
{
    auto& stack = toplevel_menu_stack();
    return std::find_if(stack.begin(), stack.end(),
                        [](const auto& menu) { return dynamic_cast<messagebox_t*>(menu.get()) != nullptr; });
}

} // namespace halvex::system
