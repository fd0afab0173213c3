#pragma once
// The base of every camp menu: a camp node that owns one widget menu, turns the widget's
// events into its own operations, applies the result codes of its decisions, and opens its
// submenus beside itself.
#include "battle/camp_io/io.h"
#include "camp/node/node.h"
#include "camp/node/switch_listener.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace any {
class CAny;
}
namespace menu2 {
class CMenu2Item;
template <class C, class R> struct GridT;
using cell_t = GridT<int, int>;
} // namespace menu2
namespace halvex::draw {
class node_t;
}
namespace halvex::inputter {
struct state_t;
}
namespace halvex::widget::menu {
class menu_t;
}

namespace halvex::camp {

using widget_ptr = std::shared_ptr<widget::menu::menu_t>;
using description_list_t = std::vector<std::shared_ptr<draw::node_t>>;

// A coordinate of this value is unset (the widget places itself).
constexpr std::int32_t unset_coordinate = std::numeric_limits<std::int32_t>::min();
struct position_t {
    std::int32_t x = unset_coordinate;
    std::int32_t y = unset_coordinate;
    bool operator==(const position_t&) const = default;
};

// Scroll value and cursor index of a widget, kept across a rebuild.
struct layout_pair_t {
    float scroll = std::numeric_limits<float>::quiet_NaN();
    std::int32_t cursor = -1;
};
// (NaN, -1) without a widget; the cursor is unset_coordinate when the widget has no rows.
layout_pair_t widget_layout_value(const widget::menu::menu_t* widget);
class menu_node_t;
// The node's stored layout pair with its placeholders read from its widget now: a NaN scroll
// is the widget's scroll (its grid brought up to date first), a cursor of unset_coordinate
// the widget's cursor row, and a negative cursor n row count − n (so −1 is one past the
// count). (NaN, -1) without a node.
layout_pair_t widget_layout_value(const menu_node_t* node);

// What a menu's per-frame step learns: whether the window is active, whether the camp is the
// top process, and whether this menu may take input now.
struct tick_state_t {
    double elapsed = 0.0;
    std::uint8_t active = 0;
    std::uint8_t top = 0;
    std::uint8_t input = 0;
    std::uint8_t focus = 0;
    double input_time = 0.0;
};

class menu_node_t : public node_t, public on_switch_player_t, public suicider::has_on_suicide {
public:
    using result_id = io_t::result_id;
    using fill_t = std::function<void(widget::menu::menu_t& widget, layout_pair_t& layout)>;

    static constexpr std::int32_t no_cursor = unset_coordinate;
    static constexpr std::int32_t widget_draw_key = 0x7FFFFF81;

    menu_node_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path);
    ~menu_node_t() override;

    // ---- operations ----
    // Registers the widget for drawing and input, then as a node.
    void activate(bool first) override;
    // Keeps the widget's cursor and scroll, then builds anew.
    virtual void refresh_layout();
    // Describes the focused row again.
    virtual void refresh_focus();
    virtual float layout_hook(float a, float b, float c) { return a + b + c; }
    virtual void build() = 0;
    // 0 keeps the widget's own mapping of the input id; -1 swallows it.
    virtual std::int32_t filter_input(std::int32_t id, bool b, bool c);
    // The switch-player command.
    virtual void tick(const tick_state_t& state);
    virtual void on_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny& value, bool flag) = 0;
    // Plays "se002" and closes the node.
    virtual void on_cancel(inputter::state_t& state);
    virtual void on_focus(menu2::CMenu2Item* row, description_list_t& list);
    virtual void on_widget_made(const widget_ptr& widget);

    void refresh_after_switch() override { refresh_focus(); }
    void on_suicide(bool forced) override;

    // ---- results and closing ----
    // False (and nothing done) for a code outside 0..6; else the code's effect, and the
    // state's input is taken.
    bool apply_result(std::int32_t code, inputter::state_t& state);
    // Closes the menus above the command menu's child (which stays open).
    void close_to_command_child();
    // Closes every menu above the command menu.
    void close_to_command();
    // Closes this node and every node of its path, the command menu included.
    void close_all();

    // ---- submenus ----
    // Opens the child `create` makes. A child with a widget takes the decide, and this node
    // keeps its cursor and scroll to rebuild with them once it shows again (true); otherwise
    // nothing is kept (false). The node tree holds the child, not the caller.
    bool open_submenu(inputter::state_t& state, const std::function<std::shared_ptr<menu_node_t>()>& create);

    // ---- placement ----
    // Where a submenu opens: right of the nearest widget of the path, at y 133.
    position_t default_position();
    // Where a submenu for the focused row opens.
    position_t row_position(float dx, float drow);

    // ---- the widget ----
    widget_ptr add_widget(int size, position_t position, int rows, float width, int flag, const fill_t& fill);
    widget_ptr add_default_widget(const fill_t& fill) { return add_widget(25, {}, -1, -1.0f, 0, fill); }
    // Appends `part` to the list, and with `backdrop` the balloon viewer's backdrop as well.
    void push_description_widgets(description_list_t& list, const std::shared_ptr<draw::node_t>& part, bool backdrop);
    void release_description_widgets();

    // The widget's events, as the installed callbacks hand them on.
    void widget_shown(bool shown);
    void widget_frame(double elapsed);
    std::int32_t widget_filter(std::int32_t id, bool b, bool c, bool repeat);
    void widget_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny* value, bool flag);
    void widget_cancel(inputter::state_t& state);
    void widget_cursor_moved(const menu2::cell_t& cell);

    std::uint8_t unregistered = 1;
    widget_ptr widget;
    float saved_scroll = std::numeric_limits<float>::quiet_NaN();
    std::int32_t saved_cursor = no_cursor;
    // Where the widget is read from when a submenu opens or the menu rebuilds; placeholders
    // by default, so the widget's own scroll and cursor row.
    layout_pair_t layout{std::numeric_limits<float>::quiet_NaN(), unset_coordinate};
    description_list_t description_widgets;

private:
    void install_callbacks();
    std::shared_ptr<menu_node_t> menu_self() const;
};

// The menus that have a widget, in the order they got it (weak).
std::vector<std::weak_ptr<menu_node_t>>& menu_nodes_with_widget();
// The widget of the first live menu node of the path, walked from the node outwards.
widget_ptr find_top_menu_node(const node_t& node);
// The last live menu with a widget describes its focused row again.
void refocus_top_menu();
// Whether the camp menus may take input this frame (the process, the window, the lock).
tick_state_t make_tick_state(double elapsed, const widget::menu::menu_t* widget);

} // namespace halvex::camp
