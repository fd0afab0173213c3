#include "camp/node/menu_node.h"

#include "app/core_process.h"
#include "app/main_window.h"
#include "app/process.h"
#include "app/settings.h"
#include "battle/keycfg/binding_queries.h"
#include "battle/keycfg/keycfg.h"
#include "battle/system/queries.h"
#include "camp/facility/viewers.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "core/inputter/node.h"
#include "graphics/input/di_application.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cmath>

namespace halvex::camp {

namespace {

constexpr float submenu_overlap = -7.0f;
constexpr std::int32_t submenu_top = 133;
constexpr const char* camp_menu_icon_image = "battle\\bt_icons16";
// The input ids of the two fixed buttons (the first is the switch-player button).
constexpr std::int32_t first_fixed_input = 9, second_fixed_input = 10;
// The next active player's switch as the camp asks it.
constexpr std::int32_t camp_switch_mode = 3;

bool fixed_button_held(BYTE b)
{
    return (b & 0x80) != 0;
}

float widget_coordinate(std::int32_t c)
{
    return c == unset_coordinate ? std::numeric_limits<float>::quiet_NaN() : float(c);
}

// Half to even; a widget whose width or place is still its own default (NaN) gives an unset
// coordinate rather than a wild one.
std::int32_t rounded_coordinate(double v)
{
    const double r = std::nearbyint(v);
    if (!(r > double(unset_coordinate)) || r > double(std::numeric_limits<std::int32_t>::max()))
        return unset_coordinate;
    return std::int32_t(r);
}

menu2::CMenu2Item* widget_row_at(widget::menu::menu_t& widget, int row)
{
    return widget.grid()->FindItemAt({0, row});
}

// The cursor the widget will show: a requested index not applied yet counts.
menu2::cell_t widget_cursor_cell(widget::menu::menu_t& widget)
{
    menu2::cell_t cell = widget.grid()->GetCursor();
    if (widget.current_index != widget::menu::menu_t::no_index && widget.current_index >= 0)
        cell.row = widget.current_index;
    return cell;
}

} // namespace

std::vector<std::weak_ptr<menu_node_t>>& menu_nodes_with_widget()
{
    static std::vector<std::weak_ptr<menu_node_t>> nodes;
    return nodes;
}

layout_pair_t widget_layout_value(const widget::menu::menu_t* widget)
{
    if (!widget) return {};
    auto& w = const_cast<widget::menu::menu_t&>(*widget);
    layout_pair_t pair;
    pair.scroll = w.scroll_y();
    if (w.item_count() == 0)
        pair.cursor = menu_node_t::no_cursor;
    else
        pair.cursor = widget_cursor_cell(w).row;
    return pair;
}

layout_pair_t widget_layout_value(const menu_node_t* node)
{
    if (!node) return {};
    const layout_pair_t present = widget_layout_value(node->widget.get());
    layout_pair_t pair = node->layout;
    if (pair.cursor == unset_coordinate)
        pair.cursor = present.cursor;
    else if (pair.cursor < 0)
        pair.cursor = (node->widget ? node->widget->item_count() : 0) - pair.cursor;
    if (std::isnan(pair.scroll)) pair.scroll = present.scroll;
    return pair;
}

widget_ptr find_top_menu_node(const node_t& node)
{
    for (auto it = node.path.rbegin(); it != node.path.rend(); ++it) {
        const auto entry = it->lock();
        if (const auto* menu = dynamic_cast<const menu_node_t*>(entry.get()); menu && menu->widget) return menu->widget;
    }
    return nullptr;
}

void refocus_top_menu()
{
    auto& nodes = menu_nodes_with_widget();
    while (!nodes.empty()) {
        if (const auto node = nodes.back().lock()) {
            node->refresh_focus();
            return;
        }
        nodes.pop_back();
    }
}

tick_state_t make_tick_state(double elapsed, const widget::menu::menu_t* widget)
{
    tick_state_t state;
    state.elapsed = elapsed;
    const auto* body = process::immediate::registered_body();
    state.active = app::window_active && app::main_window != nullptr;
    state.top = body && top_process() == body;
    const bool blocked =
        !body || !body->active || (!state.active && app::inactive_window_switch) || app::global_input_lock;
    if (!blocked) {
        state.input = 1;
        state.focus = state.top;
        state.input_time = elapsed;
    }
    // The toolkit's readiness: the grid takes input only while active.
    if (!widget || !widget->grid()->IsActive()) state.focus = 0;
    return state;
}

menu_node_t::menu_node_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& parent_path)
    : node_t(self, system, parent_path)
{
}

