#include "camp/viewer/money_viewer.h"

#include "base/log.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/item_selection.h"
#include "battle/text/bt_text.h"
#include "menu/widget/font_text.h"
#include "script/variables/script_variables.h"

#include <algorithm>
#include <limits>
#include <string>

namespace halvex::camp {

namespace {

constexpr std::uint32_t price_text_size = 20;
// Above the lists' right end, where the caption strip of the party menus shows the purse.
constexpr float price_x = 1240.0f, price_y = 96.0f;
// The labels of a price: a cost in money, or in the exchange currency or the youkon.
constexpr std::int32_t money_price_label = 162, other_label = 164;

std::int32_t clamped(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

std::int64_t exchange_items_in_bag()
{
    std::int64_t total = 0;
    for (const data::item_t& entry : data::bag_items().items)
        if (entry.id == currency::exchange_item) total += entry.stack_count();
    return total;
}

} // namespace

std::int64_t currency_amount(std::int32_t kind)
{
    switch (kind) {
    case currency::money: return data::signed_variable_at(data::signed_index::money);
    case currency::exchange: return exchange_items_in_bag();
    case currency::youkon: return std::int32_t(get_script_variable(currency::youkon_variable));
    default: return 0;
    }
}

bool write_currency_amount(std::int32_t kind, std::int64_t amount)
{
    switch (kind) {
    case currency::money: data::set_signed_variable(data::signed_index::money, clamped(amount)); return true;
    case currency::exchange: {
        const std::int64_t held = exchange_items_in_bag();
        const std::int64_t wanted = std::max<std::int64_t>(amount, 0);
        if (held > wanted) data::erase_items_by_id(currency::exchange_item, clamped(held - wanted));
        return true;
    }
    case currency::youkon: set_script_variable(currency::youkon_variable, std::uint32_t(clamped(amount))); return true;
    default: log_printf("camp: no currency of kind %d to write\n", int(kind)); return false;
    }
}

std::shared_ptr<draw::node_t> static_money_viewer_t::make_price_widget(std::int64_t amount)
{
    const std::string label = battle::bt_text_get(0, kind == currency::money ? money_price_label : other_label).c_str();
    const std::string number = std::to_string(amount);
    auto text = std::make_shared<widget::font_text_t>(price_text_size, D3DXVECTOR2{price_x, price_y}, 0xFFFFFFFFu);
    text->set_align(1, -1);
    text->set_edge_mode(widget::font_text_t::drop_shadow);
    text->set_text(basic_string_t<char>((label.empty() ? number : label + " " + number).c_str()));
    return text;
}

void dynamic_money_viewer_t::commit()
{
    if (!shown) return;
    write_currency_amount(kind, *shown);
    shown.reset();
}

} // namespace halvex::camp
