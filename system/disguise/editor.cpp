#include "system/disguise/editor.h"

#include "app/main_window.h"
#include "base/system_info.h"
#include "base/text.h"
#include "graphics/device/application.h"
#include "graphics/texture/texture.h"

#include <algorithm>
#include <cmath>

namespace halvex::system {
namespace {

constexpr D3DCOLOR paper = 0xFFFFFFFF;
constexpr D3DCOLOR ink = 0xFF000000;
constexpr D3DCOLOR bar = 0xFFF0F0F0;
constexpr D3DCOLOR rule = 0xFFD0D0D0;
constexpr D3DCOLOR pull_down = 0xFFF2F2F2;
constexpr D3DCOLOR highlight = 0xFF91C9F7;
constexpr int pad = 6; // pixels around texts in the bars

std::string label_text(const wchar_t* text)
{
    return to_multibyte(text, 932);
}

// The font reads backslashes, "{xx}" and "[...]" as markup: the memo's own are escaped.
std::string drawable(std::wstring_view text)
{
    std::wstring out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (c == L'\\' || c == L'{' || c == L'[') out.push_back(L'\\');
        out.push_back(c == L'\t' ? L' ' : c);
    }
    return to_multibyte(out, 932);
}

POINT point_of(LPARAM lparam)
{
    return POINT{LONG(short(LOWORD(lparam))), LONG(short(HIWORD(lparam)))};
}

bool inside(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

void fill(LONG left, LONG top, LONG right, LONG bottom, D3DCOLOR colour)
{
    const RECT r{left, top, right, bottom};
    D3D_ColorFill(&r, colour);
}

} // namespace

void control_font_t::release()
{
    if (font) font->Release();
    font = nullptr;
}

bool apply_control_font(control_font_t& record, HWND window, const FontDesc& description, int size)
{
    record.release();
    const float scale = window_dpi_scale(window).y;
    FontDesc d = description;
    d.logfont.lfHeight = std::max(1, int(float(size) * scale));
    d.logfont.lfWidth = 0;
    return SUCCEEDED(D3D_CreateFont(d, 0, &record.font)) && record.font;
}

memo_editor_t::memo_editor_t(const char* caption, std::function<void(UINT command)> on_command)
    : caption_(caption ? caption : ""), on_command_(std::move(on_command))
{
    menus_ = {
        {label_text(L"ファイル(F)"), {{label_text(L"終了(X)"), command_exit}}},
        {label_text(L"編集(E)"), {}},
        {label_text(L"書式(O)"), {}},
        {label_text(L"表示(V)"), {}},
        {label_text(L"ヘルプ(H)"), {{label_text(L"元に戻す(R)\tF1"), command_restore}}},
    };
    has_caption_ = caption != nullptr;
}

void memo_editor_t::set_text(std::string_view text)
{
    lines_.assign(1, std::wstring());
    for (wchar_t c : to_wide(text, 932)) {
        if (c == L'\n')
            lines_.emplace_back();
        else if (c != L'\r')
            lines_.back().push_back(c);
    }
    line_ = lines_.size() - 1;
    column_ = lines_.back().size();
    top_line_ = 0;
    keep_caret_in_view();
}

std::string memo_editor_t::text() const
{
    std::wstring all;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (i) all += L"\r\n";
        all += lines_[i];
    }
    return to_multibyte(all, 932);
}

bool memo_editor_t::ensure_font()
{
    if (font_.font) return true;
    if (font_failed_) return false;
    // The program's gothic face at 14 points.
    font_failed_ = !apply_control_font(font_, app::main_window, gothic_font_description(14), 14);
    return !font_failed_;
}

memo_editor_t::metrics_t memo_editor_t::metrics()
{
    metrics_t m;
    m.width = screen_width;
    m.height = screen_height;
    if (ensure_font()) {
        const char* probe = "\x82\xA0"; // "あ"
        m.line = std::max<int>(1, font_.font->Measure(probe, probe + 2, 0).cy + 2);
    }
    m.caption = has_caption_ ? m.line + 2 * pad : 0;
    m.menu_bar = m.line + pad;
    m.text_top = m.caption + m.menu_bar + 1 + 2;
    return m;
}

