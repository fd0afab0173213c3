#include "camp/organise/comparators.h"

#include "camp/organise/organise_row.h"

namespace halvex::camp {

bool item_comparator_t::operator()(const data::item_t& a, const data::item_t& b) const
{
    const unsigned extras = key == item_key::name        ? organise::with_name
                            : key == item_key::buy_price ? organise::with_price
                                                         : 0u;
    const organise::row_t ra = organise::make_row(a, context, extras);
    const organise::row_t rb = organise::make_row(b, context, extras);
    if (!ra.flagged || !rb.flagged) return ra.flagged;
    const organise::row_t& first = descending ? rb : ra;
    const organise::row_t& second = descending ? ra : rb;
    switch (key) {
    case item_key::group_order:
        if (organise::automatic_before(first, second)) return true;
        if (organise::automatic_before(second, first)) return false;
        break;
    case item_key::buy_price:
        if (first.price != second.price) return first.price < second.price;
        break;
    case item_key::name:
        if (first.name != second.name) return first.name < second.name;
        break;
    case item_key::sort_value:
        if (first.display_key != second.display_key) return first.display_key < second.display_key;
        break;
    }
    return organise::tie_break(ra, rb) < 0;
}

} // namespace halvex::camp
