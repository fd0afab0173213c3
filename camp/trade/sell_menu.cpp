#include "camp/trade/sell_menu.h"

#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "battle/text/text_format.h"
#include "camp/command/command_menu.h"
#include "camp/facility/facilities.h"
#include "camp/facility/viewers.h"
#include "camp/node/sound.h"
#include "camp/system/system.h"
#include "camp/viewer/money_viewer.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>

namespace halvex::camp {

namespace {

constexpr std::int32_t one_time_sub_kind = 5, expansion_sub_kind = 7;
// The storage expansions bought are bits 12 to 30 of signed variable 17.
constexpr std::uint32_t expansion_bits = 0x7FFFF000u, first_expansion_bit = 12, last_expansion_bit = 30;
constexpr int buying_text_size = 20;

std::uint32_t purchase_flags()
{
    return std::uint32_t(data::signed_variable_at(data::signed_index::storage_expansion));
}

std::uint32_t mask_of(const info::unitinf_t* info)
{
    return info ? std::uint32_t(info->unlock_bits()) : 0u;
}

bool stacking_type(std::int32_t type)
{
    return type == 6 || type == 10 || type == 11;
}

std::int32_t exchange_price(const info::unitinf_t& info)
{
    // The signed top 11 bits of the value word.
    return info.value_field() >> 21;
}

hvdl_string_t caption_text(std::int32_t id)
{
    const std::string name = battle::bt_text_get(0, id).c_str();
    const data::inventory_t& bag = data::bag_items();
    char text[256];
    std::snprintf(text, sizeof text, "%s %u/%u", name.c_str(), unsigned(bag.items.size()), unsigned(bag.limit));
    return hvdl_string_t(text);
}

} // namespace

bool is_flag_item(const info::unitinf_t* info)
{
    if (!info || !stacking_type(info->type())) return false;
    return info->sub_kind() == one_time_sub_kind || info->sub_kind() == expansion_sub_kind;
}

std::int64_t bag_room_for(const data::inventory_t& bag, const data::item_t& item)
{
    if (is_flag_item(item.info)) return (purchase_flags() & mask_of(item.info)) == 0 ? 1 : 0;
    // The limit compares unsigned: -1 is a bag without one.
    const auto limit = std::uint32_t(bag.limit);
    const auto used = std::uint32_t(bag.items.size());
    std::int64_t free = limit > used ? std::int64_t(limit - used) : 0;
    if (item.info && stacking_type(item.info->type())) {
        const std::int64_t stack = data::item_stack_limit(item.info);
        free *= stack;
        for (const data::item_t& entry : bag.items)
            if (entry.id == item.id && entry.stack_count() < stack) free += stack - entry.stack_count();
    }
    return free;
}

// ---- rows ----

std::int32_t sell_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t&,
                                        bool) const
{
    return open_quantity_menu<sell_menu_t>(menu, item, *this);
}

namespace {

std::int32_t held_number(const data::item_t& item, const std::map<std::int32_t, std::int32_t>& held_counts)
{
    if (is_flag_item(item.info)) {
        if (item.info->sub_kind() == expansion_sub_kind) return std::popcount(purchase_flags() & expansion_bits);
        return (purchase_flags() & mask_of(item.info)) != 0 ? 1 : 0;
    }
    const auto it = held_counts.find(item.id);
    return it == held_counts.end() ? 0 : it->second;
}

} // namespace

sell_menu_t::data_ex::data_ex(system_t* system, const data::item_t& item, std::int32_t price,
                              const std::map<std::int32_t, std::int32_t>& held_counts)
    : data_t(system, item, price), held(held_number(item, held_counts))
{
}

hvdl_string_t sell_menu_t::data_ex::sub_text() const
{
    char text[64];
    std::snprintf(text, sizeof text, "    %u %6d", unsigned(held), int(std::abs(std::int64_t(price))));
    return hvdl_string_t(text);
}

// ---- the list ----

sell_menu_t::plugin_t::plugin_t(menu_node_t& owner, std::int32_t kind)
    : system(owner.system), facility(owner.facility), kind(kind)
{
    io = owner.io;
    if (const shop_t* shop = camp_shop(owner)) this->kind = shop->kind;
}

hvdl_string_t sell_menu_t::plugin_t::caption()
{
    return caption_text(kind == 0 ? trade_text::sells_caption : trade_text::exchange_caption);
}

hvdl_string_t sell_menu_t::plugin_t::sub_caption()
{
    return battle::bt_text_get(0, kind == 0 ? trade_text::sells_sub_caption : trade_text::exchange_sub_caption);
}

