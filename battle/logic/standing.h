#pragma once
// Where a unit may stand and step, until the decision logic brings its own tests: the floor
// under the area must be carved (not rock) and inside the grid, and, by mode, no other unit
// may overlap it.
#include "battle/logic/geometry.h"

#include <cstdint>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// The modes of `unit_can_stand`.
namespace stand_mode {
inline constexpr std::int32_t walk = 0;   // every other unit blocks
inline constexpr std::int32_t player = 1; // valets do not block, unless in a hug
inline constexpr std::int32_t floor = 2;  // the floor only
inline constexpr std::int32_t all = 3;    // every other unit blocks
} // namespace stand_mode

// False on a battle without a floor.
bool unit_can_stand(const unit::unit_t& unit, std::int32_t mode, const area_t& area);
// Whether the unit's area moved one step in `dir` can stand there; a direction outside 0-7
// never can.
bool rect_step(const unit::unit_t& unit, std::int32_t dir, std::int32_t pass_mode);

} // namespace halvex::battle::logic
