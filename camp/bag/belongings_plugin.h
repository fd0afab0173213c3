#pragma once
// The bag as an item-like list: the packed plugin over the carried items that the bag list and
// the tool lists share, and the row of one carried entry, which remembers where it came from.
#include "camp/itemlike/holding.h"
#include "camp/itemlike/itemlike.h"

#include <cstdint>
#include <memory>

namespace halvex::camp {

// A row of one entry of an inventory, at its index when the list was made.
class inventory_row_t : public belongings_item_data_t {
public:
    inventory_row_t(const data::item_t& item, std::shared_ptr<holding_t> holding, std::int32_t index)
        : belongings_item_data_t(0, item, std::move(holding), index)
    {
    }
    data::inventory_t* inventory() const;
    // The entry as the inventory holds it now; null when the index lies past its end.
    data::item_t* entry() const;
    bool enabled() const override { return true; }
};

// The packed plugin of the bag. Making one lets the game state identify what it identifies on
// its own before the list shows.
class belongings_plugin_t : public packed_itemlike_plugin_t {
public:
    explicit belongings_plugin_t(io_t* game);

    std::shared_ptr<inventory_holding_t> holding;
};

} // namespace halvex::camp
