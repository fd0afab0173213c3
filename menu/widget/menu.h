#pragma once
// The list menu of the widget toolkit: one grid menu made to behave like a widget. It is placed
// by a position and an alignment under the draw state of its tree, takes its input in its turn
// in the game's input chain (the grid menu's own input is queued and replayed there) and
// reports decide and cancel through handlers that get the game's input state. One column, or
// two (a name and a value, the cursor always on the value); optionally a pointer button in its
// corner that cancels with a value of its own.
#include "base/object.h"
#include "core/draw/node.h"
#include "core/inputter/node.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/base.h"
#include "menu/widget/draw.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct D3DFont;
struct D3DFont_UserIcon;

namespace halvex::widget {
class image_box_t;
}

namespace halvex::widget::menu {

// New rows and titles get this edge colour (0: none). Set by the screens before they build
// their menus; nothing resets it.
void set_default_edge_colour(std::uint32_t colour);
std::uint32_t default_edge_colour();
// True while some menu widget has been attached and lives: the widget root then draws every
// menu widget in its group order.
bool attached_menus_alive();
// The input device kind the pad-button rule reads: the settings' kind unless a test installs
// its own.
class input_device_kind_source_t {
public:
    virtual int kind() = 0;

protected:
    ~input_device_kind_source_t() = default;
};
// The caller keeps it alive; null puts the settings' kind back.
void set_input_device_kind_source(input_device_kind_source_t* source);
// Drops the cached corner-button pictures (they follow the image table).
void forget_button_images();

struct alignment {
    std::int32_t horizontal = 0; // 0 centre, 1 right edge at x, other left edge at x
    std::int32_t vertical = 0;   // 0 centre, 1 or 2 bottom at y, other top at y
};

class menu_t : public draw::node_t,
               public noncopyable,
               public inputter::node_t,
               public std::enable_shared_from_this<menu_t>,
               public writable_position_t<menu_t>,
               public writable_align_t<menu_t> {
public:
    static constexpr std::int32_t no_index = std::numeric_limits<std::int32_t>::min();
    static constexpr std::uint32_t flag_backquote = 0x40000000;
    static constexpr std::uint32_t flag_text_row = 0x10000;
    static constexpr std::uint32_t flag_second_column = 0x20000;

    using handler_t = std::function<bool(inputter::state_t&, menu2::CMenu2Item*, const any::CAny*, bool by_pointer)>;
    using input_hook_t =
        std::function<bool(inputter::state_t&, menu2::CMenu2&, menu2::Input_ID&, bool& repeat, bool& by_pointer)>;

    // Heap-made and shared-owned. A NaN x or y places the menu at the canvas centre.
    static std::shared_ptr<menu_t> create(int input_priority, int font_size, bool two_columns,
                                          const D3DXVECTOR2& position, float width, int visible_rows,
                                          const alignment& align);
    menu_t(int input_priority, int font_size, bool two_columns, const D3DXVECTOR2& position, float width,
           int visible_rows, const alignment& align);
    ~menu_t() override;

    // ---- rows and titles ----
    menu_t& add_item(menu2::CMenu2Item& item, menu2::CMenu2Item& column1_item, const any::CAny& user_data);
    menu_t& add_text_row(const std::string& text, const any::CAny& user_data, std::uint32_t colour,
                         std::uint32_t flags);
    // Kind 0 is a text row; other kinds leave the padding after the text off, kind 1 marks it.
    menu_t& add_aligned_text_row(int kind, const std::string& text, const any::CAny& user_data, std::uint32_t colour,
                                 std::uint32_t flags);
    menu_t& add_two_column_row(const std::string& text, const std::string& text2, const any::CAny& user_data,
                               std::uint32_t colour, std::uint32_t flags);
    // The second column shows "-1" whatever the text is: the callers fill in the count later.
    menu_t& add_count_row(const std::string& text, const any::CAny& user_data);
    menu_t& set_title(std::string text, std::uint32_t colour);
    menu_t& set_two_column_titles(const std::string& left, const std::string& right);
    menu_t& set_header_items(menu2::CMenu2Item& item, menu2::CMenu2Item& column1_item);

    // ---- queries ----
    int item_count() const;
    const any::CAny* user_data_at(int row);
    const any::CAny* user_data_of(const menu2::CMenu2Item* item) const;
    menu2::CMenu2& for_each_row(const std::function<bool(any::CAny&, menu2::CMenu2Item&, menu2::CMenu2Item*)>& visit);
    int cursor_row_in_view();
    float scroll_y();
    const std::shared_ptr<menu2::CMenu2>& grid() const { return menu_; }
    float applied_width() const { return applied_width_; }
    bool two_columns() const { return bool(two_column_); }

    // ---- state ----
    void set_icon_image(std::string name);
    void set_black_edges();
    void announce_cursor();
    // Brings the menu to the front of the widget root and has the root draw every menu widget.
    void attach();
    void set_markup(bool on);

    // ---- input ----
    void input(inputter::state_t& state) override;
    void inject_decide(int = 0, int = 0);
    void inject_cancel(int = 0);
    // A pointer button in the corner (pictures 1021 to 1023) that cancels with `value`.
    void make_button(const D3DXVECTOR3& ignored, const any::CAny& value);
    void make_button(const any::CAny& value) { make_button(D3DXVECTOR3{}, value); }

    // ---- drawing ----
    void prepare(draw::state_t& state) override;
    void draw(draw::state_t& state) override;

    // Owners write these; the next prepare applies and clears them. A negative index n stands
    // for row (item count − n), clamped to the last row.
    std::int32_t current_index = no_index;
    float pending_scroll = std::numeric_limits<float>::quiet_NaN();
    bool first_show = true;

    input_hook_t input_hook;
    std::function<void(menu2::CMenu2&)> layout_hook;
    std::function<void(menu2::CMenu2&, int column, int row)> cursor_hook;
    handler_t on_decide;
    handler_t on_cancel;

    // The corner button, for tests and the drawer.
    struct button_t;
    const button_t* button() const { return button_.get(); }
    int button_state() const;
    rect_t button_hit_rect() const;

private:
    struct two_column_t {
        std::shared_ptr<D3DFont> font;
        float x = 0, y = 0;
    };
    struct queued_input_t {
        menu2::Input_ID id;
        bool repeat, by_pointer;
    };
    struct queued_result_t {
        bool decided;
        int column, row;
        bool by_pointer;
    };
    struct injected_t {
        menu2::Input_ID id;
        std::int32_t index;
    };

    void install_callbacks();
    void place_cursor(int column, int row);
    void layout(draw::state_t& state);
    void apply_requests();
    void setup_menu_font(D3DFont* font, const std::shared_ptr<D3DFont_UserIcon>& icon) const;
    void draw_item(const menu2::CMenu2Item::SDrawParam& p) const;
    void draw_second_column_item(const menu2::CMenu2Item::SDrawParam& p) const;
    void draw_button(const menu2::CMenu2& menu, bool stencil_only);
    // Widens a menu of automatic width so that its caption and top row end before the button.
    void leave_room_for_button(menu2::CMenu2& menu, D3DFont* font, float height);
    bool dispatch_results(inputter::state_t& state);
    void button_input(inputter::state_t& state);
    void edge_item(menu2::CMenu2Item& item, std::uint32_t colour) const;
    menu2::Input_ID filter_input(menu2::Input_ID id, bool repeat, bool by_pointer, bool from_drag);

    std::unique_ptr<two_column_t> two_column_;
    D3DXVECTOR2 requested_position_;
    float width_;
    float applied_width_;
    std::int32_t visible_rows_;
    std::int32_t font_size_;
    std::int32_t row_height_percent_ = 120;
    std::int32_t nominal_row_height_;
    std::uint32_t layout_seen_;
    std::uint32_t content_seen_;
    std::int32_t scroll_request_ = 0; // 1 make the cursor visible, 2 scroll it into view with a margin
    bool markup_ = false;
    std::int32_t pixel_font_size_ = 0;
    D3DXVECTOR3 cached_translation_{0, 0, 0}, cached_scale_{0, 0, 0};
    std::deque<queued_input_t> queued_inputs_;
    std::deque<queued_result_t> queued_results_;
    std::deque<injected_t> injected_;
    std::shared_ptr<void> attach_token_;
    std::string padding_ = "  ";
    std::string icon_image_;
    std::int32_t icon_cells_ = 0;
    std::vector<any::CAny> user_data_;
    std::shared_ptr<menu2::CMenu2> menu_;
    std::uint32_t edge_colour_;
    std::unique_ptr<button_t> button_;
};

// The corner button: the picture of each state (normal, hover, pressed inside, pressed outside)
// and the quad of the one shown, rebuilt only when the state or the anchor moves.
struct menu_t::button_t {
    any::CAny value;
    struct entry_t {
        std::int32_t id = 0;
        bool has_record = false;
        std::shared_ptr<image_box_t> box; // local rectangle, texture coordinates and texture
    };
    entry_t entries[4];
    const entry_t* shown = nullptr;
    int state = 0;
    int built_state = -1;
    rect_t hit{std::numeric_limits<float>::quiet_NaN(), 0, 0, 0};
    D3DXVECTOR2 anchor{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    graphic::screen_vertex_t vertices[4];
};

// Where the next '`' of a row's text lies at or after `from` (npos when none): the byte after a
// CP932 lead byte belongs to its character, so "チ" (83 60) holds none.
std::size_t find_row_tick(std::string_view text, std::size_t from);

} // namespace halvex::widget::menu
