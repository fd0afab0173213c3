// The grid menu's cursor: placing it, skipping items that may not be selected, the relative
// moves, one input id, the result notification and the pointer warp onto the cursor.
#include "app/cursor.h"
#include "app/main_window.h"
#include "app/settings.h"
#include "menu/layer/grid_menu.h"
#include "platform/window/window.h"

#include <algorithm>

namespace menu2 {
namespace {

bool unselectable(const CMenu2Item* item)
{
    return item && (item->flags & CMenu2Item::flag_unselectable);
}

bool auto_move_on()
{
    return halvex::app::shell_settings().CursorAutoMove != 0;
}

} // namespace

bool CMenu2::SetCursor(const cell_t& requested, bool scroll)
{
    auto keep = Keep();
    UpdateGridAndLayout();
    const int columns = int(columns_.size()), rows = GetRowCount();
    cell_t c{std::clamp(requested.column, 0, std::max(columns, 1) - 1),
             std::clamp(requested.row, 0, std::max(rows, 1) - 1)};
    if (unselectable(FindItemAt(c))) {
        // Search along one axis, turning once at the edge; a missing item ends the search (the
        // cursor may rest on an empty cell of a short column).
        const bool column_axis = requested.row == cursor_.row && requested.column != cursor_.column;
        int& index = column_axis ? c.column : c.row;
        const int wanted = column_axis ? requested.column : requested.row;
        const int current = column_axis ? cursor_.column : cursor_.row;
        const int bound = column_axis ? columns : rows;
        int direction = wanted < current ? -1 : 1;
        int turns = 0;
        for (;;) {
            const int next = index + direction;
            if (next < 0 || next >= bound) {
                if (++turns == 2) return false;
                direction = -direction;
                continue;
            }
            index = next;
            if (!unselectable(FindItemAt(c))) break;
        }
    }
    if (c == cursor_) return false;
    dirty_flags |= dirty_cursor;
    previous_cursor_ = cursor_;
    cursor_ = c;
    if (cursor_appearance_ && cursor_appearance_->SetCell(c.column, c.row)) cursor_appearance_->OnChanged();
    if (on_cursor_moved) {
        auto call = on_cursor_moved;
        call(*this, cursor_);
    }
    if (scroll) EnsureVisible(cursor_);
    return true;
}

CMenu2::move_result_t CMenu2::TryMoveCursor(const cell_t& cell, bool warp, bool keep_screen, int scroll_mode)
{
    move_result_t result;
    if (unsigned(cell.column) >= columns_.size()) return result;
    const int rows = GetRowCount();
    if (rows > 0 ? unsigned(cell.row) >= unsigned(rows) : cell.row != 0) return result;
    if (unselectable(FindItemAt(cell))) return result;
    if (keep_screen) {
        // The view moves with the cursor, so the cursor keeps its place on the screen.
        const D3DXVECTOR2 s = requested_scroll_;
        const cell_t o = cursor_;
        result.moved = SetCursor(cell, false);
        SetScroll(s.x + float(cell.column - o.column) * geometry_.cell.x,
                  s.y + float(cell.row - o.row) * geometry_.cell.y);
    } else {
        result.moved = SetCursor(cell, false);
    }
    if (scroll_mode == 1)
        SetScroll(requested_scroll_.x, float(GetItemCount() - 1) * geometry_.cell.y);
    else if (scroll_mode == 2)
        SetScroll(requested_scroll_.x, 0.0f);
    EnsureVisible(cursor_);
    if (warp) MoveMouseToCursor(true, true);
    result.tried = true;
    return result;
}

// Tries the targets in order; the moved flag of the first one that was tried.
#define HALVEX_TRY(column_, row_, mode_)                                                                               \
    do {                                                                                                               \
        const move_result_t r_ = TryMoveCursor(cell_t{(column_), (row_)}, warp, keep_screen, (mode_));                 \
        if (r_.tried) return r_.moved;                                                                                 \
    } while (0)

bool CMenu2::MoveCursorLeft(int n, bool warp, bool keep_screen, bool reveal)
{
    if (n == 0) return false;
    if (n < 0) return MoveCursorRight(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = c - n;
    HALVEX_TRY(std::max(t, 0), r, -1);
    for (int i = t - 1; i >= 0; --i)
        HALVEX_TRY(i, r, -1);
    for (int i = t + 1; i <= c - 1; ++i)
        HALVEX_TRY(i, r, -1);
    return false;
}

bool CMenu2::MoveCursorRight(int n, bool warp, bool keep_screen, bool reveal)
{
    if (n == 0) return false;
    if (n < 0) return MoveCursorLeft(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = c + n, k = int(columns_.size());
    HALVEX_TRY(std::min(t, k - 1), r, -1);
    for (int i = t + 1; i <= k - 1; ++i)
        HALVEX_TRY(i, r, -1);
    for (int i = t - 1; i >= c + 1; --i)
        HALVEX_TRY(i, r, -1);
    return false;
}

bool CMenu2::MoveCursorUp(int n, bool warp, bool keep_screen, bool reveal)
{
    if (n == 0) return false;
    if (n < 0) return MoveCursorDown(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = r - n;
    HALVEX_TRY(c, std::max(t, 0), -1);
    for (int i = t - 1; i >= 0; --i)
        HALVEX_TRY(c, i, -1);
    for (int i = t + 1; i <= r - 1; ++i)
        HALVEX_TRY(c, i, -1);
    if (!reveal || !(requested_scroll_.y > 0)) return false;
    // Nothing selectable above: show the top anyway (a heading above the first item).
    for (int i = 0; i < r; ++i)
        if (!unselectable(FindItemAt(cell_t{c, i}))) return false;
    SetScroll(requested_scroll_.x, 0.0f);
    EnsureVisible(cursor_);
    if (warp) MoveMouseToCursor(true, true);
    return false;
}

bool CMenu2::MoveCursorDown(int n, bool warp, bool keep_screen, bool reveal)
{
    if (n == 0) return false;
    if (n < 0) return MoveCursorUp(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = r + n, k = GetRowCount();
    HALVEX_TRY(c, std::min(t, k - 1), -1);
    for (int i = t + 1; i <= k - 1; ++i)
        HALVEX_TRY(c, i, -1);
    for (int i = t - 1; i >= r + 1; --i)
        HALVEX_TRY(c, i, -1);
    if (!reveal) return false;
    // Nothing selectable below: show the bottom anyway.
    const int saved = editing_column_;
    editing_column_ = c;
    const int count = GetItemCount();
    bool all_unselectable = true;
    for (int i = r + 1; i < count && all_unselectable; ++i)
        all_unselectable = unselectable(FindItemAt(cell_t{c, i}));
    editing_column_ = saved;
    if (!all_unselectable) return false;
    SetScroll(requested_scroll_.x, float(count - 1) * geometry_.cell.y);
    EnsureVisible(cursor_);
    if (warp) MoveMouseToCursor(true, true);
    return false;
}

bool CMenu2::MoveCursorLeftWrap(int n, bool warp, bool keep_screen, bool reveal)
{
    if (!wrap_horizontal) return MoveCursorLeft(n, warp, keep_screen, reveal);
    if (n == 0) return false;
    if (n < 0) return MoveCursorRightWrap(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = c - n, k = int(columns_.size());
    HALVEX_TRY(t, r, -1);
    for (int i = t - 1; i >= 0; --i)
        HALVEX_TRY(i, r, -1);
    for (int i = k - 1; i >= c + 1; --i)
        HALVEX_TRY(i, r, -1);
    return false;
}

bool CMenu2::MoveCursorRightWrap(int n, bool warp, bool keep_screen, bool reveal)
{
    if (!wrap_horizontal) return MoveCursorRight(n, warp, keep_screen, reveal);
    if (n == 0) return false;
    if (n < 0) return MoveCursorLeftWrap(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = c + n, k = int(columns_.size());
    HALVEX_TRY(t, r, -1);
    for (int i = t + 1; i <= k - 1; ++i)
        HALVEX_TRY(i, r, -1);
    for (int i = 0; i <= c - 1; ++i)
        HALVEX_TRY(i, r, -1);
    return false;
}

bool CMenu2::MoveCursorUpWrap(int n, bool warp, bool keep_screen, bool reveal)
{
    if (!wrap) return MoveCursorUp(n, warp, keep_screen, reveal);
    if (n == 0) return false;
    if (n < 0) return MoveCursorDownWrap(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = r - n;
    HALVEX_TRY(c, t, -1);
    for (int i = t - 1; i >= 0; --i)
        HALVEX_TRY(c, i, -1);
    for (int i = GetRowCount() - 1; i >= r + 1; --i)
        HALVEX_TRY(c, i, 1);
    return false;
}

bool CMenu2::MoveCursorDownWrap(int n, bool warp, bool keep_screen, bool reveal)
{
    if (!wrap) return MoveCursorDown(n, warp, keep_screen, reveal);
    if (n == 0) return false;
    if (n < 0) return MoveCursorUpWrap(-n, warp, keep_screen, reveal);
    Update();
    const int c = cursor_.column, r = cursor_.row, t = r + n;
    HALVEX_TRY(c, t, -1);
    for (int i = t + 1; i <= GetRowCount() - 1; ++i)
        HALVEX_TRY(c, i, -1);
    for (int i = 0; i <= r - 1; ++i)
        HALVEX_TRY(c, i, 2);
    return false;
}

#undef HALVEX_TRY

bool CMenu2::MoveCursorHorizontal(int n, bool warp)
{
    return n < 0 ? MoveCursorLeft(-n, warp, true, false) : MoveCursorRight(n, warp, true, false);
}

bool CMenu2::MoveCursorVertical(int n, bool warp)
{
    return n < 0 ? MoveCursorUp(-n, warp, true, false) : MoveCursorDown(n, warp, true, false);
}

// Both axes test the mask against the vertical wrap switch; the horizontal wrap moves then
// need their own switch as well.
bool CMenu2::StepCursorHorizontal(int n, bool keep_screen, std::uint8_t wrap_mask, bool warp, bool reveal)
{
    if (wrap_mask && wrap)
        return n < 0 ? MoveCursorLeftWrap(-n, warp, keep_screen, reveal)
                     : MoveCursorRightWrap(n, warp, keep_screen, reveal);
    return n < 0 ? MoveCursorLeft(-n, warp, keep_screen, reveal) : MoveCursorRight(n, warp, keep_screen, reveal);
}

bool CMenu2::StepCursorVertical(int n, bool keep_screen, std::uint8_t wrap_mask, bool warp, bool reveal)
{
    if (wrap_mask && wrap)
        return n < 0 ? MoveCursorUpWrap(-n, warp, keep_screen, reveal)
                     : MoveCursorDownWrap(n, warp, keep_screen, reveal);
    return n < 0 ? MoveCursorUp(-n, warp, keep_screen, reveal) : MoveCursorDown(n, warp, keep_screen, reveal);
}

cell_t CMenu2::GetPageSize()
{
    if (page_columns_ > 0 && page_rows_ > 0) return cell_t{page_columns_, page_rows_};
    UpdateGridAndLayout();
    auto count = [](int requested, float cell, float visible) {
        if (requested > 0) return requested;
        if (cell == 0) return 1;
        return std::max(1, int(visible / cell));
    };
    return cell_t{count(page_columns_, geometry_.cell.x, geometry_.visible.x),
                  count(page_rows_, geometry_.cell.y, geometry_.visible.y)};
}

bool CMenu2::ProcessInput(Input_ID id, bool repeat, bool by_pointer)
{
    const bool warp = !by_pointer;
    const bool wrap_allowed = wrap && !repeat;
    const std::uint8_t mask = repeat ? 0 : 1;
    switch (int(id)) {
    case 1: return wrap_allowed ? MoveCursorUpWrap(1, warp, false, true) : MoveCursorUp(1, warp, false, true);
    case 2: return wrap_allowed ? MoveCursorDownWrap(1, warp, false, true) : MoveCursorDown(1, warp, false, true);
    case 3: return StepCursorHorizontal(-1, false, mask, warp, true);
    case 4: return StepCursorHorizontal(1, false, mask, warp, true);
    case 5: return MoveCursorUp(1, warp, true, true);
    case 6: return MoveCursorDown(1, warp, true, true);
    case 7: return MoveCursorLeft(1, warp, true, false);
    case 8: return MoveCursorRight(1, warp, true, false);
    case 9: return MoveCursorUp(GetPageSize().row, warp, true, true);
    case 10: return MoveCursorDown(GetPageSize().row, warp, true, true);
    case 11: return MoveCursorLeft(GetPageSize().column, warp, true, false);
    case 12: return MoveCursorRight(GetPageSize().column, warp, true, false);
    case 13: return MoveCursorVertical(-GetRowCount(), warp);
    case 14: return MoveCursorVertical(GetRowCount(), warp);
    case 15: return MoveCursorHorizontal(-int(columns_.size()), warp);
    case 16: return MoveCursorHorizontal(int(columns_.size()), warp);
    case 17:
    case 18: {
        CWidgets* root = LiveWidgetRoot();
        if (!root) return false;
        auto keep = Keep();
        if (id == 17)
            root->FocusPrevious(this);
        else
            root->FocusNext(this);
        CWidget* front = root->FrontWidget();
        if (!front || front == this) return false;
        if (!by_pointer) front->MoveMouseToCursor(false, true);
        return true;
    }
    case 19:
    case 20: {
        Update();
        const cell_t cell = cursor_;
        const bool decided = id == 19;
        const bool without = decided ? decide_without_cell : cancel_without_cell;
        NotifyResult(decided, without ? nullptr : &cell, by_pointer);
        return false;
    }
    default: return false;
    }
}

void CMenu2::NotifyResult(bool decided, const cell_t* cell, bool by_pointer)
{
    if (!on_result) return;
    if (cell) {
        dirty_flags |= mark_items_looked_at;
        const CMenu2Item* item = FindItemAt(*cell);
        const std::uint32_t no_cell =
            decided ? CMenu2Item::flag_decide_without_cell : CMenu2Item::flag_cancel_without_cell;
        if (item && (item->flags & no_cell)) cell = nullptr;
    }
    // The callback may drop the owner's last reference or replace itself.
    auto keep = Keep();
    const cell_t copy = cell ? *cell : cell_t{};
    auto call = on_result;
    call(*this, decided, cell ? &copy : nullptr, by_pointer);
}

bool CMenu2::MoveMouseToCursor(bool immediate, bool force)
{
    if (!force && !auto_move_on()) return true;
    auto keep = Keep();
    ResolveAutoSize();
    Update();
    SRect clipped;
    bool visible = false;
    const SRect whole = GetCellRectClipped(cursor_, &clipped, &visible);
    SRect r = visible ? clipped : whole;
    UpdateGridAndLayout();
    const SRect& content = geometry_.content_rect;
    r.left = std::max(r.left, content.left);
    r.top = std::max(r.top, content.top);
    r.right = std::min(r.right, content.right);
    r.bottom = std::min(r.bottom, content.bottom);
    if (!(r.left < r.right)) {
        r.left = content.left;
        r.right = std::min(content.right, content.left + geometry_.cell.x);
    }
    if (!(r.top < r.bottom)) {
        r.top = content.top;
        r.bottom = std::min(content.bottom, content.top + geometry_.cell.y);
    }
    // Near the right end of the cell and low in it, where the pointer hides the least text.
    const int px = int(std::max(r.left + (r.right - r.left) * 0.5f, r.right - 6.0f));
    const int py =
        std::min(int(r.bottom - 1.0f), std::max(int(r.bottom - 3.0f), int(r.top + (r.bottom - r.top) * 0.5f)));
    if (immediate || (force && !auto_move_on())) {
        POINT p{px, py};
        if (halvex::app::main_window && ClientToScreen(halvex::app::main_window, &p)) SetCursorPos(int(p.x), int(p.y));
    } else {
        halvex::app::software_pointer_target.set(px, py);
    }
    mouse_move_request = 0;
    return true;
}

} // namespace menu2
