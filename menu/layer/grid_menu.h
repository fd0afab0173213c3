#pragma once
// The grid menu: selectable items in columns and rows inside a rectangle, with an optional
// header row and header column, a cursor, scrolling, a frame, scroll bars, scroll arrows and
// item balloons. Owners fill it with items, set options and hand in behaviour through callback
// slots; the widget layer advances, feeds and draws it each frame.
//
// Geometry is lazy: setters only mark dirty bits and the next accessor, input or draw brings
// everything up to date in the order grid, layout, cursor.
#include "hvlib/any.h"
#include "menu/layer/advancable.h"
#include "menu/layer/appearance_controls.h"
#include "menu/layer/item_text.h"
#include "menu/layer/widget.h"
#include "menu/layer/widgets.h"

#include <cfloat>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

struct D3DFont;

namespace menu2 {

// A callback slot whose copies share one target, so that a call can hold the target alive
// while the callback replaces the slot, without copying the target each time.
template <class Signature> class shared_callback_t;
template <class R, class... A> class shared_callback_t<R(A...)> {
public:
    shared_callback_t() = default;
    shared_callback_t(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, shared_callback_t> && std::is_invocable_r_v<R, F&, A...>)
        shared_callback_t(F f)
        : target_(std::make_shared<const std::function<R(A...)>>(std::move(f)))
    {
    }
    explicit operator bool() const { return target_ && *target_; }
    R operator()(A... a) const { return (*target_)(std::forward<A>(a)...); }

private:
    std::shared_ptr<const std::function<R(A...)>> target_;
};

// A cell: column (−1 the header column) and row (−1 the header row).
template <class C, class R> struct GridT {
    C column{};
    R row{};
    bool operator==(const GridT&) const = default;
};
using cell_t = GridT<int, int>;

class CMenu2;
class clip_scope_t;

class CMenu2Item {
public:
    // Item flags.
    static constexpr std::uint32_t flag_cursor_inactive = 0x2;
    static constexpr std::uint32_t flag_unselectable = 0x8;
    static constexpr std::uint32_t flag_decide_without_cell = 0x10;
    static constexpr std::uint32_t flag_cancel_without_cell = 0x20;
    static constexpr std::uint32_t flag_no_pointer_hit = 0x100;
    static constexpr std::uint32_t flag_no_repeat_decide = 0x200;
    static constexpr D3DCOLOR highlight_colour = 0xFF40FF80;

    // Red, green and blue halved, the same alpha.
    static constexpr D3DCOLOR Dimmed(D3DCOLOR c) { return ((c >> 1) & 0x007F7F7F) | (c & 0xFF000000); }

    CMenu2Item();
    CMenu2Item(std::uint32_t flags, std::string text, any::CAny user = {});
    CMenu2Item(std::uint32_t flags, std::string text, D3DCOLOR colour, any::CAny user = {});
    // Copies deep-copy the user value; the layout cache is never copied.
    CMenu2Item(const CMenu2Item& other);
    CMenu2Item(CMenu2Item&& other) noexcept;
    CMenu2Item& operator=(const CMenu2Item& other);
    CMenu2Item& operator=(CMenu2Item&& other) noexcept;
    ~CMenu2Item();

    void SetText(std::string value);
    void SetBalloonText(std::string value);
    void SetFlags(std::uint32_t value);
    void SetEdgeColor(D3DCOLOR value);
    // Colours 0 and 1 become c, colour 2 the dimmed c.
    void SetColor(D3DCOLOR c);
    void SetHighlightColor();
    // The low 32 bits of an integer user value, else 0.
    int GetUserInt() const;
    void SetUserInt(int v);
    // Adds 1 to the revision (never 0): the text is measured again.
    void Touch();

    std::string text;
    std::string balloon_text;
    D3DCOLOR colours[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFF7F7F7F}; // by draw state
    D3DCOLOR edge_colour = 0;                                   // low 24 bits; 0 no edge
    std::uint32_t flags = 0;
    any::CAny user;
    std::uint32_t revision = 1;
    std::unique_ptr<item_layout_cache_t> layout_cache;

