#pragma once
// The unit that stands in the way of a rectangle. A party unit that moves may pass through
// the companions that act after it in this turn: they will have moved on by then.
#include "battle/logic/core/geometry.h"

#include <cstdint>
#include <map>
#include <memory>

namespace halvex::battle {
struct chain_key_t;
namespace unit {
class unit_t;
}
} // namespace halvex::battle

namespace halvex::battle::logic {

// Whether turn-order key `a` comes before `b`: with equal flag states the smaller value, else
// the key without the flag.
bool turn_order_before(const chain_key_t& a, const chain_key_t& b);

struct blocking_context_t {
    const unit::unit_t* mover = nullptr;
    area_t rect{}; // left, top, right, bottom; right and bottom excluded
};

// The first unit of [first, last) that overlaps the rectangle and is not passed over; `last`
// when none is. Empty entries and the mover itself never block.
unit_map_t::const_iterator find_blocking_unit(unit_map_t::const_iterator first, unit_map_t::const_iterator last,
                                              const blocking_context_t& context);

} // namespace halvex::battle::logic
