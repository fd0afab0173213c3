#include "system/box/message_box.h"

#include "menu/layer/appearance.h"
#include "menu/layer/scopes.h"
#include "menu/layer/widgets.h"
#include "menu/widget/frame_box.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace halvex::system {
namespace {

constexpr const char* default_caption = "\x82\xA8\x92\x6D\x82\xE7\x82\xB9"; // お知らせ

constexpr D3DCOLOR caption_colour = 0xFFFFE080;
constexpr D3DCOLOR line_colour = 0xFF7FF4FF;
constexpr D3DCOLOR button_colour = 0xFFFFFFFF;
// The menu font's pixel size on the 1280 × 720 canvas.
constexpr int font_size = 25;

POINT pointer_of(LPARAM lparam)
{
    return POINT{static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lparam))),
                 static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lparam)))};
}

} // namespace

const char* message_box_button_text(int answer)
{
    switch (answer) {
    case IDOK: return "\x82\x6E\x82\x6A";                             // ＯＫ
    case IDCANCEL: return "\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B"; // キャンセル
    case IDABORT: return "\x92\x86\x8E\x7E";                          // 中止
    case IDRETRY: return "\x8D\xC4\x8E\x8E\x8D\x73";                  // 再試行
    case IDIGNORE: return "\x96\xB3\x8E\x8B";                         // 無視
    case IDYES: return "\x82\xCD\x82\xA2";                            // はい
    case IDNO: return "\x82\xA2\x82\xA2\x82\xA6";                     // いいえ
    case IDTRYAGAIN: return "\x8D\xC4\x8E\xC0\x8D\x73";               // 再実行
    case IDCONTINUE: return "\x91\xB1\x8D\x73";                       // 続行
    default: return "";
    }
}

std::vector<std::string> message_box_t::split_lines(const char* text)
{
    std::vector<std::string> lines;
    if (!text || !*text) return lines;
    // No CP932 trail byte is below 0x40: CR LF is never the second half of a character.
    const std::string all(text);
    for (std::size_t begin = 0;;) {
        const std::size_t end = all.find("\r\n", begin);
        lines.push_back(all.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) break;
        begin = end + 2;
    }
    return lines;
}

message_box_t::message_box_t(const char* text, const char* caption, UINT type, std::vector<UINT> held_keys)
    : buttons_(platform::window::message_box_buttons(type)), caption_(caption ? caption : default_caption),
      lines_(split_lines(text)), focus_(buttons_.default_index), held_keys_(std::move(held_keys))
{
    menu2::CWidgets* root = menu2::LiveWidgetRoot();
    if (root) {
        saved_next_group_ = root->next_group;
        saved_mouse_move_countdown_ = root->mouse_move_countdown;
    }
    menu_ = menu2::CMenu2::Create({menu2::CMenu2::automatic, menu2::CMenu2::automatic},
                                  {menu2::CMenu2::automatic, menu2::CMenu2::automatic});
    menu2::CMenu2& m = *menu_;
    // The modal loop draws the box and hands it its input; the widget layer does neither.
    m.visible = false;
    m.mouse_move_request = 0;
    m.SetFont(font_size, 0.0f);
    // As the game's own menus are framed where it blurs what lies behind them.
    if (widget::frame_backdrop() && m.GetFrameAppearance()) m.GetFrameAppearance()->SetBackdrop(true);
    // The loop's own widget: in front and focused, whatever the widget layer's order says,
    // which it leaves alone.
    m.in_front_group = true;
    m.focused = true;
    m.SetHeaderSize(0, menu2::CMenu2::automatic);
    menu2::CMenu2Item title(0, caption_);
    title.SetColor(caption_colour);
    m.SetColumnHeader(std::move(title), 0);
    for (const std::string& line : lines_) {
        menu2::CMenu2Item item(menu2::CMenu2Item::flag_unselectable | menu2::CMenu2Item::flag_cursor_inactive, line);
        item.SetColor(line_colour);
        m.AddItem(std::move(item));
    }
    for (int i = 0; i < buttons_.count; ++i) {
        menu2::CMenu2Item item(0, message_box_button_text(buttons_.answers[i]));
        item.SetColor(button_colour);
        item.SetUserInt(buttons_.answers[i]);
        m.AddItem(std::move(item));
    }
    set_focus(focus_);
}