    // What the item drawer gets for one cell.
    struct SDrawParam {
        D3DFont* font = nullptr;
        CMenu2Item* item = nullptr;
        int state = 0; // 0 front group and focused, 1 front group, 2 behind
        int column = 0, row = 0;
        float x = 0, y = 0, width = 0, height = 0;
        clip_scope_t* clip = nullptr;
    };
    // What the balloon callback gets for the hovered item.
    struct SBalloonParam {
        CMenu2Item* item = nullptr;
        int state = 0;
        float x = 0, y = 0, width = 0, height = 0;
    };
    // The default item drawer: the text in the state's colour with the item's edge.
    struct CDefaultDraw {
        void operator()(const CMenu2& menu, const SDrawParam& p) const;
    };
    // The default balloon: the item's balloon text below the cell's centre.
    struct CDefaultBalloon {
        unsigned operator()(const CMenu2& menu, const SBalloonParam& p) const;
    };
};

// A balloon factory for the widget root: the balloon picture at full size, and for kind 1
// the tail always up, for kind 2 never up.
CWidgets::balloon_factory_t MakeBalloonFactory(std::string text, int kind);

class CMenu2 : public CWidget, public CAdvancable, public CHasChangeMouseCursor {
public:
    // Sizes and positions equal to this are measured (size) or centred (position).
    static constexpr float automatic = FLT_MIN;

    // Dirty bits of the widget's flag word.
    static constexpr std::uint32_t dirty_size = 0x1;
    static constexpr std::uint32_t dirty_decorations = 0xF30;
    static constexpr std::uint32_t dirty_position = 0x10000;
    static constexpr std::uint32_t dirty_grid = 0x1000000;
    static constexpr std::uint32_t dirty_layout = 0x2000000;
    static constexpr std::uint32_t dirty_cursor = 0x4000000;
    static constexpr std::uint32_t dirty_cell_geometry = 0x8000000;
    static constexpr std::uint32_t mark_items_changed = 0x7010001;
    static constexpr std::uint32_t mark_items_looked_at = 0xC000000;
    static constexpr std::uint32_t mark_scroll_changed = 0x6000F30;
    static constexpr std::uint32_t mark_size_changed = 0x1000001;

    using result_callback_t = std::function<void(CMenu2&, bool decided, const cell_t* cell, bool by_pointer)>;
    using filter_callback_t = std::function<Input_ID(CMenu2&, Input_ID, bool repeat, bool by_pointer, bool from_drag)>;

    // The callback slots, in slot order. Each runs with a strong reference to the menu held,
    // so a callback may drop the owner's last reference; empty slots are skipped.
    result_callback_t on_result;
    std::function<void(CMenu2&)> on_destroy;
    std::function<bool(CMenu2&, POINT pointer, const cell_t& hit, int zone)> on_pointer;
    filter_callback_t pre_filter;
    filter_callback_t final_filter;
    std::function<bool(CMenu2&, const cell_t& cell, const SRect& cell_rect, const D3DXVECTOR2& point)> hit_veto;
    std::function<void(CMenu2&, const cell_t& cursor)> on_cursor_moved;
    std::function<void(CMenu2&, const D3DXVECTOR2& requested, const D3DXVECTOR2& applied)> on_scroll;
    std::function<void(CMenu2&, bool focused)> on_focus;
    std::function<void(CMenu2&, bool front)> on_front;
    // Called every frame: a shared slot, so that the call's hold on it costs no copy.
    shared_callback_t<void(CMenu2&, double seconds)> on_advance;
    std::function<void(const CMenu2&, const CMenu2Item::SDrawParam&)> draw_item;
    std::function<unsigned(const CMenu2&, const CMenu2Item::SBalloonParam&)> open_balloon;
    std::function<bool(const CMenu2&, bool stencil_only)> pre_draw;
    std::function<void(const CMenu2&, bool stencil_only)> post_draw;

