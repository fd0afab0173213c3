// The grid menu's geometry: automatic sizes, cells and headers, the scrollable content, the
// first visible cell, rectangles for drawing and hit testing, and the scroll offset.
#include "app/settings.h"
#include "base/numeric.h"
#include "graphics/font/d3dfont.h"
#include "menu/layer/grid_menu.h"

#include <algorithm>

namespace menu2 {
namespace {

// Texts are measured without alignment, in measuring mode; the font's flags are put back.
class measuring_t {
public:
    explicit measuring_t(D3DFont* font) : font_(font), saved_(font ? font->flags : 0)
    {
        if (font_) font_->flags = (saved_ & ~DWORD(7)) | font_measuring;
    }
    ~measuring_t()
    {
        if (font_) font_->flags = saved_;
    }
    float width(const std::string& text) const { return font_ ? float(text_measurer().measure(font_, text).cx) : 0.0f; }

private:
    D3DFont* font_;
    DWORD saved_;
};

bool set_if_automatic(float& field, float value)
{
    if (field != CMenu2::automatic || value == field) return false;
    field = value;
    return true;
}

// Clamped to the canvas, as whole pixels.
RECT canvas_clip(float left, float top, float right, float bottom)
{
    return RECT{std::max(LONG(left), LONG(0)), std::max(LONG(top), LONG(0)),
                std::min(LONG(right), LONG(halvex::app::canvas_width)),
                std::min(LONG(bottom), LONG(halvex::app::canvas_height))};
}

} // namespace

void CMenu2::ResolveAutoSize()
{
    if (requested_header_width_ == automatic || requested_header_height_ == automatic) {
        const std::shared_ptr<D3DFont> font = GetFont();
        const measuring_t measure(font.get());
        float widest = 0;
        if (requested_header_width_ == automatic)
            for (const auto& item : header_column_)
                widest = std::max(widest, measure.width(item->text));
        bool changed = set_if_automatic(requested_header_width_, widest);
        changed = set_if_automatic(requested_header_height_, HasColumnHeaderText() ? LineHeight() : 0.0f) || changed;
        if (changed) dirty_flags |= mark_size_changed;
    }
    if (width_ == automatic || height_ == automatic) {
        const std::shared_ptr<D3DFont> font = GetFont();
        const measuring_t measure(font.get());
        float widest = 0;
        std::size_t longest = header_column_.size();
        for (const column_t& c : columns_) {
            if (!c.header.text.empty()) widest = std::max(widest, measure.width(c.header.text));
            for (const auto& item : c.items)
                widest = std::max(widest, measure.width(item->text));
            longest = std::max(longest, c.items.size());
        }
        bool changed = set_if_automatic(width_, float(int(widest + requested_header_width_ + 0.9f)));
        changed =
            set_if_automatic(height_, float(int(float(longest) * LineHeight() + requested_header_height_ + 0.9f))) ||
            changed;
        if (changed) dirty_flags |= mark_size_changed;
    }
    if (x == automatic || y == automatic) {
        const float cw = float(halvex::app::canvas_width), ch = float(halvex::app::canvas_height);
        bool changed = set_if_automatic(x, float(int((cw - width_) * 0.5f + 0.5f)));
        changed = set_if_automatic(y, float(int((ch - height_) * 0.5f + 0.5f))) || changed;
        if (changed) dirty_flags |= dirty_position;
    }
}

void CMenu2::UpdateGrid()
{
    dirty_flags &= ~dirty_grid;
    geometry_t& g = geometry_;
    const int k = int(columns_.size()), n = GetRowCount();
    bool changed = k != g.columns || n != g.rows;
    g.columns = k;
    g.rows = n;

    float hw, vw, cw;
    if (requested_header_width_ > 0 && requested_header_width_ != automatic) {
        hw = requested_header_width_;
        vw = std::max(0.0f, width_ - hw);
        cw = requested_cell_.x > 0 ? requested_cell_.x : std::max(1.0f, vw / float(std::max(k, 1)));
    } else {
        bool row_header_text = false;
        for (const auto& item : header_column_)
            row_header_text = row_header_text || !item->text.empty();
        const int h = row_header_text ? 1 : 0;
        cw = requested_cell_.x > 0 ? requested_cell_.x : std::max(1.0f, width_ / float(std::max(k + h, 1)));
        hw = float(h) * cw;
        vw = std::max(0.0f, width_ - hw);
    }
    const float ch = requested_cell_.y > 0 && requested_cell_.y != automatic ? requested_cell_.y : LineHeight();
    const float hh = requested_header_height_ > 0 && requested_header_height_ != automatic
                         ? requested_header_height_
                         : (HasColumnHeaderText() ? 1.0f : 0.0f) * ch;
    const float vh = std::max(0.0f, height_ - hh);

    const D3DXVECTOR2 visible{vw, vh}, cell{cw, ch}, column_header{cw, hh}, row_header{hw, ch};
    changed = changed || !(visible == g.visible) || !(cell == g.cell) || !(column_header == g.column_header_cell) ||
              !(row_header == g.row_header_cell);
    g.visible = visible;
    g.cell = cell;
    g.column_header_cell = column_header;
    g.row_header_cell = row_header;

    const D3DXVECTOR2 content{std::max(float(std::max(k, 1)) * cw, vw), std::max(float(std::max(n, 1)) * ch, vh)};
    const bool h_scrollable = int(content.x - vw) > 0, v_scrollable = int(content.y - vh) > 0;
    changed = changed || !(content == g.content) || h_scrollable != h_scrollable_ || v_scrollable != v_scrollable_;
    g.content = content;
    h_scrollable_ = h_scrollable;
    v_scrollable_ = v_scrollable;

    dirty_flags |= dirty_cell_geometry;
    if (changed) dirty_flags |= mark_scroll_changed;
}

void CMenu2::UpdateLayout()
{
    if (dirty_flags & dirty_position) dirty_flags |= dirty_decorations;
    SetScroll(requested_scroll_);
    dirty_flags &= ~(dirty_layout | dirty_position);
    geometry_t& g = geometry_;
    const float hw = g.row_header_cell.x, hh = g.column_header_cell.y;
    const cell_t first{std::min(int(applied_scroll_.x / g.cell.x + 0.5f), g.columns),
                       std::min(int(applied_scroll_.y / g.cell.y + 0.5f), g.rows)};
    const D3DXVECTOR2 position{(width_ - g.visible.x + x - applied_scroll_.x) + float(first.column) * g.cell.x,
                               (height_ - g.visible.y + y - applied_scroll_.y) + float(first.row) * g.cell.y};
    const bool moved = !(first == g.first_visible) || !(position == g.first_visible_position);
    g.first_visible = first;
    g.first_visible_position = position;
    g.content_rect = SRect{x + hw, y + hh, x + width_, y + height_};
    g.last_visible = D3DXVECTOR2{x + hw + g.visible.x - 1, y + hh + g.visible.y - 1};
    g.column_header_origin = D3DXVECTOR2{position.x, y};
    g.row_header_origin = D3DXVECTOR2{x, position.y};
    g.item_clip = canvas_clip(x + hw, y + hh, x + width_, y + height_);
    g.header_column_clip = canvas_clip(x, y + hh, x + hw, y + height_);
    g.header_row_clip = canvas_clip(x + hw, y, x + width_, y + hh);
    dirty_flags |= dirty_cell_geometry;
    if (moved) dirty_flags |= dirty_cursor;
}

bool CMenu2::SetScroll(D3DXVECTOR2 offset)
{
    if (dirty_flags & dirty_grid) UpdateGrid();
    const geometry_t& g = geometry_;
    const D3DXVECTOR2 clamped{h_scrollable_ ? std::max(0.0f, std::min(offset.x, g.content.x - g.visible.x)) : 0.0f,
                              v_scrollable_ ? std::max(0.0f, std::min(offset.y, g.content.y - g.visible.y)) : 0.0f};
    if (clamped == requested_scroll_) return false;
    requested_scroll_ = clamped;
    ApplyScroll();
    return true;
}

bool CMenu2::ApplyScroll()
{
    if (dirty_flags & dirty_grid) UpdateGrid();
    const geometry_t& g = geometry_;
    auto apply = [](bool snap, float requested, float cell) {
        return snap ? round_half_away(requested / cell) * cell : round_half_away(requested);
    };
    const D3DXVECTOR2 applied{apply(snap_horizontal, requested_scroll_.x, g.cell.x),
                              apply(snap_vertical, requested_scroll_.y, g.cell.y)};
    bool changed = false;
    if (!(applied == applied_scroll_)) {
        applied_scroll_ = applied;
        dirty_flags |= mark_scroll_changed;
        if (CWidgets* root = LiveWidgetRoot()) root->force_pointer_event = true;
        changed = true;
    }
    if (on_scroll) {
        auto keep = Keep();
        auto call = on_scroll;
        call(*this, requested_scroll_, applied_scroll_);
    }
    return changed;
}

void CMenu2::EnsureVisible(const cell_t& cell)
{
    // Each update may dirty the other.
    UpdateGridAndLayout();
    UpdateGridAndLayout();
    const SRect r = GetCellRect(cell);
    const SRect& content = geometry_.content_rect;
    D3DXVECTOR2 s = requested_scroll_;
    if (r.left + 1 < content.left)
        s.x -= content.left - r.left;
    else if (r.right - 1 > content.right)
        s.x += r.right - content.right;
    if (r.top + 1 < content.top)
        s.y -= content.top - r.top;
    else if (r.bottom - 1 > content.bottom)
        s.y += r.bottom - content.bottom;
    SetScroll(s);
}

bool CMenu2::ScrollToCell(const cell_t& cell, float margin)
{
    Update();
    const D3DXVECTOR2 remembered = requested_scroll_;
    EnsureVisible(cell);
    const geometry_t& g = geometry_;
    const D3DXVECTOR2 applied = applied_scroll_;
    const float mx = margin * g.visible.x, my = margin * g.visible.y;
    const SRect r = GetCellRect(cell);
    const float dx = r.left - g.content_rect.left, dy = r.top - g.content_rect.top;
    // Which side the cell is too close to: −0.5 the start, +0.5 the end.
    auto side = [](float d, float m, float visible, float content, float& far) {
        if (d < m) {
            far = content;
            return -0.5f;
        }
        if (d > visible - m) {
            far = 0;
            return 0.5f;
        }
        return 0.0f;
    };
    float far_x = 0, far_y = 0;
    const float sx = side(dx, mx, g.visible.x, g.content.x, far_x);
    const float sy = side(dy, my, g.visible.y, g.content.y, far_y);
    if (sx != 0 || sy != 0) {
        SetScroll(sx != 0 ? far_x : applied.x, sy != 0 ? far_y : applied.y);
        EnsureVisible(cell);
        auto final_offset = [](float side_, float applied_, float visible, float cell_extent) {
            if (side_ == 0) return applied_;
            return float(int(round_half_away((applied_ + side_ * visible) / cell_extent) * cell_extent));
        };
        SetScroll(final_offset(sx, applied.x, g.visible.x, g.cell.x),
                  final_offset(sy, applied.y, g.visible.y, g.cell.y));
        EnsureVisible(cell);
    }
    return !(requested_scroll_ == remembered);
}

SRect CMenu2::GetCellRect(const cell_t& cell)
{
    const geometry_t& g = geometry_;
    const float left = (width_ - g.visible.x + x - applied_scroll_.x) + float(cell.column) * g.cell.x;
    const float top = (height_ - g.visible.y + y - applied_scroll_.y) + float(cell.row) * g.cell.y;
    return SRect{left, top, left + g.cell.x, top + g.cell.y};
}

SRect CMenu2::GetCellRectClipped(const cell_t& cell, SRect* clipped, bool* visible)
{
    const SRect r = GetCellRect(cell);
    if (clipped || visible) {
        const SRect& c = geometry_.content_rect;
        const SRect cut{std::max(r.left, c.left), std::max(r.top, c.top), std::min(r.right, c.right),
                        std::min(r.bottom, c.bottom)};
        if (clipped) *clipped = cut;
        if (visible) *visible = cut.left < cut.right && cut.top < cut.bottom;
    }
    return r;
}

SRect CMenu2::GetCursorColumnHeaderRect()
{
    Update();
    UpdateGridAndLayout();
    const geometry_t& g = geometry_;
    // Counted from the first visible column, whose position already holds the scrolling.
    const float left = g.first_visible_position.x + float(cursor_.column - g.first_visible.column) * g.cell.x;
    return SRect{left, y, left + g.cell.x, y + g.column_header_cell.y};
}

} // namespace menu2