message_box_t::~message_box_t()
{
    menu_.reset();
    if (menu2::CWidgets* root = menu2::LiveWidgetRoot()) {
        root->next_group = saved_next_group_;
        root->mouse_move_countdown = saved_mouse_move_countdown_;
    }
}

void message_box_t::set_focus(int index)
{
    focus_ = std::clamp(index, 0, buttons_.count - 1);
    menu_->SetCursor(0, int(lines_.size()) + focus_, false);
}

menu2::SRect message_box_t::button_rect(int index)
{
    menu_->ResolveAutoSize();
    menu_->Update();
    return menu_->GetCellRect(menu2::cell_t{0, int(lines_.size()) + index});
}

int message_box_t::button_at(POINT point)
{
    const D3DXVECTOR2 at{float(point.x), float(point.y)};
    for (int i = 0; i < buttons_.count; ++i)
        if (button_rect(i).Contains(at)) return i;
    return -1;
}

bool message_box_t::answer_with(int id)
{
    if (!id) return false;
    answer_ = id;
    return true;
}

bool message_box_t::key_down(UINT key)
{
    // Held since before the box opened: the key repeats its press, and none of them counts.
    if (std::find(held_keys_.begin(), held_keys_.end(), key) != held_keys_.end()) return false;
    switch (key) {
    case VK_LEFT:
    case VK_UP: set_focus((focus_ + buttons_.count - 1) % buttons_.count); return false;
    case VK_RIGHT:
    case VK_DOWN: set_focus((focus_ + 1) % buttons_.count); return false;
    case VK_RETURN: return answer_with(buttons_.answers[focus_]);
    case VK_ESCAPE: return answer_with(buttons_.escape_answer);
    case VK_SPACE:
        // A held key repeats its press: the first one counts.
        if (space_on_ < 0) space_on_ = focus_;
        return false;
    default: break;
    }
    const int accelerators[][2] = {{'A', IDABORT}, {'R', IDRETRY},    {'I', IDIGNORE},  {'Y', IDYES},
                                   {'N', IDNO},    {'T', IDTRYAGAIN}, {'C', IDCONTINUE}};
    for (const auto& [letter, id] : accelerators)
        if (UINT(letter) == key)
            for (int i = 0; i < buttons_.count; ++i)
                if (buttons_.answers[i] == id) return answer_with(id);
    return false;
}

bool message_box_t::handle(const MSG& msg)
{
    if (answer_) return true;
    switch (msg.message) {
    case WM_KEYDOWN: {
        const UINT key = UINT(msg.wParam);
        const bool held = std::find(held_keys_.begin(), held_keys_.end(), key) != held_keys_.end();
        if (!held && std::find(keys_down_.begin(), keys_down_.end(), key) == keys_down_.end())
            keys_down_.push_back(key);
        return key_down(key);
    }
    case WM_KEYUP:
        for (auto* keys : {&held_keys_, &keys_down_})
            keys->erase(std::remove(keys->begin(), keys->end(), UINT(msg.wParam)), keys->end());
        if (msg.wParam != VK_SPACE) return false;
        if (std::exchange(space_on_, -1) == focus_) return answer_with(buttons_.answers[focus_]);
        return false;
    case WM_MOUSEMOVE:
        if (const int over = button_at(pointer_of(msg.lParam)); over >= 0) set_focus(over);
        return false;
    case WM_LBUTTONDOWN:
        pressed_on_ = button_at(pointer_of(msg.lParam));
        if (pressed_on_ >= 0) set_focus(pressed_on_);
        return false;
    case WM_LBUTTONUP: {
        const int over = button_at(pointer_of(msg.lParam));
        if (std::exchange(pressed_on_, -1) == over && over >= 0) return answer_with(buttons_.answers[over]);
        return false;
    }
    default: return false;
    }
}

void message_box_t::draw()
{
    menu2::draw_scope_t scope(false);
    menu_->Draw(false);
}

} // namespace halvex::system