    // Always made on the heap and owned by a shared pointer.
    CMenu2(D3DXVECTOR2 position, D3DXVECTOR2 size, result_callback_t result);
    ~CMenu2() override;
    static std::shared_ptr<CMenu2> Create(D3DXVECTOR2 position, D3DXVECTOR2 size, result_callback_t result = {});

    // ---- widget operations ----
    // Moves the pointer onto the cursor cell; always true.
    bool MoveMouseToCursor(bool immediate, bool force) override;
    void Draw(bool stencil_only) override;
    std::uint32_t HandleEvent(const SInputEvent& event, std::uint32_t state) override;
    void OnFrontGroupChanged(bool in_front_group) override;
    void OnFocusChanged(bool focused) override;
    void Advance(double seconds) override;

    // ---- items ----
    // Appends to the editing column (the header column when it is −1).
    void AddItem(CMenu2Item item);
    void ClearItems();
    // Every item of every column and the header column; column headers become default items.
    void Clear();
    bool SetColumnHeader(const CMenu2Item& item, unsigned column);
    bool SetColumnHeader(CMenu2Item&& item, unsigned column);
    // 0 counts as 1; false when the editing column would not survive.
    bool SetColumnCount(unsigned n);
    unsigned GetColumnCount() const { return unsigned(columns_.size()); }
    int GetItemCount() const;
    using item_queue_t = std::deque<std::unique_ptr<CMenu2Item>>;
    item_queue_t& GetEditItems();
    item_queue_t::iterator ItemsBegin();
    item_queue_t::iterator ItemsEnd();
    CMenu2Item* GetItem(std::size_t index);
    // Null outside the grid; column −1 reads the header column. Marks nothing.
    CMenu2Item* FindItemAt(const cell_t& cell) const;
    CMenu2Item* GetItemAt(int column, int row);
    const CMenu2Item* ColumnHeader(unsigned column) const;
    // The largest item count over the columns and the header column.
    int GetRowCount() const;
    bool HasColumnHeaderText() const;
    void ItemsChanged();
    int GetEditingColumn() const { return editing_column_; }
    void SetEditingColumn(int column) { editing_column_ = column; }
    // Restores the editing column when it goes (if that column still exists).
    class editing_column_guard_t {
    public:
        editing_column_guard_t(CMenu2& menu, int column) : menu_(menu), column_(column) {}
        ~editing_column_guard_t();

    private:
        CMenu2& menu_;
        int column_;
    };

    // ---- state, after bringing everything up to date ----
    void Update();
    cell_t GetCursor();
    cell_t GetPreviousCursor() const { return previous_cursor_; }
    CMenu2Item* GetCursorItem();
    SRect GetCursorRect();
    SRect GetLayoutRect();
    D3DXVECTOR2 GetCellSize();
    D3DXVECTOR2 GetScroll();
    D3DXVECTOR2 GetAppliedScroll();

    void SetPosition(float new_x, float new_y);
    void SetSize(D3DXVECTOR2 value);
    D3DXVECTOR2 GetSize() const { return {width_, height_}; }
    void SetCellSize(D3DXVECTOR2 value);
    // The cell size as set (0: divided from the menu size).
    D3DXVECTOR2 GetRequestedCellSize() const { return requested_cell_; }
    // Header-column width and header-row height: automatic measures, ≤ 0 one cell if any text.
    void SetHeaderSize(float column_width, float row_height);
    void SetWrap(bool horizontal, bool vertical);
    void SetPageSize(int columns, int rows);
    // A font of kind 2 at `size` pixels (NaN scale: the kind's default).
    void SetFont(int size, float scale);
    std::shared_ptr<D3DFont> GetFont() const;
    void SetCursorAppearance(std::shared_ptr<CCursorAppearance> appearance);
    const std::shared_ptr<CCursorAppearance>& GetCursorAppearance() const { return cursor_appearance_; }
    const std::shared_ptr<CStandardFrameAppearance>& GetFrameAppearance() const { return frame_appearance_; }

