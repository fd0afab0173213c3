#include "camp/trade/buy_menu.h"

#include "app/settings.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/item_selection.h"
#include "battle/text/bt_text.h"
#include "camp/facility/facilities.h"
#include "camp/facility/viewers.h"
#include "camp/node/sound.h"
#include "camp/organise/organiser.h"
#include "camp/system/system.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace halvex::camp {

namespace {

constexpr int money_cap_config = 9;
constexpr std::int32_t default_money_cap = 99999999;
constexpr int selling_text_size = 25;

const buy_menu_t::data_t& as_bag_row(const trade_menu_t::data_t* row)
{
    const auto* bag_row = dynamic_cast<const buy_menu_t::data_t*>(row);
    if (!bag_row || !bag_row->inventory) throw std::invalid_argument("a selling menu needs a bag row");
    return *bag_row;
}

// The next entry of the item after one was sold out: the first at or after `index`, else the
// last before it; the size of the bag when there is none.
std::size_t next_of_item(const data::inventory_t& bag, std::size_t index, std::int32_t id)
{
    for (std::size_t i = index; i < bag.items.size(); ++i)
        if (bag.items[i].id == id) return i;
    for (std::size_t i = std::min(index, bag.items.size()); i-- > 0;)
        if (bag.items[i].id == id) return i;
    return bag.items.size();
}

} // namespace

std::int64_t money_cap()
{
    return bt_config_get_int(money_cap_config, default_money_cap);
}

std::int64_t sellable_count(const data::inventory_t& bag, std::size_t index)
{
    if (index >= bag.items.size()) return 0;
    const data::item_t& entry = bag.items[index];
    if (entry.is_equipment()) return 1;
    std::int64_t total = 0;
    for (const data::item_t& other : bag.items)
        if (other.id == entry.id) total += other.stack_count();
    return total;
}

// ---- rows ----

hvdl_string_t buy_menu_t::data_t::sub_text() const
{
    char text[64];
    if (item.is_equipment())
        std::snprintf(text, sizeof text, "%6d", int(price));
    else
        std::snprintf(text, sizeof text, "x%d %6d", int(item.count), int(price));
    return hvdl_string_t(text);
}

std::int32_t buy_menu_t::data_t::query(itemlike_menu_t& menu, menu2::CMenu2Item& item, const inputter::state_t&,
                                       bool) const
{
    const std::int32_t r = open_quantity_menu<buy_menu_t>(menu, item, *this);
    if (r == io_t::handled && cursor) remember_cursor(*cursor, this->item);
    return r;
}

// ---- the list ----

buy_menu_t::plugin_t::plugin_t(menu_node_t& owner)
    : packed_itemlike_plugin_t(owner.io, &data::bag_items()), system(owner.system)
{
}

hvdl_string_t buy_menu_t::plugin_t::sub_caption()
{
    return battle::bt_text_get(0, trade_text::buys_sub_caption);
}

std::vector<std::int32_t> buy_menu_t::plugin_t::sort_modes()
{
    std::vector<std::int32_t> modes = packed_itemlike_plugin_t::sort_modes();
    modes.insert(modes.begin() + 1, {sort_price_down, sort_price_up});
    return modes;
}

std::unique_ptr<itemlike_data_t> buy_menu_t::plugin_t::make_row(const data::item_t& entry, std::int32_t index)
{
    const std::int32_t price = entry.info ? data::item_buy_price(entry.info, &entry) : 0;
    return std::make_unique<data_t>(system, entry, price, inventory, index, &cursor);
}

void buy_menu_t::plugin_t::after_fill(widget::menu::menu_t& widget, layout_pair_t& layout)
{
    restore_remembered_cursor(widget, layout, cursor, [](const itemlike_data_t& row) -> const data::item_t* {
        const auto* bag_row = dynamic_cast<const data_t*>(&row);
        if (!bag_row || !bag_row->inventory || bag_row->index < 0 ||
            std::size_t(bag_row->index) >= bag_row->inventory->items.size())
            return nullptr;
        return &bag_row->inventory->items[std::size_t(bag_row->index)];
    });
}

std::unique_ptr<itemlike_plugin_t> make_buy_plugin(menu_node_t& owner)
{
    return std::make_unique<buy_menu_t::plugin_t>(owner);
}

// ---- the quantity menu ----

buy_menu_t::buy_menu_t(const std::shared_ptr<node_t>& self, system_t* system, const path_t& path,
                       const itemlike_data_t& row)
    : trade_menu_t(self, system, path, row, 3)
{
    as_bag_row(trade_row);
    build();
}

void buy_menu_t::build()
{
    quantity_state().has_rows = false;
    quantity_state().last = std::static_pointer_cast<menu_node_t>(self());
    const std::int64_t purse = money();
    const data_t& row = bag_row();
    const auto index = std::size_t(std::max(row.index, 0));
    const std::int64_t available = row.index < 0 ? 0 : sellable_count(*row.inventory, index);

    message = 0;
    count = 0;
    single_text = 0;
    if (available < 1 || row.price <= 0) {
        message = trade_text::none_left;
    } else {
        const std::int64_t n = std::min((money_cap() - purse) / row.price, available);
        if (n < 1)
            message = trade_text::money_cap;
        else
            count = std::int32_t(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
        if (n == 1 && row.inventory->items[index].is_equipment()) single_text = trade_text::sell_the_piece;
    }
    add_quantity_widget(selling_text_size, message, count, trade_text::sell_rows, single_text);
}

bool buy_menu_t::sell(std::int64_t n)
{
    const data_t& row = bag_row();
    data::inventory_t& bag = *row.inventory;
    money_viewer_t& viewer = *money_viewer();
    if (row.index < 0 || std::size_t(row.index) >= bag.items.size()) return false;
    const std::int64_t cap = money_cap();
    const std::int64_t price = row.price;
    const std::int64_t before = viewer.current_amount();
    std::int64_t purse = before;
    std::int64_t remaining = n;
    const std::int32_t id = bag.items[std::size_t(row.index)].id;
    const bool piece = bag.items[std::size_t(row.index)].is_equipment();
    std::size_t index = std::size_t(row.index);
    for (;;) {
        // Never past the cap: only what still fits under it is taken.
        const std::int64_t take = std::min(remaining, (cap - purse) / price);
        if (take < 1 || !io->can_erase(&bag, std::int32_t(index))) break;
        const std::size_t entries = bag.items.size();
        const std::int32_t k = io->erase_items(&bag, std::int32_t(index), std::int32_t(take)).count;
        if (k == 0) break;
        remaining -= k;
        purse += k * price;
        if (remaining < 1 || bag.items.size() == entries || piece) break;
        index = next_of_item(bag, index, id);
        if (index >= bag.items.size()) break;
    }
    if (purse == before) return false;
    viewer.set_amount(purse);
    return true;
}

void buy_menu_t::on_decide(inputter::state_t& state, menu2::CMenu2Item*, const any::CAny& value, bool)
{
    if (decided_without_quantity(value, state)) return;
    if (bag_row().price <= 0 || !money_viewer() || !io) {
        play_sound("se003");
        return;
    }
    if (!sell(value.int64_value())) {
        play_sound("se003");
        return;
    }
    if (shop_t* shop = camp_shop(*this)) shop->sold = 1;
    play_sound("se087");
    apply_result(io_t::close, state);
}

} // namespace halvex::camp
