// The menu widget's layout and drawing: pixel geometry of the grid menu from the font size,
// width, rows, position and alignment under the draw transform; the item drawers and the
// corner button's quad.
#include "base/path.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/state/scopes.h"
#include "graphics/texture/texture.h"
#include "menu/layer/item_text.h"
#include "menu/layer/scopes.h"
#include "menu/layer/shared_font.h"
#include "menu/layer/widgets.h"
#include "menu/widget/image_box.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

namespace halvex::widget::menu {

namespace {

using menu2::CMenu2;
using menu2::CMenu2Item;

constexpr DWORD menu_font_flags = 0x10C00;

int text_width(D3DFont* font, const CMenu2Item* item)
{
    if (!item) return 0;
    return int(menu2::text_measurer().measure(font, item->text).cx);
}

} // namespace

void menu_t::setup_menu_font(D3DFont* font, const std::shared_ptr<D3DFont_UserIcon>& icon) const
{
    if (!font) return;
    font->flags = menu_font_flags;
    if (icon) {
        font->user_icon = icon;
        return;
    }
    // Fonts without a picture of their own share the registry's strip for the cell count.
    font->user_icon = default_user_icon(icon_cells_, nullptr);
}

void menu_t::prepare(draw::state_t& state)
{
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    if (graphic::matrix_ptr::decompose(state.transform, &scale, &rotation, &translation) &&
        (scale != cached_scale_ || translation != cached_translation_)) {
        cached_scale_ = scale;
        cached_translation_ = translation;
        layout_seen_ = stale(layout_revision());
    }
    // The alignment setter moves the content revision: it changes the placement too.
    if (layout_seen_ != layout_revision() || content_seen_ != content_revision()) layout(state);
    apply_requests();
}

void menu_t::layout(draw::state_t& state)
{
    CMenu2& m = *menu_;
    layout_seen_ = layout_revision();
    content_seen_ = content_revision();
    const int p = std::max(1, int(detail::round_even(float(font_size_) * cached_scale_.y)));
    if (p != pixel_font_size_) {
        pixel_font_size_ = p;
        std::shared_ptr<D3DFont_UserIcon> icon;
        if (!icon_image_.empty()) {
            icon = std::make_shared<D3DFont_UserIcon>();
            const char* path = ResourcePath(resource_path_table, resource_kind::picture, icon_image_.c_str());
            icon->Load(path ? path : "", icon_cells_);
        }
        // The kind's default scale would shrink the glyphs below p (the device font multiplies its
        // height by a positive scale); 0 keeps them at the size chosen for the transform.
        m.SetFont(p, 0.0f);
        setup_menu_font(m.GetFont().get(), icon);
        if (two_column_) {
            two_column_->font = get_shared_font(p, 1, 0, 0, std::numeric_limits<float>::quiet_NaN());
            setup_menu_font(two_column_->font.get(), icon);
            two_column_->y = float(p * 12 / 100);
        }
    }
    const std::shared_ptr<D3DFont> font = m.GetFont();
    if (font) {
        font->flags = markup_ ? font->flags | font_colour_tags : font->flags & ~font_colour_tags;
        font->flags &= ~DWORD(font_align_mask);
    }
    nominal_row_height_ = font_size_ * row_height_percent_ / 100;
    const int h = row_height_percent_ * p / 100;
    const int n = visible_rows_ >= 0 ? visible_rows_ : item_count();
    const bool header = m.HasColumnHeaderText();
    const float H = float((header ? h : 0) + n * h);
    if (visible_rows_ == 1 && m.scroll_bars_shown) {
        m.scroll_bars_shown = false;
        m.dirty_flags |= CMenu2::dirty_decorations;
    }
    if (header) m.SetHeaderSize(CMenu2::automatic, float(h));
    if (!std::isnan(width_)) {
        const float W = detail::round_even(cached_scale_.x * width_);
        m.SetCellSize({std::floor(W / float(two_column_ ? 2 : 1)), float(h)});
        m.SetSize({W, H});
    } else if (two_column_) {
        const int gap = p / 2;
        D3DFont* second = two_column_->font ? two_column_->font.get() : font.get();
        int widest = 0;
        auto measure_row = [&](const CMenu2Item* a, const CMenu2Item* b) {
            const int w = text_width(font.get(), a) + text_width(second, b) + (a && b ? gap : 0);
            widest = std::max(widest, w);
        };
        for (int i = 0; i < m.GetRowCount(); ++i)
            measure_row(m.FindItemAt({0, i}), m.FindItemAt({1, i}));
        if (header) {
            measure_row(m.ColumnHeader(0), m.ColumnHeader(1));
            m.SetHeaderSize(CMenu2::automatic, float(h));
        }
        m.SetCellSize({std::floor(float(widest) * 0.5f), float(h)});
        m.SetSize({float(widest), H});
    } else {
        m.SetCellSize({m.GetRequestedCellSize().x, float(h)});
        m.SetSize({CMenu2::automatic, H});
    }
    m.ResolveAutoSize();
    if (button_ && std::isnan(width_) && !two_column_) leave_room_for_button(m, font.get(), H);
    if (layout_hook) {
        auto call = layout_hook;
        call(m);
    }
    applied_width_ = m.GetSize().x;
    D3DXVECTOR3 point{position_.x, position_.y, 0};
    if (!detail::is_identity(state)) {
        const D3DXVECTOR3 local = point;
        D3DXVec3TransformCoord(&point, &local, state.transform.get());
    }
    float x = point.x, y = point.y;
    if (horizontal_ == 0)
        x -= applied_width_ * 0.5f;
    else if (horizontal_ == 1)
        x -= applied_width_;
    if (vertical_ == 0)
        y -= H * 0.5f;
    else if (vertical_ == 1 || vertical_ == 2)
        y -= H;
    m.SetPosition(detail::round_even(x), detail::round_even(y));
    applied_width_ = std::ceil(applied_width_ / float(display_scale));
}

void menu_t::leave_room_for_button(CMenu2& m, D3DFont* font, float height)
{
    const button_t::entry_t& normal = button_->entries[0];
    if (!normal.has_record || !normal.box) return;
    // The part of the button's picture inside the menu's top right corner.
    // With a little air (2 units) between the text and the picture.
    const float inset = (2.0f - normal.box->local_rect().left) * float(display_scale);
    if (!(-normal.box->local_rect().left > 0)) return;
    float needed = 0;
    // The caption and the top row lie under the button: each ends before it. A right-aligned
    // text cannot be moved clear by a wider menu and keeps its place.
    // The spaces after a text (a row's padding) already keep its letters off the button.
    const auto make_room = [&](const CMenu2Item* item) {
        if (!item) return;
        const std::uint32_t align = item->flags & (menu2::ALIGN_CENTRE | menu2::ALIGN_RIGHT);
        const float w = float(text_width(font, item));
        const std::size_t letters = item->text.find_last_not_of(' ') + 1;
        const float trailing = float(menu2::text_measurer().measure(font, item->text.substr(letters)).cx);
        if (align == 0) needed = std::max(needed, w - trailing + inset);
        if (align == menu2::ALIGN_CENTRE) needed = std::max(needed, w - 2 * trailing + 2 * inset);
    };
    if (m.HasColumnHeaderText()) make_room(m.ColumnHeader(0));
    make_room(m.FindItemAt({0, 0}));
    if (needed <= m.GetSize().x) return;
    m.SetSize({std::ceil(needed), height});
    m.ResolveAutoSize();
}

void menu_t::apply_requests()
{
    CMenu2& m = *menu_;
    if (!std::isnan(pending_scroll)) {
        m.SetScroll(0, detail::round_even(pending_scroll));
        if (scroll_request_ == 0) scroll_request_ = 1;
        pending_scroll = std::numeric_limits<float>::quiet_NaN();
    }
    if (current_index != no_index) {
        const int row = current_index >= 0 ? current_index : item_count() - current_index;
        place_cursor(two_column_ ? 1 : 0, row);
        if (scroll_request_ == 0) scroll_request_ = 1;
        current_index = no_index;
    }
    if (scroll_request_ == 1)
        m.EnsureVisible(m.GetCursor());
    else if (scroll_request_ == 2)
        m.ScrollToCell(m.GetCursor(), 0.25f);
    scroll_request_ = 0;
    if (first_show) {
        first_show = false;
        if (two_column_ && m.GetColumnCount() > 1) {
            const menu2::cell_t cursor = m.GetCursor();
            const int last = int(m.GetColumnCount()) - 1;
            if (cursor.column != last) place_cursor(last, cursor.row);
        }
        m.RequestMouseMove();
    }
}

void menu_t::draw(draw::state_t&)
{
    menu_->visible = true;
    // Attached menus are drawn by the widget root in its group order.
    if (attached_menus_alive()) return;
    {
        menu2::draw_scope_t scope(false);
        if (menu_->visible) {
            menu_->drawn_frame = widget_root().current_draw_frame;
            menu_->Draw(false);
        }
    }
    menu_->visible = false;
}

void menu_t::draw_item(const CMenu2Item::SDrawParam& p) const
{
    if (!p.item) return;
    D3DFont* font = p.font;
    const bool header = p.column < 0 || p.row < 0;
    const DWORD saved = font ? font->flags : 0;
    struct restore_t {
        D3DFont* font;
        DWORD flags;
        bool on;
        ~restore_t()
        {
            if (on && font) font->flags = flags & ~DWORD(font_align_mask);
        }
    } restore{font, saved, header};
    if (header && font) font->flags &= ~DWORD(0x807);

    const CMenu2Item& item = *p.item;
    const D3DCOLOR colour = item.colours[std::clamp(p.state, 0, 2)];
    auto piece = [&](const std::string& text) {
        CMenu2::DrawItemText(p, font, colour, item.edge_colour, nullptr, text.c_str(), int(text.size()));
    };
    if (p.column != 0 || !(item.flags & flag_backquote)) {
        piece(item.text);
        return;
    }
    // The first piece as it is, every later one behind the padding.
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t tick = find_row_tick(item.text, start);
        const std::string part = item.text.substr(start, tick == std::string::npos ? std::string::npos : tick - start);
        if (first)
            piece(part);
        else if (tick != std::string::npos || !part.empty())
            piece(padding_ + part);
        first = false;
        if (tick == std::string::npos) break;
        start = tick + 1;
    }
}

