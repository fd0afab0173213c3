// The grid menu's drawing: the decorations (frame, scroll bars, arrows) and their placement,
// the cursor, and the items and headers through the item drawer. Only visible cells are
// visited.
#include "base/numeric.h"
#include "graphics/font/d3dfont.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/scopes.h"

#include <algorithm>

namespace menu2 {
namespace {

constexpr int bar_vertical = 0, bar_horizontal = 1;
constexpr int arrow_up = 0, arrow_left = 1, arrow_down = 2, arrow_right = 3;

// Moves a placement and sets its scale; the cached matrix goes when either changed.
bool place(SPlacement& placement, float px, float py, float scale)
{
    const bool moved = placement.SetPosition(px, py);
    const bool scaled = placement.SetScale(scale);
    return moved || scaled;
}

} // namespace

void CMenu2::UpdateDecorations()
{
    Update();
    if (dirty_flags & dirty_size) {
        dirty_flags &= ~dirty_size;
        if (frame_shown && frame_appearance_) {
            frame_appearance_->SetSize(width_, height_);
            frame_placement_.SetPosition(round_half_away(x), round_half_away(y));
            if (frame_appearance_->GetScale() != frame_scale_) {
                frame_scale_ = frame_appearance_->GetScale();
                dirty_flags |= dirty_decorations;
            }
        } else {
            const float scale = frame_appearance_ ? frame_appearance_->GetScale() : 1.0f;
            if (scale != frame_scale_) {
                frame_scale_ = scale;
                dirty_flags |= dirty_decorations;
            }
        }
    }
    if (!(dirty_flags & dirty_decorations)) return;

    const geometry_t& g = geometry_;
    bool any_items = false;
    for (const column_t& c : columns_)
        any_items = any_items || !c.items.empty();
    const bool v = g.visible.y > 0 && any_items;
    const bool h = g.visible.x > 0 && (v || columns_.size() > 1);
    bars_[bar_vertical].state.visible = scroll_bars_shown && v && v_scrollable_;
    bars_[bar_horizontal].state.visible = scroll_bars_shown && h && h_scrollable_;
    bool show[4] = {};
    if (IsInFrontGroup() && arrows_shown) {
        show[arrow_left] = h && h_scrollable_ && applied_scroll_.x >= 1;
        show[arrow_right] = h && h_scrollable_ && g.content.x - g.visible.x - applied_scroll_.x >= 1;
        show[arrow_up] = v && v_scrollable_ && applied_scroll_.y >= 1;
        show[arrow_down] = v && v_scrollable_ && g.content.y - g.visible.y - applied_scroll_.y >= 1;
        // A wrapping menu can always go on, so both arrows of the axis show.
        if (wrap_horizontal && (show[arrow_left] || show[arrow_right])) show[arrow_left] = show[arrow_right] = true;
        if (wrap && (show[arrow_up] || show[arrow_down])) show[arrow_up] = show[arrow_down] = true;
    }
    for (int a = 0; a < 4; ++a)
        arrows_[a].state.visible = show[a];

    if (dirty_flags & 0xE30) UpdateScrollBars();
    UpdateArrows();
    dirty_flags &= ~dirty_decorations;
}

void CMenu2::UpdateScrollBars()
{
    const geometry_t& g = geometry_;
    const frame_layout_t& layout = GetFrameLayout();
    const float s = frame_scale_;
    static constexpr std::uint32_t rebuild_bits[2] = {0x410, 0xA20}, position_bits[2] = {0x10, 0x20};
    for (int bar = 0; bar < 2; ++bar) {
        auto& slot = bars_[bar];
        if (!slot.state.visible || !slot.appearance || !(dirty_flags & rebuild_bits[bar])) continue;
        CStandardScrollBarAppearance& a = *slot.appearance;
        const bool vertical = bar == bar_vertical;
        const SRect own = a.GetBarRect(SPlacement());
        const float thickness = vertical ? own.right - own.left : own.bottom - own.top;
        const float visible = vertical ? g.visible.y : g.visible.x;
        const float content = vertical ? g.content.y : g.content.x;
        const float applied = vertical ? applied_scroll_.y : applied_scroll_.x;
        if (dirty_flags & position_bits[bar]) {
            a.SetLength(float(int((visible - thickness) / s)));
            a.SetRange(0, 1000);
        }
        a.SetPage(content > 0 ? std::clamp(visible / content, 0.0f, 1.0f) : 1.0f);
        const float range = content - visible;
        a.SetPosition(range > 0 ? std::max(0, std::min(1000, int(applied * 1000 / range))) : 0);
        // Along the menu's far edge (or the near one), by the layout's offsets.
        float along, across;
        if (vertical) {
            across = float(layout[layout_vscroll_x]) * s + width_ + thickness;
            if (vertical_bar_far_side) across = width_ - across;
            along = float(layout[layout_vscroll_y]) * s + (height_ - g.visible.y) + float(int(thickness / 2));
        } else {
            across = float(layout[layout_vscroll_x]) * s + height_ + thickness;
            if (horizontal_bar_far_side) across = height_ - across;
            along = float(layout[layout_vscroll_y]) * s + (width_ - g.visible.x) + float(int(thickness / 2));
        }
        const D3DXVECTOR2 o = slot.state.offset;
        const float px = vertical ? round_half_away(x + across + o.x + 0.5f) : round_half_away(x + along + o.x);
        const float py = vertical ? round_half_away(y + along + o.y) : round_half_away(y + across + o.y + 0.5f);
        place(slot.state.placement, px, py, frame_scale_);
    }
}

void CMenu2::UpdateArrows()
{
    const frame_layout_t& layout = GetFrameLayout();
    const float s = frame_scale_;
    static constexpr std::uint32_t bits[4] = {0x100, 0x200, 0x400, 0x800}; // up, left, down, right
    const float mx = float(int(width_ / 2)), my = float(int(height_ / 2));
    auto half_thickness = [&](int bar) {
        if (!bars_[bar].state.visible || !bars_[bar].appearance) return 0.0f;
        const SRect own = bars_[bar].appearance->GetBarRect(SPlacement());
        return (bar == bar_vertical ? own.right - own.left : own.bottom - own.top) / 2;
    };
    const float tv = half_thickness(bar_vertical), th = half_thickness(bar_horizontal);
    for (int a = 0; a < 4; ++a) {
        auto& slot = arrows_[a];
        if (!slot.state.visible || !slot.appearance || !(dirty_flags & bits[a])) continue;
        const SRect bounds = slot.appearance->GetBounds(SPlacement());
        const float aw = bounds.right - bounds.left, ah = bounds.bottom - bounds.top;
        const float ox = slot.state.offset.x, oy = slot.state.offset.y;
        float px = 0, py = 0;
        switch (a) {
        case arrow_up:
            px = x + ox + float(layout[layout_up_x]) * s + mx;
            py = y + oy + float(layout[layout_up_y]) * s - ah / 2;
            break;
        case arrow_down:
            px = x + ox + float(layout[layout_down_x]) * s + mx;
            py = y + height_ + oy + float(layout[layout_down_y]) * s + ah / 2 + th;
            break;
        case arrow_left:
            px = x + ox + float(layout[layout_left_x]) * s - aw / 2 + tv;
            py = y + oy + float(layout[layout_left_y]) * s + my;
            break;
        default:
            px = x + width_ + ox + float(layout[layout_right_x]) * s + aw / 2 + tv;
            py = y + oy + float(layout[layout_right_y]) * s + my;
            break;
        }
        place(slot.state.placement, round_half_away(px), round_half_away(py), frame_scale_);
    }
}

void CMenu2::Draw(bool stencil_only)
{
    auto keep = Keep();
    if (pre_draw) {
        ResolveAutoSize();
        UpdateDecorations();
        texture_scope_t texture;
        auto call = pre_draw;
        if (!call(*this, stencil_only)) return;
    }
    ResolveAutoSize();
    UpdateDecorations();
    {
        alpharef_scope_t alpha_reference(0x80);
        if (frame_shown && frame_appearance_) {
            frame_appearance_->stencil_pass = stencil_only;
            UpdateAndDraw(*frame_appearance_, frame_placement_);
        }
        if (scroll_bars_shown || arrows_shown) {
            texture_filter_scope_t filter(frame_scale_ == 1.0f ? D3DTEXF_POINT : D3DTEXF_LINEAR);
            for (auto& bar : bars_)
                if (bar.state.visible && bar.appearance) UpdateAndDraw(*bar.appearance, bar.state.placement);
            for (int a : {arrow_left, arrow_right, arrow_up, arrow_down})
                if (arrows_[a].state.visible && arrows_[a].appearance)
                    UpdateAndDraw(*arrows_[a].appearance, arrows_[a].state.placement);
        }
    }
    if (!stencil_only && GetFont()) {
        texture_scope_t texture;
        clip_scope_t clip(&geometry_.item_clip);
        const geometry_t& g = geometry_;
        const bool cursor_shown = cursor_item_active_ && cursor_.column >= g.first_visible.column &&
                                  cursor_.row >= g.first_visible.row && cursor_placement_.x < g.last_visible.x &&
                                  cursor_placement_.y < g.last_visible.y;
        if (cursor_shown && cursor_appearance_) {
            const bool spanning = cursor_appearance_->IsRowSpanning();
            if (dirty_flags & dirty_cell_geometry) {
                dirty_flags &= ~dirty_cell_geometry;
                if (spanning)
                    cursor_appearance_->SetSize(g.last_visible.x - g.first_visible_position.x, g.cell.y);
                else
                    cursor_appearance_->SetSize(g.cell.x, g.cell.y);
            }
            if (spanning) {
                SPlacement row = cursor_placement_;
                row.x = g.first_visible_position.x;
                row.Invalidate();
                UpdateAndDraw(*cursor_appearance_, row);
            } else {
                UpdateAndDraw(*cursor_appearance_, cursor_placement_);
            }
        }
        if (draw_item) {
            zwriteenable_scope_t no_depth_writes(0);
            alphatestenable_scope_t alpha_test(1);
            alphafunc_scope_t alpha_function(D3DCMP_GREATER);
            alpharef_scope_t alpha_reference(0);
            DrawItems(clip);
        }
    }
    if (post_draw) {
        texture_scope_t texture;
        auto call = post_draw;
        call(*this, stencil_only);
    }
}

void CMenu2::DrawItems(clip_scope_t& clip)
{
    const geometry_t& g = geometry_;
    const std::shared_ptr<D3DFont> font = GetFont();
    const auto draw = draw_item; // the drawer may replace the slot
    CMenu2Item::SDrawParam p;
    p.font = font.get();
    p.state = DrawState();
    p.clip = &clip;
    auto cell = [&](CMenu2Item* item, int column, int row, float cx, float cy, D3DXVECTOR2 size) {
        p.item = item;
        p.column = column;
        p.row = row;
        p.x = cx;
        p.y = cy;
        p.width = size.x;
        p.height = size.y;
        draw(*this, p);
    };
    // Cells from the first visible one up to the last visible pixel on each axis.
    auto column_x = [&](int c) { return g.first_visible_position.x + float(c - g.first_visible.column) * g.cell.x; };
    auto row_y = [&](int r) { return g.first_visible_position.y + float(r - g.first_visible.row) * g.cell.y; };
    for (int c = g.first_visible.column; c < int(columns_.size()) && column_x(c) < g.last_visible.x; ++c) {
        const item_queue_t& items = columns_[std::size_t(c)].items;
        for (int r = g.first_visible.row; r < int(items.size()) && row_y(r) < g.last_visible.y; ++r)
            cell(items[std::size_t(r)].get(), c, r, column_x(c), row_y(r), g.cell);
    }
    if (g.row_header_cell.x != 0 && g.cell.x > 0 && g.first_visible.row < int(header_column_.size())) {
        clip.SetRect(&g.header_column_clip);
        for (int r = g.first_visible.row; r < int(header_column_.size()) && row_y(r) < g.last_visible.y; ++r)
            cell(header_column_[std::size_t(r)].get(), -1, r, x, row_y(r), g.row_header_cell);
    }
    if (g.column_header_cell.y != 0 && g.cell.y > 0) {
        clip.SetRect(&g.header_row_clip);
        for (int c = g.first_visible.column; c < int(columns_.size()) && column_x(c) < g.last_visible.x; ++c)
            cell(&columns_[std::size_t(c)].header, c, -1, column_x(c), y, g.column_header_cell);
    }
}

void CMenu2Item::CDefaultDraw::operator()(const CMenu2&, const SDrawParam& p) const
{
    if (!p.item) return;
    const int state = std::clamp(p.state, 0, 2);
    CMenu2::DrawItemText(p, p.font, p.item->colours[state], p.item->edge_colour, nullptr, p.item->text.c_str(),
                         int(p.item->text.size()));
}

void CMenu2::DrawItemText(const CMenu2Item::SDrawParam& p, D3DFont* font, D3DCOLOR colour, D3DCOLOR edge_colour,
                          const D3DXVECTOR2* offset, const char* text, int length)
{
    if (!text || !p.item) return;
    const float off[2] = {offset ? offset->x : 0.0f, offset ? offset->y : 0.0f};
    const std::uint32_t alignment = p.item->flags & ALIGN_MASK;
    if (alignment != ALIGN_TOP) {
        if (!p.item->layout_cache) p.item->layout_cache = std::make_unique<item_layout_cache_t>();
        const item_text_params_t params{p.item->flags, p.item->revision, p.x, p.y, p.width, p.height};
        DrawAlignedText(params, font, colour, edge_colour, off, text, length, alignment, p.item->layout_cache.get());
        return;
    }
    if (length < 0) length = int(std::char_traits<char>::length(text));
    if (length == 0 || (colour >> 24) == 0) return;
    DrawEdgedText(font, int(p.x + off[0] + 0.5f), int(p.y + off[1] + 0.5f), text, length, colour, edge_colour);
}

} // namespace menu2