int memo_editor_t::text_width(std::wstring_view text)
{
    if (text.empty() || !ensure_font()) return 0;
    const std::string s = drawable(text);
    return int(font_.font->Measure(s.data(), s.data() + s.size(), 0).cx);
}

RECT memo_editor_t::menu_title_rect(int menu)
{
    const metrics_t m = metrics();
    LONG x = pad;
    for (int i = 0; i < int(menus_.size()); ++i) {
        const std::wstring title = to_wide(menus_[std::size_t(i)].title, 932);
        const LONG w = text_width(title) + 2 * pad;
        if (i == menu) return RECT{x, m.caption, x + w, m.caption + m.menu_bar};
        x += w;
    }
    return RECT{0, 0, 0, 0};
}

RECT memo_editor_t::menu_item_rect(int menu, int item)
{
    const RECT title = menu_title_rect(menu);
    const metrics_t m = metrics();
    LONG width = 0;
    for (const auto& [label, command] : menus_[std::size_t(menu)].items)
        width = std::max<LONG>(width, text_width(to_wide(label, 932)) + 6 * pad);
    const LONG top = title.bottom + 2 + item * (m.line + pad);
    return RECT{title.left + 2, top, title.left + 2 + width, top + m.line + pad};
}

void memo_editor_t::keep_caret_in_view()
{
    const metrics_t m = metrics();
    const std::size_t visible = std::max<std::size_t>(1, std::size_t((m.height - m.text_top) / m.line));
    if (line_ < top_line_) top_line_ = line_;
    if (line_ >= top_line_ + visible) top_line_ = line_ - visible + 1;
}

void memo_editor_t::insert(wchar_t c)
{
    std::wstring& l = lines_[line_];
    l.insert(l.begin() + std::ptrdiff_t(column_), c);
    ++column_;
}

void memo_editor_t::new_line()
{
    std::wstring rest = lines_[line_].substr(column_);
    lines_[line_].erase(column_);
    lines_.insert(lines_.begin() + std::ptrdiff_t(line_ + 1), std::move(rest));
    ++line_;
    column_ = 0;
}

void memo_editor_t::back_space()
{
    if (column_ > 0) {
        lines_[line_].erase(--column_, 1);
    } else if (line_ > 0) {
        column_ = lines_[line_ - 1].size();
        lines_[line_ - 1] += lines_[line_];
        lines_.erase(lines_.begin() + std::ptrdiff_t(line_));
        --line_;
    }
}

void memo_editor_t::move(UINT key)
{
    switch (key) {
    case VK_LEFT:
        if (column_ > 0)
            --column_;
        else if (line_ > 0)
            column_ = lines_[--line_].size();
        break;
    case VK_RIGHT:
        if (column_ < lines_[line_].size())
            ++column_;
        else if (line_ + 1 < lines_.size())
            ++line_, column_ = 0;
        break;
    case VK_UP:
        if (line_ > 0) column_ = std::min(column_, lines_[--line_].size());
        break;
    case VK_DOWN:
        if (line_ + 1 < lines_.size()) column_ = std::min(column_, lines_[++line_].size());
        break;
    default: break;
    }
}

void memo_editor_t::click(POINT at)
{
    if (open_menu_ >= 0) {
        const int menu = open_menu_;
        open_menu_ = -1;
        hover_item_ = -1;
        for (int i = 0; i < int(menus_[std::size_t(menu)].items.size()); ++i) {
            if (!inside(menu_item_rect(menu, i), at)) continue;
            if (on_command_) on_command_(menus_[std::size_t(menu)].items[std::size_t(i)].second);
            return;
        }
        if (inside(menu_title_rect(menu), at)) return; // a second click on the title closes it
    }
    for (int i = 0; i < int(menus_.size()); ++i) {
        if (!inside(menu_title_rect(i), at)) continue;
        // The menus without items answer nothing, as their command 65535 does.
        if (!menus_[std::size_t(i)].items.empty()) open_menu_ = i;
        return;
    }
}

