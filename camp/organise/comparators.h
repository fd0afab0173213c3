#pragma once
// The item comparators that the camp's lists sort with: identified items first, then a key,
// then the organiser's tie-break. Each key sorts ascending or descending.
#include "camp/organise/organiser.h"

namespace halvex::camp {

enum class item_key {
    group_order, // the automatic order of the organiser
    buy_price,
    name,       // the balloon name without colour tags
    sort_value, // the record's sort key; 0x7FFFFFFF without a record
};

struct item_comparator_t {
    item_key key = item_key::group_order;
    bool descending = false;
    organise_context_t context;

    // Whether a goes first. Two unidentified items keep their order.
    bool operator()(const data::item_t& a, const data::item_t& b) const;
};

} // namespace halvex::camp
