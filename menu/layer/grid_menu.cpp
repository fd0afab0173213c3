// The grid menu's model: items, columns, the callback slots, the deferred update.
#include "menu/layer/grid_menu.h"

#include "graphics/font/d3dfont.h"
#include "menu/layer/shared_font.h"

#include <cmath>
#include <limits>

namespace menu2 {

// ---- CMenu2Item ----

CMenu2Item::CMenu2Item() = default;

CMenu2Item::CMenu2Item(std::uint32_t flags_, std::string text_, any::CAny user_)
    : text(std::move(text_)), flags(flags_), user(std::move(user_))
{
}

CMenu2Item::CMenu2Item(std::uint32_t flags_, std::string text_, D3DCOLOR colour, any::CAny user_)
    : text(std::move(text_)), colours{colour, colour, Dimmed(colour)}, flags(flags_), user(std::move(user_))
{
}

CMenu2Item::CMenu2Item(const CMenu2Item& o)
    : text(o.text), balloon_text(o.balloon_text), colours{o.colours[0], o.colours[1], o.colours[2]},
      edge_colour(o.edge_colour), flags(o.flags), user(o.user), revision(o.revision)
{
}

CMenu2Item::CMenu2Item(CMenu2Item&& o) noexcept
    : text(std::move(o.text)),
      balloon_text(std::move(o.balloon_text)), colours{o.colours[0], o.colours[1], o.colours[2]},
      edge_colour(o.edge_colour), flags(o.flags), user(std::move(o.user)), revision(o.revision)
{
}

CMenu2Item& CMenu2Item::operator=(const CMenu2Item& o)
{
    if (this == &o) return *this;
    CMenu2Item copy(o);
    return *this = std::move(copy);
}

CMenu2Item& CMenu2Item::operator=(CMenu2Item&& o) noexcept
{
    if (this == &o) return *this;
    text = std::move(o.text);
    balloon_text = std::move(o.balloon_text);
    for (int i = 0; i < 3; ++i)
        colours[i] = o.colours[i];
    edge_colour = o.edge_colour;
    flags = o.flags;
    user = std::move(o.user);
    revision = o.revision;
    layout_cache.reset();
    return *this;
}

CMenu2Item::~CMenu2Item() = default;

void CMenu2Item::Touch()
{
    revision = NextNonZero(revision);
}

namespace {
template <class T> void change(CMenu2Item& item, T& field, T value)
{
    if (field == value) return;
    field = std::move(value);
    item.Touch();
}
} // namespace

void CMenu2Item::SetText(std::string value)
{
    change(*this, text, std::move(value));
}

void CMenu2Item::SetBalloonText(std::string value)
{
    change(*this, balloon_text, std::move(value));
}

void CMenu2Item::SetFlags(std::uint32_t value)
{
    change(*this, flags, value);
}

void CMenu2Item::SetEdgeColor(D3DCOLOR value)
{
    change(*this, edge_colour, value);
}

void CMenu2Item::SetColor(D3DCOLOR c)
{
    change(*this, colours[0], c);
    change(*this, colours[1], c);
    change(*this, colours[2], Dimmed(c));
}

void CMenu2Item::SetHighlightColor()
{
    for (D3DCOLOR& c : colours)
        change(*this, c, highlight_colour);
}

int CMenu2Item::GetUserInt() const
{
    const auto tag = user.tag();
    return tag == any::CAny::tag_int64 || tag == any::CAny::tag_uint64 ? user.low32() : 0;
}

void CMenu2Item::SetUserInt(int v)
{
    const auto tag = user.tag();
    if (tag == any::CAny::tag_int64 || tag == any::CAny::tag_uint64)
        user.low32() = v;
    else
        user = any::CAny(static_cast<unsigned long long>(static_cast<unsigned>(v)));
}

// ---- CMenu2: construction ----

std::shared_ptr<CMenu2> CMenu2::Create(D3DXVECTOR2 position, D3DXVECTOR2 size, result_callback_t result)
{
    return std::make_shared<CMenu2>(position, size, std::move(result));
}

CMenu2::CMenu2(D3DXVECTOR2 position, D3DXVECTOR2 size, result_callback_t result)
    : CWidget(position.x, position.y), on_result(std::move(result)), draw_item(CMenu2Item::CDefaultDraw{}),
      open_balloon(CMenu2Item::CDefaultBalloon{}), width_(size.x), height_(size.y)
{
    columns_.emplace_back();
    frame_appearance_ = std::make_shared<CStandardFrameAppearance>();
    SetCursorAppearance(std::make_shared<CStandardCursorAppearance>());
    for (int bar = 0; bar < 2; ++bar)
        bars_[bar].appearance = std::make_shared<CStandardScrollBarAppearance>(bar, 0.0f, D3DXVECTOR2{-2.0f, 0.0f},
                                                                               0.25f, 0.25f, 0.25f, 0.25f);
    for (int arrow = 0; arrow < 4; ++arrow)
        arrows_[arrow].appearance = std::make_shared<CStandardButtonAppearance>(arrow);
}

CMenu2::~CMenu2()
{
    if (on_destroy) on_destroy(*this);
    Clear();
    for (auto& a : arrows_)
        a.appearance.reset();
    for (auto& b : bars_)
        b.appearance.reset();
    frame_appearance_.reset();
    cursor_appearance_.reset();
    font_.reset();
    press_.reset();
    header_column_.clear();
    columns_.clear();
    ReleaseBalloon();
}

// ---- widget operations ----

void CMenu2::OnFrontGroupChanged(bool in_front)
{
    dirty_flags |= dirty_cursor | dirty_decorations;
    if (on_front) {
        auto keep = Keep();
        auto call = on_front;
        call(*this, in_front);
    }
}

void CMenu2::OnFocusChanged(bool value)
{
    if (focused != value) dirty_flags |= dirty_cursor;
    focused = value;
    if (on_focus) {
        auto keep = Keep();
        auto call = on_focus;
        call(*this, value);
    }
}

void CMenu2::Advance(double seconds)
{
    if (!on_advance) return;
    auto keep = Keep();
    auto call = on_advance;
    call(*this, seconds);
}

// ---- items ----

CMenu2::item_queue_t& CMenu2::EditQueue()
{
    if (editing_column_ < 0 || std::size_t(editing_column_) >= columns_.size()) return header_column_;
    return columns_[std::size_t(editing_column_)].items;
}

const CMenu2::item_queue_t* CMenu2::Queue(int column) const
{
    if (column == -1) return &header_column_;
    if (column < -1 || std::size_t(column) >= columns_.size()) return nullptr;
    return &columns_[std::size_t(column)].items;
}

void CMenu2::AddItem(CMenu2Item item)
{
    dirty_flags |= mark_items_changed;
    ReleaseBalloon();
    EditQueue().push_back(std::make_unique<CMenu2Item>(std::move(item)));
}

void CMenu2::ClearItems()
{
    dirty_flags |= mark_items_changed;
    ReleaseBalloon();
    EditQueue().clear();
}

void CMenu2::Clear()
{
    dirty_flags |= mark_items_changed;
    ReleaseBalloon();
    header_column_.clear();
    for (column_t& c : columns_) {
        c.items.clear();
        c.header = CMenu2Item();
    }
}

bool CMenu2::SetColumnHeader(const CMenu2Item& item, unsigned column)
{
    if (column >= columns_.size()) return false;
    CMenu2Item& header = columns_[column].header;
    if (&item != &header) {
        header = item;
        dirty_flags |= dirty_grid;
    }
    header.Touch();
    header.layout_cache.reset();
    return true;
}

bool CMenu2::SetColumnHeader(CMenu2Item&& item, unsigned column)
{
    if (column >= columns_.size()) return false;
    CMenu2Item& header = columns_[column].header;
    if (&item != &header) {
        header = std::move(item);
        dirty_flags |= dirty_grid;
    }
    header.Touch();
    header.layout_cache.reset();
    return true;
}

bool CMenu2::SetColumnCount(unsigned n)
{
    if (n == 0) n = 1;
    if (editing_column_ >= 0 && n <= unsigned(editing_column_)) return false;
    if (n != columns_.size()) {
        dirty_flags |= dirty_grid;
        columns_.resize(n);
    }
    return true;
}

int CMenu2::GetItemCount() const
{
    const item_queue_t* q = Queue(editing_column_);
    return q ? int(q->size()) : int(header_column_.size());
}

CMenu2::item_queue_t& CMenu2::GetEditItems()
{
    dirty_flags |= mark_items_looked_at;
    return EditQueue();
}

CMenu2::item_queue_t::iterator CMenu2::ItemsBegin()
{
    return GetEditItems().begin();
}

CMenu2::item_queue_t::iterator CMenu2::ItemsEnd()
{
    return GetEditItems().end();
}

CMenu2Item* CMenu2::GetItem(std::size_t index)
{
    item_queue_t& q = GetEditItems();
    return index < q.size() ? q[index].get() : nullptr;
}

CMenu2Item* CMenu2::FindItemAt(const cell_t& cell) const
{
    const item_queue_t* q = Queue(cell.column);
    if (!q || cell.row < 0 || std::size_t(cell.row) >= q->size()) return nullptr;
    return (*q)[std::size_t(cell.row)].get();
}

CMenu2Item* CMenu2::GetItemAt(int column, int row)
{
    dirty_flags |= mark_items_looked_at;
    return FindItemAt(cell_t{column, row});
}

const CMenu2Item* CMenu2::ColumnHeader(unsigned column) const
{
    return column < columns_.size() ? &columns_[column].header : nullptr;
}

int CMenu2::GetRowCount() const
{
    std::size_t n = header_column_.size();
    for (const column_t& c : columns_)
        n = std::max(n, c.items.size());
    return int(n);
}

bool CMenu2::HasColumnHeaderText() const
{
    for (const column_t& c : columns_)
        if (!c.header.text.empty()) return true;
    return false;
}

void CMenu2::ItemsChanged()
{
    dirty_flags |= mark_items_changed;
    ReleaseBalloon();
}

CMenu2::editing_column_guard_t::~editing_column_guard_t()
{
    if (column_ >= -1 && column_ < int(menu_.columns_.size())) menu_.editing_column_ = column_;
}

void CMenu2::ReleaseBalloon()
{
    if (balloon_handle_ != 0)
        if (CWidgets* root = LiveWidgetRoot()) root->CloseBalloon(balloon_handle_);
    balloon_cell_ = cell_t{-1, 0};
    balloon_handle_ = 0;
}

// ---- settings ----

void CMenu2::SetPosition(float new_x, float new_y)
{
    if (x == new_x && y == new_y) return;
    x = new_x;
    y = new_y;
    dirty_flags |= dirty_position;
}

void CMenu2::SetSize(D3DXVECTOR2 value)
{
    if (value == D3DXVECTOR2{width_, height_}) return;
    width_ = value.x;
    height_ = value.y;
    dirty_flags |= mark_size_changed;
}

void CMenu2::SetCellSize(D3DXVECTOR2 value)
{
    if (value == requested_cell_) return;
    requested_cell_ = value;
    dirty_flags |= mark_size_changed;
}

void CMenu2::SetHeaderSize(float column_width, float row_height)
{
    if (column_width == requested_header_width_ && row_height == requested_header_height_) return;
    requested_header_width_ = column_width;
    requested_header_height_ = row_height;
    dirty_flags |= mark_size_changed;
}

void CMenu2::SetWrap(bool horizontal, bool vertical)
{
    if (horizontal == wrap_horizontal && vertical == wrap) return;
    wrap_horizontal = horizontal;
    wrap = vertical;
    dirty_flags |= dirty_decorations;
}

void CMenu2::SetPageSize(int columns, int rows)
{
    page_columns_ = columns;
    page_rows_ = rows;
}

void CMenu2::SetFont(int size, float scale)
{
    shared_font_desc desc;
    desc.size = size;
    desc.kind = 2;
    desc.scale = scale;
    font_ = get_shared_font_by_desc(desc);
}

std::shared_ptr<D3DFont> CMenu2::GetFont() const
{
    if (!font_) {
        shared_font_desc desc;
        desc.size = 20;
        desc.kind = 1;
        font_ = get_shared_font_by_desc(desc);
    }
    return font_;
}

float CMenu2::LineHeight() const
{
    const float line = font_ ? float(int(std::fabs(float(font_->desc.logfont.lfHeight)) * 1.2f + 0.5f)) : 0.0f;
    // A font without a height would make rows 0 pixels high, and cell lookups divide by it.
    return line > 0 ? line : 24.0f;
}

void CMenu2::SetCursorAppearance(std::shared_ptr<CCursorAppearance> appearance)
{
    cursor_appearance_ = std::move(appearance);
    dirty_flags |= dirty_layout | dirty_cursor | dirty_cell_geometry;
    if (!cursor_appearance_) return;
    if (cursor_appearance_->SetCell(cursor_.column, cursor_.row)) cursor_appearance_->OnChanged();
    ApplyCursorState();
}

// ---- the deferred update ----

void CMenu2::UpdateGridAndLayout()
{
    if (dirty_flags & dirty_grid) UpdateGrid();
    if (dirty_flags & (dirty_layout | dirty_position)) UpdateLayout();
}

int CMenu2::DrawState()
{
    if (!IsInFrontGroup()) return 2;
    return focused ? 0 : 1;
}

// The cursor appearance follows the menu's front and focus state.
void CMenu2::ApplyCursorState()
{
    if (!cursor_appearance_) return;
    const bool front = IsInFrontGroup();
    bool changed = cursor_appearance_->SetInactive(!(front && focused));
    changed = cursor_appearance_->SetState(DrawState()) || changed;
    if (changed) cursor_appearance_->OnChanged();
}

void CMenu2::Update()
{
    if (dirty_flags & dirty_grid) {
        UpdateGrid();
        if (dirty_flags & dirty_grid) UpdateGrid();
    }
    if (dirty_flags & (dirty_layout | dirty_position)) UpdateLayout();
    if (dirty_flags & dirty_cursor) {
        SetCursor(cursor_, false);
        dirty_flags &= ~dirty_cursor;
        const geometry_t& g = geometry_;
        const float cx = float(cursor_.column - g.first_visible.column) * g.cell.x + g.first_visible_position.x;
        const float cy = float(cursor_.row - g.first_visible.row) * g.cell.y + g.first_visible_position.y;
        if (cursor_placement_.x != cx || cursor_placement_.y != cy) {
            cursor_placement_.x = cx;
            cursor_placement_.y = cy;
            cursor_placement_.Invalidate();
        }
        const CMenu2Item* item = FindItemAt(cursor_);
        cursor_item_active_ = cursor_active && !(item && (item->flags & CMenu2Item::flag_cursor_inactive));
        ApplyCursorState();
    }
}

cell_t CMenu2::GetCursor()
{
    Update();
    return cursor_;
}

CMenu2Item* CMenu2::GetCursorItem()
{
    Update();
    dirty_flags |= mark_items_looked_at;
    return FindItemAt(cursor_);
}

SRect CMenu2::GetCursorRect()
{
    Update();
    return GetCellRect(cursor_);
}

SRect CMenu2::GetLayoutRect()
{
    Update();
    return geometry_.content_rect;
}

D3DXVECTOR2 CMenu2::GetCellSize()
{
    Update();
    return geometry_.cell;
}

D3DXVECTOR2 CMenu2::GetScroll()
{
    Update();
    return requested_scroll_;
}

D3DXVECTOR2 CMenu2::GetAppliedScroll()
{
    Update();
    return applied_scroll_;
}

} // namespace menu2