bool memo_editor_t::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_CHAR:
        if (open_menu_ >= 0) return true;
        if (wparam >= 0x20 && wparam != 0x7F) insert(wchar_t(wparam));
        break;
    case WM_KEYDOWN:
        if (open_menu_ >= 0) {
            if (wparam == VK_ESCAPE) open_menu_ = -1;
            return true;
        }
        if (wparam == VK_RETURN) new_line();
        if (wparam == VK_BACK) back_space();
        move(UINT(wparam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP: return true;
    case WM_MOUSEMOVE:
        hover_item_ = -1;
        if (open_menu_ >= 0)
            for (int i = 0; i < int(menus_[std::size_t(open_menu_)].items.size()); ++i)
                if (inside(menu_item_rect(open_menu_, i), point_of(lparam))) hover_item_ = i;
        return true;
    case WM_LBUTTONDOWN: click(point_of(lparam)); return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL: return true;
    default: return false;
    }
    keep_caret_in_view();
    return true;
}

void memo_editor_t::draw()
{
    const metrics_t m = metrics();
    const LONG w = m.width, h = m.height;
    fill(0, 0, w, h, paper);
    if (!ensure_font()) return;
    D3DFont* font = font_.font;
    if (m.caption) {
        fill(0, 0, w, m.caption, paper);
        fill(0, m.caption - 1, w, m.caption, rule);
        D3DFont::Draw(font, drawable(to_wide(caption_, 932)).c_str(), float(pad * 2), float(pad), ink);
    }
    fill(0, m.caption, w, m.caption + m.menu_bar, bar);
    fill(0, m.caption + m.menu_bar, w, m.caption + m.menu_bar + 1, rule);
    for (int i = 0; i < int(menus_.size()); ++i) {
        const RECT r = menu_title_rect(i);
        if (i == open_menu_) fill(r.left, r.top, r.right, r.bottom, highlight);
        D3DFont::Draw(font, drawable(to_wide(menus_[std::size_t(i)].title, 932)).c_str(), float(r.left + pad),
                      float(r.top + pad / 2), ink);
    }

    // The text, clipped to its area, and the caret.
    const RECT area{0, m.text_top, w, h};
    const LONG left = 4;
    for (std::size_t i = top_line_; i < lines_.size(); ++i) {
        const LONG y = m.text_top + LONG(i - top_line_) * m.line;
        if (y >= h) break;
        if (lines_[i].empty()) continue;
        const std::string s = drawable(lines_[i]);
        D3DFont::draw_params_t p;
        p.text = s.c_str();
        p.x = float(left);
        p.y = float(y);
        p.colour = ink;
        p.clip = &area;
        font->Draw(p);
    }
    if (line_ >= top_line_) {
        const LONG y = m.text_top + LONG(line_ - top_line_) * m.line;
        const LONG x = left + text_width(std::wstring_view(lines_[line_]).substr(0, column_));
        if (y < h) fill(x, y, x + 1, std::min<LONG>(h, y + m.line), ink);
    }

    if (open_menu_ >= 0) {
        const menu_t& menu = menus_[std::size_t(open_menu_)];
        const RECT first = menu_item_rect(open_menu_, 0);
        const RECT last = menu_item_rect(open_menu_, int(menu.items.size()) - 1);
        fill(first.left - 1, first.top - 1, first.right + 1, last.bottom + 1, rule);
        fill(first.left, first.top, first.right, last.bottom, pull_down);
        for (int i = 0; i < int(menu.items.size()); ++i) {
            const RECT r = menu_item_rect(open_menu_, i);
            if (i == hover_item_) fill(r.left, r.top, r.right, r.bottom, highlight);
            // The shortcut after the tab stands at the right.
            const std::wstring label = to_wide(menu.items[std::size_t(i)].first, 932);
            const std::size_t tab = label.find(L'\t');
            D3DFont::Draw(font, drawable(label.substr(0, tab)).c_str(), float(r.left + 3 * pad), float(r.top + pad / 2),
                          ink);
            if (tab != std::wstring::npos) {
                const std::wstring key = label.substr(tab + 1);
                D3DFont::Draw(font, drawable(key).c_str(), float(r.right - pad - text_width(key)),
                              float(r.top + pad / 2), ink);
            }
        }
    }
}

} // namespace halvex::system
