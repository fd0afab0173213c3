#include "camp/refine/refine.h"

#include "app/settings.h"
#include "base/log.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/item_selection.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/facility/facilities.h"
#include "camp/facility/viewers.h"
#include "camp/flash/solid_flash.h"
#include "camp/itemlike/holding.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/trade/trade_menu.h"
#include "camp/util/pre_shared_creator.h"
#include "camp/viewer/status_viewer.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"

#include <limits>

namespace halvex::camp {

namespace {

constexpr std::int32_t plus_level_cap_id = 10;
constexpr std::int32_t default_plus_level_cap = 99;
// The quantity menus open beside the row below the cursor.
constexpr float beside_dx = 0.0f, beside_drow = 1.0f;

std::string refine_text_of(std::int32_t id)
{
    return std::string(battle::bt_text_get(0, id).c_str());
}

std::shared_ptr<money_viewer_t> money_viewer_of(system_t* system)
{
    return system ? system->money_viewer : nullptr;
}

// The price previewed on the money viewer while the list holds the token.
void push_price(description_list_t& list, system_t* system, std::int32_t delta)
{
    if (const auto viewer = money_viewer_of(system))
        if (auto token = hold_token({viewer->make_change(delta)})) list.push_back(std::move(token));
}

} // namespace

std::vector<std::int32_t> refine_cost_table()
{
    const std::int32_t cap = bt_config_get_int(plus_level_cap_id, default_plus_level_cap);
    if (cap < 0) return {};
    std::vector<std::int32_t> table(std::size_t(cap) + 1, 0);
    for (std::int32_t i = 1; i <= cap; ++i)
        table[std::size_t(i)] = data::level_price(i);
    return table;
}

bool build_refine_options(refine_options_t& options, const data::item_t& entry, std::int64_t money, bool all_levels,
                          const std::vector<std::int32_t>& table)
{
    options.clear();
    if (!entry.info) return false;
    const std::int64_t size = std::int64_t(table.size());
    const std::int64_t current = entry.is_equipment() ? entry.level() : 0;
    if (table.empty() || current + 1 >= size) return false;

    std::int64_t sum = 0;
    std::int32_t key = 1;
    const auto offer = [&](std::int64_t cost) {
        sum += cost;
        if (!all_levels && sum > money) return false;
        // The map keeps 32-bit costs: a sum past them is not offered rather than wrapped.
        if (sum > std::numeric_limits<std::int32_t>::max()) return false;
        options[key++] = std::int32_t(-sum);
        return true;
    };
    if (entry.is_equipment() && current < 0) {
        // Each step up to +0 costs what +1 costs.
        const std::int64_t step = table[0] == 0 && size > 1 ? table[1] : table[0];
        for (std::int64_t p = current; p < 0; ++p)
            if (!offer(step)) return true;
    }
    for (std::int64_t i = std::max<std::int64_t>(current + 1, 1); i < size; ++i)
        if (!offer(table[std::size_t(i)])) return true;
    return true;
}

bool build_refine_options(refine_options_t& options, const data::item_t& entry, std::int64_t money, bool all_levels)
{
    return build_refine_options(options, entry, money, all_levels, refine_cost_table());
}

// ---- the list row ----

refine_menu_t::data_t::data_t(const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index,
                              cursor_memory_t* cursor, io_t* io, system_t* system)
    : belongings_item_data_t(0, item, std::move(holding), index), cursor(cursor), io(io), system(system)
{
}

bool refine_menu_t::data_t::can_rise() const
{
    return io && io->can_change_level(held_inventory(*this), index, 1);
}

std::uint32_t refine_menu_t::data_t::colour(bool enabled) const
{
    return enabled && can_rise() && item.type() == weapon_type ? row_colour::normal : 0xFF808080u;
}

void refine_menu_t::data_t::describe(description_list_t& list, bool flag) const
{
    if (item.type() != weapon_type) {
        item_data_t::describe(list, flag);
        return;
    }
    refine_options_t first;
    build_refine_options(first, item, 0, true);
    if (!first.empty()) push_price(list, system, first.begin()->second);
    item_data_t::describe(list, flag);
    // The weapon one level up on the status panel, newer than the row's own preview.
    if (!first.empty()) {
        data::item_t raised = item;
        raised.value = std::uint32_t(item.level() + 1);
        if (auto previews = preview_equipment(system, raised, true))
            if (auto token = hold_token({std::move(previews)})) list.push_back(std::move(token));
    }
}

std::int32_t refine_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& row, const inputter::state_t&,
                                          bool) const
{
    std::shared_ptr<refine_menu_t> made;
    try {
        made = make_pre_shared_object<refine_menu_t>(menu.system, menu.path, *this);
    } catch (const std::exception& e) {
        log_printf("camp: refine menu not opened: %s\n", e.what());
    }
    if (!made || !made->widget) {
        play_sound("se003");
        return io_t::refused;
    }
    const layout_pair_t pair = widget_layout_value(&menu);
    menu.saved_scroll = pair.scroll;
    menu.saved_cursor = pair.cursor;
    if (cursor) remember_cursor(*cursor, item);
    row.SetHighlightColor();
    play_sound(has_rows() ? "se001" : "se003");
    return io_t::handled;
}

// ---- the list plugin ----

refine_menu_t::plugin_t::plugin_t(io_t* io) : packed_itemlike_plugin_t(io, &data::bag_items()) {}

void refine_menu_t::plugin_t::adjust_position(position_t& position)
{
    position = item_list_position(width());
}

