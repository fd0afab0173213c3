#pragma once
// What the dungeon's item operations and their checks both read of a bag entry.
#include "battle/data/inventory.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"

#include <cstddef>
#include <cstdint>

namespace halvex::battle::dungeon_items {

// The bag's entry at `index`, or null past its ends.
inline const data::item_t* bag_entry(std::int32_t index)
{
    const data::inventory_t& bag = data::bag_items();
    return index >= 0 && std::size_t(index) < bag.items.size() ? &bag.items[std::size_t(index)] : nullptr;
}

inline bool throwable(const data::item_t& item)
{
    return item.info && (item.info->item_flags() & info::unitinf_t::throwable_bit);
}

inline bool needs_no_target(const data::item_t& item)
{
    return item.info && (item.info->trap_flags() & info::unitinf_t::no_target_bit);
}

} // namespace halvex::battle::dungeon_items