menu_node_t::~menu_node_t()
{
    release_description_widgets();
    if (widget) {
        // The widget may outlive the node in a draw pass: it must not call back.
        widget->on_decide = nullptr;
        widget->on_cancel = nullptr;
        widget->input_hook = nullptr;
        auto& grid = *widget->grid();
        grid.on_advance = nullptr;
        grid.on_cursor_moved = nullptr;
        grid.on_focus = nullptr;
    }
    widget.reset();
}

std::shared_ptr<menu_node_t> menu_node_t::menu_self() const
{
    return std::static_pointer_cast<menu_node_t>(self());
}

void menu_node_t::activate(bool first)
{
    if (widget && system) {
        system->draws.add(widget);
        system->inputters.add(widget);
    }
    node_t::activate(first);
}

void menu_node_t::refresh_layout()
{
    if (widget) {
        const layout_pair_t pair = widget_layout_value(this);
        saved_scroll = pair.scroll;
        saved_cursor = pair.cursor;
        if (pair.cursor == no_cursor) widget.reset();
    }
    build();
}

void menu_node_t::refresh_focus()
{
    if (widget) widget_cursor_moved(widget_cursor_cell(*widget));
}

std::int32_t menu_node_t::filter_input(std::int32_t id, bool, bool)
{
    const DIApplication& di = di_application();
    if (id == first_fixed_input && fixed_button_held(di.fixed_buttons[0])) return -1;
    if (id == second_fixed_input && fixed_button_held(di.fixed_buttons[1])) return -1;
    return 0;
}

void menu_node_t::tick(const tick_state_t& state)
{
    if (!can_switch_player() || !state.focus) return;
    auto* pair = data::key_config().pair_of(data::KEYCFG::switch_player_command);
    const bool key = pair && data::test_pair(*pair, {}, false).fired;
    const DIApplication& di = di_application();
    const bool button = fixed_button_held(di.fixed_buttons[0]) && !fixed_button_held(di.fixed_buttons_prev[0]);
    if (!key && !button) return;
    if (battle::next_active_player(camp_switch_mode).ok) play_sound("se001");
}

void menu_node_t::on_cancel(inputter::state_t& state)
{
    play_sound("se002");
    state.accepts_input = 0;
    kill();
}

void menu_node_t::on_focus(menu2::CMenu2Item*, description_list_t&) {}

void menu_node_t::on_widget_made(const widget_ptr&) {}

void menu_node_t::on_suicide(bool)
{
    release_description_widgets();
    widget.reset();
}

bool menu_node_t::apply_result(std::int32_t code, inputter::state_t& state)
{
    if (code < io_t::handled || code > io_t::close_all) return false;
    // The walks below may drop the last reference to this node.
    const auto keep = self();
    state.accepts_input = 0;
    switch (code) {
    case io_t::handled: break;
    case io_t::relayout: refresh_layout(); break;
    case io_t::close: kill(); break;
    case io_t::close_two: {
        kill();
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const auto entry = it->lock();
            if (entry && entry.get() != this && entry->attached()) {
                entry->kill();
                break;
            }
        }
        break;
    }
    case io_t::close_commands: close_to_command_child(); break;
    case io_t::close_commands_alt: close_to_command(); break;
    case io_t::close_all: close_all(); break;
    }
    return true;
}