void refine_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t& menu)
{
    system_ = menu.system;
    add_packed_rows(widget, menu);
}

std::unique_ptr<itemlike_data_t> refine_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    return std::make_unique<data_t>(entry, hold_inventory(inventory), index, &cursor, io, system_);
}

void refine_menu_t::plugin_t::after_fill(widget::menu::menu_t& widget, layout_pair_t& layout)
{
    restore_remembered_cursor(widget, layout, cursor, [](const itemlike_data_t& row) -> const data::item_t* {
        const auto* data = dynamic_cast<const data_t*>(&row);
        return data ? held_entry(*data) : nullptr;
    });
}

// ---- the refine menu ----

std::weak_ptr<refine_menu_t>& refine_menu_t::last_built()
{
    static std::weak_ptr<refine_menu_t> menu;
    return menu;
}

bool& refine_menu_t::has_rows()
{
    static bool rows = false;
    return rows;
}

refine_menu_t::refine_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                             const data_t& row)
    : itemlike_submenu_t(self, system, path, row), default_at(row_position(beside_dx, beside_drow)),
      source(dynamic_cast<const data_t*>(this->row.get()))
{
    build();
}

std::int64_t refine_menu_t::money() const
{
    const auto viewer = money_viewer_of(system);
    return viewer ? viewer->current_amount() : 0;
}

void refine_menu_t::build()
{
    has_rows() = false;
    last_built() = std::static_pointer_cast<refine_menu_t>(self());
    options.clear();
    const std::int64_t amount = money();
    const data::item_t* entry = source ? held_entry(*source) : nullptr;
    if (!entry || !entry->info)
        message = refine_text::gone;
    else if (entry->type() != weapon_type)
        message = refine_text::weapons_only;
    else if (!build_refine_options(options, *entry, amount, false))
        message = refine_text::at_top;
    else if (options.empty())
        message = refine_text::no_money;
    else
        message = 0;
    const position_t at = message == 0 ? default_at : position_t{};
    add_widget(20, at, -1, -1.0f, 0, [this](widget::menu::menu_t& widget, layout_pair_t&) { fill(widget); });
}

void refine_menu_t::fill(widget::menu::menu_t& widget)
{
    if (message != 0) {
        if (message == refine_text::no_money)
            if (const data::item_t* entry = source ? held_entry(*source) : nullptr)
                build_refine_options(options, *entry, money(), true);
        widget.add_text_row(refine_text_of(message), any::CAny(), row_colour::normal, row_flag::message);
        return;
    }
    const std::string format = refine_text_of(refine_text::row);
    for (const auto& [key, cost] : options) {
        const battle::format_arg_t args[] = {{false, {}, key}};
        widget.add_text_row(battle::format_floor_text(format, args), any::CAny(key), row_colour::normal, 0);
    }
    widget.add_text_row(refine_text_of(itemlike_row::cancel), any::CAny(true), row_colour::normal, 0);
    has_rows() = true;
}

void refine_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    if (value.tag() == any::CAny::tag_bool) {
        if (!value.bool_value()) return;
        play_sound("se002");
        apply_result(io_t::close, state);
        return;
    }
    const bool integer = value.tag() == any::CAny::tag_int64 || value.tag() == any::CAny::tag_uint64;
    if (integer && value.int64_value() >= 1) {
        decide_levels(std::int32_t(value.int64_value()), state);
        return;
    }
    apply_result(io_t::close, state);
}

void refine_menu_t::decide_levels(std::int32_t n, inputter::state_t& state)
{
    const auto viewer = money_viewer_of(system);
    if (!viewer || !io || !source) {
        play_sound("se003");
        return;
    }
    data::inventory_t* inventory = held_inventory(*source);
    const data::item_t before = held_entry(*source) ? *held_entry(*source) : data::item_t{};
    const counted_result_t change = io->change_level(inventory, source->index, n);
    // Only the levels actually gained are paid for: a refused or shortened raise costs what it
    // reached, not what was asked.
    const bool raised = change.result != io_t::refused && change.count > 0;
    if (raised) {
        refine_options_t reached;
        build_refine_options(reached, before, 0, true);
        const auto cost = reached.find(change.count);
        if (cost != reached.end()) {
            viewer->set_amount(viewer->current_amount() + cost->second);
        } else {
            log_printf("camp: refine reached %d levels past the cost table; nothing charged\n", change.count);
        }
        if (auto* refinery = dynamic_cast<refinery_t*>(facility)) refinery->refined = 1;
    }
    if (!raised) {
        play_sound("se003");
    } else {
        if (system) make_solid_flash(*system);
        play_sound("ef014");
        play_sound("ef228");
    }
    apply_result(change.result, state);
}

void refine_menu_t::on_focus(menu2::CMenu2Item* row, description_list_t& list)
{
    const any::CAny* value = row && widget ? widget->user_data_of(row) : nullptr;
    if (!value) return;
    if (value->tag() == any::CAny::tag_bool) {
        if (value->bool_value()) push_price(list, system, 0);
        return;
    }
    const bool integer = value->tag() == any::CAny::tag_int64 || value->tag() == any::CAny::tag_uint64;
    if (!integer || value->int64_value() < 0 || !source) return;
    const auto found = options.find(std::int32_t(value->int64_value()));
    if (found == options.end()) {
        source->describe(list, true);
        return;
    }
    push_price(list, system, found->second);
}

std::int32_t refine_menu_t::filter_input(std::int32_t id, bool b, bool c)
{
    return trade_filter_input(*this, id, b, c);
}

} // namespace halvex::camp
