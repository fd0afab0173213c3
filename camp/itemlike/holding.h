#pragma once
// The inventory an item-like row came from: the rows of the bag, refine and storage lists keep
// it beside the entry's index, so that their decide acts on the entry the row shows; and where
// the refine and storage lists open.
#include "battle/data/inventory.h"
#include "camp/itemlike/itemlike.h"

#include <cmath>
#include <memory>

namespace halvex::camp {

struct inventory_holding_t : item_data_t::holding_t {
    explicit inventory_holding_t(data::inventory_t* inventory) : inventory(inventory) {}
    data::inventory_t* inventory;
};

inline std::shared_ptr<item_data_t::holding_t> hold_inventory(data::inventory_t* inventory)
{
    return std::make_shared<inventory_holding_t>(inventory);
}

// The row's inventory, or null for a row that holds none.
inline data::inventory_t* held_inventory(const belongings_item_data_t& row)
{
    const auto* holding = dynamic_cast<const inventory_holding_t*>(row.holding.get());
    return holding ? holding->inventory : nullptr;
}

// The entry the row stands for, as the inventory holds it now; null once it is gone.
inline data::item_t* held_entry(const belongings_item_data_t& row)
{
    data::inventory_t* inventory = held_inventory(row);
    if (!inventory || row.index < 0 || std::size_t(row.index) >= inventory->items.size()) return nullptr;
    return &inventory->items[std::size_t(row.index)];
}

// Where the refinery and storage lists open: left of the canvas centre, below the commands.
inline position_t item_list_position(float width)
{
    return {std::int32_t(std::nearbyint((1280.0 - double(width)) / 2.0 - 50.0)), 133};
}

} // namespace halvex::camp
