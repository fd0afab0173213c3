#include "camp/trade/trade_menu.h"

#include "base/log.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/facility/facilities.h"
#include "camp/facility/viewers.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/viewer/status_viewer.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/layer/input_event.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace halvex::camp {

namespace {

constexpr float trade_canvas_width = 1280.0f, trade_list_shift = 50.0f;
constexpr std::int32_t trade_list_top = 133;
// A long list of quantities scrolls rather than running off the canvas.
constexpr int quantity_rows_shown = 10;

std::string trade_text_of(std::int32_t id)
{
    return battle::bt_text_get(0, id).c_str();
}

const trade_menu_t::data_t& as_trade_row(const itemlike_data_t* row)
{
    const auto* trade = dynamic_cast<const trade_menu_t::data_t*>(row);
    if (!trade) throw std::invalid_argument("a quantity menu needs a trade row");
    return *trade;
}

} // namespace

position_t trade_list_position(float width)
{
    // The current rounding mode is to nearest, ties to even.
    return {std::int32_t(std::nearbyint((trade_canvas_width - width) / 2.0f - trade_list_shift)), trade_list_top};
}

std::int32_t trade_filter_input(menu_node_t& node, std::int32_t id, bool by_pointer, bool c)
{
    if (id == menu2::INPUT_LEFT) return menu2::INPUT_PAGE_DOWN;
    if (id == menu2::INPUT_RIGHT) return menu2::INPUT_PAGE_UP;
    return node.menu_node_t::filter_input(id, by_pointer, c);
}

void add_quantity_rows(widget::menu::menu_t& widget, std::int32_t count, std::int32_t format_id, std::int32_t single_id)
{
    if (count == 1 && single_id != 0) {
        widget.add_text_row(trade_text_of(single_id), any::CAny(1), row_colour::normal, 0);
    } else {
        const std::string format = trade_text_of(format_id);
        for (std::int32_t n = count; n >= 1; --n) {
            const battle::format_arg_t arg{false, {}, n};
            widget.add_text_row(battle::format_floor_text(format, {&arg, 1}), any::CAny(n), row_colour::normal, 0);
        }
    }
    widget.add_text_row(trade_text_of(itemlike_row::cancel), any::CAny(true), row_colour::normal, 0);
}

quantity_state_t& quantity_state()
{
    static quantity_state_t state;
    return state;
}

shop_t* camp_shop(const node_t& node)
{
    return dynamic_cast<shop_t*>(node.facility);
}

// ---- the trade row ----

void trade_menu_t::data_t::describe(description_list_t& list, bool flag) const
{
    if (price != 0 && system && system->money_viewer)
        if (auto token = hold_token({system->money_viewer->make_change(price)})) list.push_back(std::move(token));
    item_data_t::describe(list, flag);
}

void trade_menu_t::data_t::describe_quantity(description_list_t& list, std::int32_t quantity, int mode) const
{
    if (price != 0 && system && system->money_viewer) {
        const std::int64_t delta = std::int64_t(price) * quantity;
        const auto clamped = std::int32_t(std::clamp<std::int64_t>(delta, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
        if (auto token = hold_token({system->money_viewer->make_change(clamped)})) list.push_back(std::move(token));
    }
    item_data_t::describe(list, mode != 0);
}

// ---- the quantity menu ----

trade_menu_t::trade_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                           const itemlike_data_t& row, int describe_mode)
    : itemlike_submenu_t(self, system, path, row), trade_row(&as_trade_row(this->row.get())),
      default_at(row_position(0.0f, 1.0f)), describe_mode_(describe_mode)
{
}

money_viewer_t* trade_menu_t::money_viewer() const
{
    return system ? system->money_viewer.get() : nullptr;
}

std::int64_t trade_menu_t::money() const
{
    const money_viewer_t* viewer = money_viewer();
    return viewer ? viewer->current_amount() : 0;
}

bool trade_menu_t::decided_without_quantity(const any::CAny& value, inputter::state_t& state)
{
    if (value.tag() == any::CAny::tag_bool) {
        if (!value.bool_value()) return true;
        play_sound("se002");
        apply_result(io_t::close, state);
        return true;
    }
    if (value.tag() == any::CAny::tag_int64 && value.int64_value() > 0) return false;
    apply_result(io_t::close, state);
    return true;
}

void trade_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    const any::CAny* value = row && widget ? widget->user_data_of(row) : nullptr;
    if (value && value->tag() == any::CAny::tag_bool) {
        if (money_viewer_t* viewer = money_viewer())
            if (auto token = hold_token({viewer->make_change(0)})) list.push_back(std::move(token));
        if (value->bool_value() && system && system->balloon_viewer)
            list.push_back(system->balloon_viewer->show_ui_text(itemlike_row::cancel));
        return;
    }
    if (value && value->tag() == any::CAny::tag_int64 && money_viewer()) {
        trade_row->describe_quantity(list, std::max<std::int32_t>(std::int32_t(value->int64_value()), 1),
                                     describe_mode_);
        return;
    }
    if (auto previews = preview_equipment(system, trade_row->item))
        if (auto token = hold_token({std::move(previews)})) list.push_back(std::move(token));
}

void trade_menu_t::add_quantity_widget(int size, std::int32_t message, std::int32_t count, std::int32_t format_id,
                                       std::int32_t single_id)
{
    const position_t at = message != 0 ? position_t{} : default_at;
    // As tall as its rows (the quantities and the cancel row), so that a short menu does not
    // run down over the balloon below it; only a long one keeps a page and scrolls.
    const std::int32_t row_count = (count == 1 && single_id != 0 ? 1 : std::max<std::int32_t>(count, 0)) + 1;
    const int rows = message != 0 || row_count <= quantity_rows_shown ? -1 : quantity_rows_shown;
    add_widget(size, at, rows, -1.0f, 0,
               [message, count, format_id, single_id](widget::menu::menu_t& w, layout_pair_t&) {
                   if (message != 0) {
                       // The message alone: nothing to choose.
                       w.add_text_row(trade_text_of(message), any::CAny(), row_colour::normal, row_flag::message);
                       return;
                   }
                   add_quantity_rows(w, count, format_id, single_id);
                   quantity_state().has_rows = true;
               });
}

std::int32_t finish_quantity_open(itemlike_menu_t& list, menu2::CMenu2Item& item,
                                  const std::shared_ptr<menu_node_t>& menu)
{
    if (!menu || !menu->widget) {
        play_sound("se003");
        return io_t::refused;
    }
    // The list comes back to this row when the quantity menu closes.
    const layout_pair_t pair = widget_layout_value(&list);
    list.saved_scroll = pair.scroll;
    list.saved_cursor = pair.cursor;
    item.SetHighlightColor();
    play_sound(quantity_state().has_rows ? "se001" : "se003");
    return io_t::handled;
}

void log_quantity_failure(const char* what)
{
    log_printf("camp: quantity menu not opened: %s\n", what);
}

} // namespace halvex::camp