namespace {

bool is_command_menu_node(const std::shared_ptr<node_t>& node)
{
    return dynamic_cast<const command_menu_mark_t*>(node.get()) != nullptr;
}

// Kills the path's entries from the innermost outwards up to the command menu; with
// `keep_child`, the entry just above a live command menu stays open.
void close_towards_command(node_t& node, bool keep_child)
{
    const auto keep = node.self();
    node.kill();
    auto& path = node.path;
    while (!path.empty()) {
        const auto entry = path.back().lock();
        path.pop_back();
        if (!entry || entry.get() == &node) continue;
        if (is_command_menu_node(entry)) break;
        if (keep_child && !path.empty() && is_command_menu_node(path.back().lock())) break;
        entry->kill();
    }
}

} // namespace

void menu_node_t::close_to_command_child()
{
    close_towards_command(*this, true);
}

void menu_node_t::close_to_command()
{
    close_towards_command(*this, false);
}

void menu_node_t::close_all()
{
    if (close_guard != 0) return;
    const auto keep = self();
    ++close_guard;
    kill();
    const path_t walk = path;
    for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
        const auto entry = it->lock();
        if (!entry || entry.get() == this) continue;
        if (auto* menu = dynamic_cast<menu_node_t*>(entry.get()))
            menu->close_all();
        else
            entry->kill();
    }
    --close_guard;
}

bool menu_node_t::open_submenu(inputter::state_t& state, const std::function<std::shared_ptr<menu_node_t>()>& create)
{
    const layout_pair_t pair = widget_layout_value(this);
    const std::shared_ptr<menu_node_t> child = create ? create() : nullptr;
    if (!child || !child->widget) return false;
    saved_scroll = pair.scroll;
    saved_cursor = pair.cursor;
    state.accepts_input = 0;
    return true;
}

position_t menu_node_t::default_position()
{
    const widget_ptr w = find_top_menu_node(*this);
    if (!w) return {};
    const float x = layout_hook(w->position().x, w->applied_width(), submenu_overlap);
    return {rounded_coordinate(x), submenu_top};
}

position_t menu_node_t::row_position(float dx, float drow)
{
    const widget_ptr w = find_top_menu_node(*this);
    if (!w) return {};
    const double x = double(w->position().x) + w->applied_width() + submenu_overlap + dx;
    w->grid()->Update();
    const double pitch = w->grid()->Geometry().cell.y;
    const double y = (double(w->cursor_row_in_view()) + drow) * pitch + w->position().y;
    return {rounded_coordinate(x), rounded_coordinate(y)};
}

widget_ptr menu_node_t::add_widget(int size, position_t position, int rows, float width, int flag, const fill_t& fill)
{
    if (unregistered) {
        unregistered = 0;
        if (system) system->switch_listeners.push_back(std::static_pointer_cast<on_switch_player_t>(menu_self()));
    }
    layout_pair_t layout{saved_scroll, saved_cursor};
    saved_scroll = std::numeric_limits<float>::quiet_NaN();
    saved_cursor = no_cursor;

    const D3DXVECTOR2 at{widget_coordinate(position.x), widget_coordinate(position.y)};
    // A given coordinate is the widget's left or top edge; an unset one centres it.
    const widget::menu::alignment align{std::isnan(at.x) ? 0 : -1, std::isnan(at.y) ? 0 : -1};
    const float w = width < 0 ? std::numeric_limits<float>::quiet_NaN() : width;
    release_description_widgets();
    widget = widget::menu::menu_t::create(0, size, flag != 0, at, w, rows, align);
    if (!widget) return nullptr;
    if (widget->key() != widget_draw_key) widget->set_key(widget_draw_key);
    widget->set_icon_image(camp_menu_icon_image);
    // The newest menu is in front: the widget root hands the keys to it.
    widget->attach();

    menu_nodes_with_widget().push_back(menu_self());
    install_callbacks();
    if (fill) fill(*widget, layout);
    if (layout.scroll >= 0.0f) {
        widget->pending_scroll = layout.scroll;
        widget->current_index = layout.cursor;
    }
    const bool first = !activated;
    activated = 1;
    activate(first);
    const widget_ptr made = widget;
    on_widget_made(made);
    if (widget) widget_cursor_moved(widget_cursor_cell(*widget));
    return made;
}