void sell_menu_t::plugin_t::add_rows(widget::menu::menu_t& widget, itemlike_menu_t&)
{
    auto* shop = dynamic_cast<shop_t*>(facility);
    if (!shop) return;
    std::map<std::int32_t, std::int32_t> held;
    for (const data::item_t& entry : data::bag_items().items)
        held[entry.id] += entry.stack_count();

    const std::int32_t level = kind == 0 ? data::expansion_level() : -1;
    if (kind == 0 && shop->expansion) {
        const std::uint32_t bit = first_expansion_bit + std::uint32_t(level);
        shop->expansion->set(36, level < 0 || bit > last_expansion_bit ? 0 : std::int32_t(1u << bit));
    }
    for (const info::unitinf_t* info : shop->stock) {
        if (!info) continue;
        std::int32_t price;
        if (kind == 0) {
            // Past the table (-1) reads as the largest level: never below the cap.
            if (info->type() == 11 && info->sub_kind() == expansion_sub_kind &&
                !(std::uint32_t(level) < shop->expansion_cap))
                continue;
            price = -data::item_base_value(info, nullptr);
        } else {
            price = -exchange_price(*info);
        }
        itemlike_menu_t::make_menu_item(widget,
                                        std::make_unique<data_ex>(system, data::item_t::make(info, 2), price, held));
    }
}

std::unique_ptr<itemlike_plugin_t> make_sell_plugin(menu_node_t& owner, std::int32_t kind)
{
    return std::make_unique<sell_menu_t::plugin_t>(owner, kind);
}

// ---- the quantity menu ----

sell_menu_t::sell_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                         const itemlike_data_t& row)
    : trade_menu_t(self, system, path, row, 1)
{
    build();
}

void sell_menu_t::build()
{
    quantity_state().has_rows = false;
    quantity_state().last = std::static_pointer_cast<menu_node_t>(self());
    const std::int64_t purse = money();
    const money_viewer_t* viewer = money_viewer();
    const bool exchange = viewer && (viewer->kind == currency::exchange || viewer->kind == currency::youkon);
    const std::int32_t format = exchange ? trade_text::exchange_rows : trade_text::buy_rows;
    const std::int32_t short_of = exchange ? trade_text::no_currency : trade_text::no_money;

    message = 0;
    count = 0;
    const std::int64_t room = bag_room_for(data::bag_items(), trade_row->item);
    if (room < 1) {
        message = trade_text::no_room;
    } else if (trade_row->price < 0) {
        const std::int64_t n = std::min(purse / -std::int64_t(trade_row->price), room);
        if (n <= 0)
            message = short_of;
        else
            count = std::int32_t(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
    } else {
        // Never enabled; offered as one so that the decide refuses it.
        count = 1;
    }
    add_quantity_widget(buying_text_size, message, count, format, 0);
}

void sell_menu_t::buy_flag_item(std::int64_t& money)
{
    const std::uint32_t flags = purchase_flags() | mask_of(trade_row->item.info);
    data::set_signed_variable(data::signed_index::storage_expansion, std::int32_t(flags));
    money -= -std::int64_t(trade_row->price);
    if (trade_row->item.info->sub_kind() != expansion_sub_kind || !system) return;
    data::storage_limit_for_flags(flags);
    const battle::format_arg_t capacity{false, {}, data::storage_items().limit};
    command_boxes_in_use().notice(
        *system, battle::format_floor_text(battle::bt_text_get(0, trade_text::storage_raised).c_str(), {&capacity, 1}),
        {});
}

void sell_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    if (decided_without_quantity(value, state)) return;
    money_viewer_t* viewer = money_viewer();
    // A row that is not for sale (no price to pay) is refused like a purse without a viewer.
    if (!viewer || trade_row->price >= 0 || !io) {
        play_sound("se003");
        return;
    }
    const std::int64_t n = value.int64_value();
    const std::int64_t price = -std::int64_t(trade_row->price);
    const std::int64_t before = viewer->current_amount();
    std::int64_t purse = before;
    std::int32_t r = io_t::refused;
    for (std::int64_t bought = 0; bought < n && purse >= price;) {
        if (is_flag_item(trade_row->item.info)) {
            // One of these per decide.
            if ((purchase_flags() & mask_of(trade_row->item.info)) != 0) break;
            buy_flag_item(purse);
            r = io_t::close;
            break;
        }
        if (!io->can_add_to_bag(&trade_row->item)) break;
        const std::int32_t added = io->add_to_bag(&trade_row->item);
        r = std::max(r, added);
        if (added == io_t::refused) break;
        purse -= price;
        ++bought;
    }
    if (purse != before) {
        viewer->set_amount(purse);
        if (shop_t* shop = camp_shop(*this)) shop->bought = 1;
    }
    play_sound(r != io_t::refused ? "se087" : "se003");
    apply_result(r, state);
}

} // namespace halvex::camp