void menu_t::draw_second_column_item(const CMenu2Item::SDrawParam& p) const
{
    if (p.column == 0 || !two_column_ || !two_column_->font || !p.item) {
        draw_item(p);
        return;
    }
    const D3DXVECTOR2 offset{two_column_->x, two_column_->y};
    CMenu2::DrawItemText(p, two_column_->font.get(), p.item->colours[std::clamp(p.state, 0, 2)], p.item->edge_colour,
                         &offset, p.item->text.c_str(), int(p.item->text.size()));
}

void menu_t::draw_button(const CMenu2& drawn, bool stencil_only)
{
    if (stencil_only || !button_) return;
    button_t& b = *button_;
    CMenu2& m = const_cast<CMenu2&>(drawn);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (!m.IsGroupFront() || !m.IsInFrontGroup()) {
        if (b.built_state != -1) {
            b.built_state = -1;
            b.shown = nullptr;
            b.anchor.x = FLT_MAX;
            b.hit.left = nan;
        }
        return;
    }
    if (b.state != b.built_state) {
        b.built_state = b.state;
        auto usable = [](const button_t::entry_t& e) { return e.has_record && e.box && e.box->texture(); };
        const button_t::entry_t* e = &b.entries[b.state];
        if (b.state == 2 && !usable(*e)) e = &b.entries[1];
        if ((b.state == 1 || b.state == 2 || b.state == 3) && !usable(*e)) e = &b.entries[0];
        b.shown = usable(*e) ? e : nullptr;
        b.anchor.x = FLT_MAX;
    }
    if (!b.shown) return;
    m.Update();
    const menu2::SRect& content = m.Geometry().content_rect;
    D3DXVECTOR2 anchor{content.right, content.top};
    if (m.HasColumnHeaderText()) {
        const menu2::SRect header = m.GetCursorColumnHeaderRect();
        if (!std::isnan(header.top)) anchor.y = std::min(content.top, header.top);
    }
    const image_box_t& box = *b.shown->box;
    if (anchor != b.anchor) {
        b.anchor = anchor;
        const float S = float(display_scale);
        const rect_t& r = box.local_rect();
        const float xs[4] = {r.left, r.right, r.right, r.left}, ys[4] = {r.top, r.top, r.bottom, r.bottom};
        for (int i = 0; i < 4; ++i) {
            auto& v = b.vertices[i];
            v.x = xs[i] * S + anchor.x - 0.5f;
            v.y = ys[i] * S + anchor.y - 0.5f;
            v.z = 0, v.rhw = 1, v.colour = 0xFFFFFFFF;
            v.u = box.vertices()[i].u, v.v = box.vertices()[i].v;
        }
        if (b.state == 0) b.hit = {b.vertices[0].x, b.vertices[1].y, b.vertices[2].x, b.vertices[3].y};
    }
    D3DTexture* texture = box.texture() ? box.texture()->prepare() : nullptr;
    sampler_filter_guard_t linear(D3DTEXF_LINEAR);
    detail::draw_fan(graphic::screen_vertex_t::fvf, b.vertices, sizeof(graphic::screen_vertex_t), 2, texture);
}

} // namespace halvex::widget::menu