void menu_node_t::install_callbacks()
{
    const std::weak_ptr<menu_node_t> weak = menu_self();
    widget->on_cancel = [weak](inputter::state_t& state, menu2::CMenu2Item*, const any::CAny*, bool) {
        if (const auto node = weak.lock()) node->widget_cancel(state);
        return true;
    };
    widget->on_decide = [weak](inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny* value, bool flag) {
        if (const auto node = weak.lock()) node->widget_decide(state, row, value, flag);
        return true;
    };
    widget->input_hook = [weak](inputter::state_t&, menu2::CMenu2&, menu2::Input_ID& id, bool& repeat,
                                bool& by_pointer) {
        const auto node = weak.lock();
        if (!node) return false;
        if (const std::int32_t mapped = node->widget_filter(std::int32_t(id), by_pointer, false, repeat))
            id = menu2::Input_ID(mapped);
        return false;
    };
    menu2::CMenu2& grid = *widget->grid();
    grid.on_advance = [weak](menu2::CMenu2&, double seconds) {
        if (const auto node = weak.lock()) node->widget_frame(seconds);
    };
    grid.on_cursor_moved = [weak](menu2::CMenu2&, const menu2::cell_t& cell) {
        if (const auto node = weak.lock()) node->widget_cursor_moved(cell);
    };
    // The front widget of the root is the one shown to the player: a menu opened over this one
    // hides it, and closing that menu shows it again.
    grid.on_focus = [weak](menu2::CMenu2&, bool focused) {
        if (const auto node = weak.lock()) node->widget_shown(focused);
    };
}

void menu_node_t::push_description_widgets(description_list_t& list, const std::shared_ptr<draw::node_t>& part,
                                           bool backdrop)
{
    if (part) list.push_back(part);
    if (backdrop && system && system->balloon_viewer)
        if (auto back = system->balloon_viewer->make_backdrop(true)) list.push_back(std::move(back));
}

void menu_node_t::release_description_widgets()
{
    if (system)
        for (const auto& w : description_widgets)
            if (w) system->draws.remove(w.get());
    description_widgets.clear();
}

void menu_node_t::widget_shown(bool shown)
{
    if (!shown) {
        release_description_widgets();
        return;
    }
    menu_nodes_with_widget().push_back(menu_self());
    if (system && system->core::core_t::running && saved_cursor != no_cursor) build();
}

void menu_node_t::widget_frame(double elapsed)
{
    if (!widget) return;
    tick(make_tick_state(elapsed, widget.get()));
}

std::int32_t menu_node_t::widget_filter(std::int32_t id, bool b, bool c, bool repeat)
{
    if (repeat) return 0;
    return filter_input(id, b, c);
}

void menu_node_t::widget_decide(inputter::state_t& state, menu2::CMenu2Item* row, const any::CAny* value, bool flag)
{
    if (value)
        on_decide(state, row, *value, flag);
    else if (widget && widget->grid()->cancel_without_cell)
        on_cancel(state);
}

void menu_node_t::widget_cancel(inputter::state_t& state)
{
    on_cancel(state);
}

void menu_node_t::widget_cursor_moved(const menu2::cell_t& cell)
{
    if (widget) {
        menu2::CMenu2& grid = *widget->grid();
        const int last = int(grid.GetColumnCount()) - 1;
        // A two-column menu keeps its cursor on the value column; the jump reports the focus.
        if (last > 0 && cell.column != last) {
            grid.SetCursor(last, cell.row, true);
            return;
        }
    }
    release_description_widgets();
    menu2::CMenu2Item* row = widget ? widget_row_at(*widget, cell.row) : nullptr;
    on_focus(row, description_widgets);
    if (system)
        for (const auto& w : description_widgets)
            if (w) system->draws.add(w);
}

} // namespace halvex::camp
