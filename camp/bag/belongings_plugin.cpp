#include "camp/bag/belongings_plugin.h"

#include "battle/data/item_selection.h"

namespace halvex::camp {

data::inventory_t* inventory_row_t::inventory() const
{
    const auto* held = dynamic_cast<const inventory_holding_t*>(holding.get());
    return held ? held->inventory : nullptr;
}

data::item_t* inventory_row_t::entry() const
{
    data::inventory_t* items = inventory();
    if (!items || index < 0 || std::size_t(index) >= items->items.size()) return nullptr;
    return &items->items[std::size_t(index)];
}

belongings_plugin_t::belongings_plugin_t(io_t* game)
    : packed_itemlike_plugin_t(game, &data::bag_items()), holding(std::make_shared<inventory_holding_t>(inventory))
{
    if (io) io->auto_identify_bag();
}

} // namespace halvex::camp
