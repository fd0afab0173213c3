#include "menu/dialog/render.h"

#include "menu/layer/shared_font.h"
#include "menu/toplevel/render_state_guard.h"

#include <algorithm>
#include <limits>

namespace dialog {

namespace {

constexpr int dialog_font_size = 12;

// A secret box shows one '*' for each character (a CP932 double-byte character is one).
std::string masked(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < text.size()) ++i;
        out += '*';
    }
    return out;
}
constexpr int caption_height = 18;

// The palette: a dark blue body as the menus' frames, light text, a gold focus outline.
constexpr unsigned body_colour = 0xE0202838;
constexpr unsigned caption_colour = 0xFF34466A;
constexpr unsigned border_colour = 0xFF8090B0;
constexpr unsigned face_colour = 0xFF3A4A68;
constexpr unsigned well_colour = 0xFF10141C;
constexpr unsigned text_colour = 0xFFF0F0F0;
constexpr unsigned grey_text_colour = 0xFF808080;
constexpr unsigned mark_colour = 0xFFE8E8E8;
constexpr unsigned focus_colour = 0xFFE0C050;
constexpr unsigned selected_colour = 0xFF5670A0;

void fill(int x, int y, int w, int h, unsigned colour)
{
    halvex::menu::fill_screen_rect(float(x), float(y), float(x + w), float(y + h), colour);
}

void outline(int x, int y, int w, int h, unsigned colour)
{
    fill(x, y, w, 1, colour);
    fill(x, y + h - 1, w, 1, colour);
    fill(x, y, 1, h, colour);
    fill(x + w - 1, y, 1, h, colour);
}

} // namespace

renderer_t::renderer_t() : font_(get_shared_font(dialog_font_size, 1, 0, 0, std::numeric_limits<float>::quiet_NaN())) {}

renderer_t::~renderer_t() = default;

void renderer_t::text(const std::string& s, float x, float y, unsigned colour)
{
    if (font_ && !s.empty()) D3DFont::Draw(font_.get(), s.c_str(), x, y, colour);
}

void renderer_t::draw(const dialog_t& dialog, int x, int y)
{
    const rect_t& r = dialog.rect();
    fill(x, y - caption_height, r.w, caption_height, caption_colour);
    text(dialog.caption(), float(x + 6), float(y - caption_height + 3), text_colour);
    fill(x, y, r.w, r.h, body_colour);
    outline(x, y - caption_height, r.w, r.h + caption_height, border_colour);
    draw_controls(dialog, x, y);
}

void renderer_t::draw_controls(const dialog_t& dialog, int x, int y)
{
    const int focus = dialog.own_focus();
    for (const control_t& c : dialog.controls()) {
        if (!c.visible) continue;
        draw_control(c, x, y, focus != 0 && c.id == focus);
        if (c.kind == kind_t::tab && dialog.page())
            draw_controls(*dialog.page(), x + dialog.page_x(), y + dialog.page_y());
    }
}

void renderer_t::draw_control(const control_t& c, int ox, int oy, bool focused)
{
    const int x = ox + c.rect.x, y = oy + c.rect.y, w = c.rect.w, h = c.rect.h;
    const unsigned ink = c.enabled ? text_colour : grey_text_colour;
    switch (c.kind) {
    case kind_t::button:
        fill(x, y, w, h, face_colour);
        outline(x, y, w, h, c.default_button ? mark_colour : border_colour);
        text(c.caption, float(x + 6), float(y + (h - dialog_font_size) / 2), ink);
        break;
    case kind_t::check_box:
    case kind_t::radio: {
        const int box = std::min(h, 11);
        const int by = y + (h - box) / 2;
        fill(x, by, box, box, well_colour);
        outline(x, by, box, box, border_colour);
        if (c.value) fill(x + 3, by + 3, box - 6, box - 6, c.enabled ? mark_colour : grey_text_colour);
        text(c.caption, float(x + box + 4), float(y + (h - dialog_font_size) / 2), ink);
        break;
    }
    case kind_t::group_box:
        outline(x, y + dialog_font_size / 2, w, h - dialog_font_size / 2, border_colour);
        fill(x + 6, y, int(c.caption.size()) * dialog_font_size / 2 + 4, dialog_font_size, body_colour);
        text(c.caption, float(x + 8), float(y), ink);
        break;
    case kind_t::text: text(c.caption, float(x), float(y), ink); break;
    case kind_t::line: fill(x, y, w, 1, border_colour); break;
    case kind_t::edit:
        fill(x, y, w, h, well_colour);
        outline(x, y, w, h, border_colour);
        text(c.password ? masked(c.text) : c.text, float(x + 3), float(y + (h - dialog_font_size) / 2), ink);
        break;
    case kind_t::trackbar: {
        const rect_t ch = trackbar_channel(c);
        fill(ox + ch.x, oy + ch.y - 1, ch.w, 3, well_colour);
        const int lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
        const int at = hi > lo ? ch.x + (ch.w - 1) * (c.value - lo) / (hi - lo) : ch.x;
        fill(ox + at - 3, y + 2, 7, h - 4, c.enabled ? face_colour : well_colour);
        outline(ox + at - 3, y + 2, 7, h - 4, c.enabled ? mark_colour : border_colour);
        break;
    }
    case kind_t::up_down:
        fill(x, y, w, h / 2, face_colour);
        fill(x, y + h / 2, w, h - h / 2, face_colour);
        outline(x, y, w, h / 2, border_colour);
        outline(x, y + h / 2, w, h - h / 2, border_colour);
        break;
    case kind_t::combo_box:
        fill(x, y, w, h, well_colour);
        outline(x, y, w, h, border_colour);
        if (c.value >= 0 && c.value < int(c.items.size()))
            text(c.items[std::size_t(c.value)].text, float(x + 3), float(y + (h - dialog_font_size) / 2), ink);
        break;
    case kind_t::list_box:
        fill(x, y, w, h, well_colour);
        outline(x, y, w, h, border_colour);
        for (int i = 0; i < int(c.items.size()) && (i + 1) * 13 <= h; ++i) {
            if (i == c.value) fill(x + 1, y + i * 13, w - 2, 13, selected_colour);
            text(c.items[std::size_t(i)].text, float(x + 3), float(y + i * 13), ink);
        }
        break;
    case kind_t::tab: {
        const rect_t first = tab_header(c, 0);
        outline(x, y + first.h, w, h - first.h, border_colour);
        for (int i = 0; i < int(c.items.size()); ++i) {
            const rect_t t = tab_header(c, i);
            fill(ox + t.x, oy + t.y, t.w, t.h, i == c.value ? selected_colour : face_colour);
            outline(ox + t.x, oy + t.y, t.w, t.h, border_colour);
            text(c.items[std::size_t(i)].text, float(ox + t.x + 8), float(oy + t.y + 4), ink);
        }
        break;
    }
    case kind_t::progress: {
        fill(x, y, w, h, well_colour);
        const int lo = std::min(c.low, c.high), hi = std::max(c.low, c.high);
        if (hi > lo)
            fill(x + 1, y + 1, (w - 2) * std::clamp(c.value - lo, 0, hi - lo) / (hi - lo), h - 2, selected_colour);
        outline(x, y, w, h, border_colour);
        break;
    }
    case kind_t::bitmap: outline(x, y, w, h, border_colour); break;
    case kind_t::owner_draw:
        if (owner_draw_)
            owner_draw_(c, x, y);
        else
            outline(x, y, w, h, border_colour);
        break;
    }
    if (focused) outline(x - 2, y - 2, w + 4, h + 4, focus_colour);
}

} // namespace dialog
