#pragma once
// Whether the floor under a rectangle is open. The battle system's placements and the battle
// logic's standing tests both ask it, so it sits below both.
#include "battle/unit/unit.h"

#include <cstdint>

namespace halvex::stratum {
class floor_t;
}

namespace halvex::battle::logic {

// Inside the floor, carved and no rock.
bool cell_open(const stratum::floor_t& floor, std::int32_t x, std::int32_t y);
// Every cell of the rectangle (right and bottom excluded), rows top to bottom, is open; a cell
// outside the floor is closed.
bool rect_all_open(const stratum::floor_t& floor, const unit::rect_t& rect);

} // namespace halvex::battle::logic