    // ---- cursor (grid_menu_cursor.cpp) ----
    struct move_result_t {
        bool tried = false, moved = false;
    };
    bool SetCursor(const cell_t& cell, bool scroll);
    bool SetCursor(int column, int row, bool scroll) { return SetCursor(cell_t{column, row}, scroll); }
    // Scroll modes: −1 none, 1 the editing column's last row at the top, 2 to the top.
    move_result_t TryMoveCursor(const cell_t& cell, bool warp, bool keep_screen, int scroll_mode);
    bool MoveCursorLeft(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorRight(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorUp(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorDown(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorLeftWrap(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorRightWrap(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorUpWrap(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorDownWrap(int n, bool warp, bool keep_screen, bool reveal);
    bool MoveCursorHorizontal(int n, bool warp);
    bool MoveCursorVertical(int n, bool warp);
    bool StepCursorHorizontal(int n, bool keep_screen, std::uint8_t wrap_mask, bool warp, bool reveal);
    bool StepCursorVertical(int n, bool keep_screen, std::uint8_t wrap_mask, bool warp, bool reveal);
    cell_t GetPageSize();
    bool ProcessInput(Input_ID id, bool repeat, bool by_pointer);
    void NotifyResult(bool decided, const cell_t* cell, bool by_pointer);

    // ---- layout and scrolling (grid_menu_layout.cpp) ----
    void ResolveAutoSize();
    void UpdateGrid();
    void UpdateLayout();
    bool SetScroll(D3DXVECTOR2 offset);
    bool SetScroll(float sx, float sy) { return SetScroll(D3DXVECTOR2{sx, sy}); }
    bool ApplyScroll();
    void EnsureVisible(const cell_t& cell);
    bool ScrollToCell(const cell_t& cell, float margin);
    SRect GetCellRect(const cell_t& cell);
    SRect GetCellRectClipped(const cell_t& cell, SRect* clipped, bool* visible);
    SRect GetCursorColumnHeaderRect();
    // The line height of the menu font (24 without one).
    float LineHeight() const;

    // What UpdateGrid and UpdateLayout computed.
    struct geometry_t {
        int columns = 0, rows = 0;
        D3DXVECTOR2 cell{0, 0};
        D3DXVECTOR2 column_header_cell{0, 0}; // (cell width, header-row height)
        D3DXVECTOR2 row_header_cell{0, 0};    // (header-column width, cell height)
        D3DXVECTOR2 content{0, 0};            // total size of the scrollable content
        D3DXVECTOR2 visible{0, 0};            // the size minus the headers
        SRect content_rect;
        cell_t first_visible{0, 0};
        D3DXVECTOR2 first_visible_position{0, 0};
        D3DXVECTOR2 column_header_origin{0, 0};
        D3DXVECTOR2 row_header_origin{0, 0};
        D3DXVECTOR2 last_visible{0, 0}; // the last visible pixel column and row
        RECT item_clip{}, header_column_clip{}, header_row_clip{};
    };
    const geometry_t& Geometry() const { return geometry_; }
    bool HorizontallyScrollable() const { return h_scrollable_; }
    bool VerticallyScrollable() const { return v_scrollable_; }

    // ---- drawing (grid_menu_draw.cpp) ----
    void UpdateDecorations();
    static void DrawItemText(const CMenu2Item::SDrawParam& p, D3DFont* font, D3DCOLOR colour, D3DCOLOR edge_colour,
                             const D3DXVECTOR2* offset, const char* text, int length);
    // 0 in the front group and focused, 1 in the front group, 2 behind.
    int DrawState();
    bool ScrollBarVisible(int bar) const { return bars_[bar].state.visible; }
    bool ArrowVisible(int arrow) const { return arrows_[arrow].state.visible; }
    const SAppearanceHolder<CStandardScrollBarAppearance>& ScrollBar(int bar) const { return bars_[bar]; }
    const SAppearanceHolder<CStandardButtonAppearance>& Arrow(int arrow) const { return arrows_[arrow]; }
    const SPlacement& FramePlacement() const { return frame_placement_; }
    const SPlacement& CursorPlacement() const { return cursor_placement_; }
    float FrameScale() const { return frame_scale_; }

    // ---- events (grid_menu_events.cpp) ----
    // Hit codes: a cell; (−1, 0) nothing; (−2, b) thumb of bar b; (−3, b) track before it;
    // (−4, b) after it; (−5, a) arrow a; (−6, 0) inside the menu on no part.
    cell_t HitTest(const D3DXVECTOR2& point, bool report_inside);
    void UpdateBalloon(const cell_t& cell);
    void DropPressRecord();
    bool HasPressRecord() const { return press_ != nullptr; }
    unsigned BalloonHandle() const { return balloon_handle_; }
    // Closes the balloon this menu asked for, if it is still the root's.
    void ReleaseBalloon();

    // ---- options ----
    bool wrap_horizontal = false;
    bool wrap = false;
    bool decide_without_cell = false;
    bool cancel_without_cell = true;
    bool decide_keys_only = false;
    bool cancel_keys_only = false;
    int repeat_limit = 18; // the highest input id that may repeat
    bool cursor_active = true;
    bool frame_shown = true;
    bool scroll_bars_shown = true;
    bool vertical_bar_far_side = false;
    bool horizontal_bar_far_side = false;
    bool arrows_shown = true;
    bool snap_horizontal = false;
    bool snap_vertical = true;
    bool focused = false;

private:
    struct column_t {
        CMenu2Item header;
        item_queue_t items;
    };
    struct press_t {
        bool cell_valid = false;
        cell_t cell{-1, -1};
        POINT point{0, 0};
        cell_t hit{-1, 0};
        int kind = 0; // INPUT_LEFT_CLICK or INPUT_RIGHT_CLICK
        cell_t cursor{0, 0};
        D3DXVECTOR2 scroll{0, 0};
        bool moved = false;
    };
    friend struct CMenu2Item::CDefaultDraw;

    // Strong reference for the duration of a callback (empty while the menu is being destroyed).
    std::shared_ptr<CWidget> Keep() { return weak_from_this().lock(); }
    void UpdateGridAndLayout();
    item_queue_t& EditQueue();
    const item_queue_t* Queue(int column) const;
    void ApplyCursorState();
    void UpdateScrollBars();
    void UpdateArrows();
    void DrawItems(clip_scope_t& clip);
    std::uint32_t HandlePointerMove(const SInputEvent& event, std::uint32_t state);
    std::uint32_t HandleThumbDrag(const SInputEvent& event, std::uint32_t state, int bar);
    std::uint32_t HandleInput(const SInputEvent& event, std::uint32_t state);
    bool PointerInput(const SInputEvent& event, Input_ID& id);
    bool WheelInput(const SInputEvent& event, Input_ID& id);

    float width_, height_;
    cell_t balloon_cell_{-1, 0};
    unsigned balloon_handle_ = 0;
    double last_wheel_time_ = 0; // negative for up
    std::deque<column_t> columns_;
    item_queue_t header_column_;
    int editing_column_ = 0;
    cell_t cursor_{0, 0};
    cell_t previous_cursor_{0, -1};
    std::unique_ptr<press_t> press_;
    bool cursor_item_active_ = false;
    bool v_scrollable_ = false;
    bool h_scrollable_ = false;
    D3DXVECTOR2 requested_scroll_{0, 0};
    D3DXVECTOR2 applied_scroll_{0, 0};
    D3DXVECTOR2 requested_cell_{0, 0};
    float requested_header_width_ = automatic;
    float requested_header_height_ = automatic;
    int page_columns_ = 0, page_rows_ = 0;
    geometry_t geometry_;
    SPlacement cursor_placement_;
    float frame_scale_ = 1.0f;
    mutable std::shared_ptr<D3DFont> font_;
    std::shared_ptr<CCursorAppearance> cursor_appearance_;
    std::shared_ptr<CStandardFrameAppearance> frame_appearance_;
    SPlacement frame_placement_;
    SAppearanceHolder<CStandardScrollBarAppearance> bars_[2]; // vertical, horizontal
    SAppearanceHolder<CStandardButtonAppearance> arrows_[4];  // up, left, down, right
};

} // namespace menu2
