#pragma once
// Where a unit may stand and step: the floor under the rectangle must be open and, by mode,
// the other units must leave it free.
#include "battle/logic/core/geometry.h"
#include "battle/unit/spawn_args.h"

#include <cstdint>

namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// The modes of `unit_can_stand`.
namespace stand_mode {
// A party unit passes the companions that act after it (find_blocking_unit); for any other
// unit every other unit blocks.
inline constexpr std::int32_t walk = 0;
inline constexpr std::int32_t player = 1; // free companions do not block; one in a hug does
inline constexpr std::int32_t floor = 2;  // the floor only
// Every other unit blocks, any-side units only for kinds without the pass-through flag; so do
// the modes above.
inline constexpr std::int32_t all = 3;
} // namespace stand_mode

// The rectangle moved one step in `dir`; a direction outside 0-7 leaves it.
area_t moved(const area_t& a, std::int32_t dir);
// False on a battle without a floor.
bool unit_can_stand(const unit::unit_t& unit, std::int32_t mode, const area_t& rect);
// Whether the unit can take a step in `dir` onto `rect`: mode `all` when asked for, else
// `player` for the player and `walk` for every other unit; a diagonal step also needs the
// floor open on both sides of the corner it passes.
bool step_rect_ok(const area_t& rect, const unit::unit_t& unit, std::int32_t dir, std::int32_t mode_request);
// `step_rect_ok` for the unit's rectangle moved one step in `dir` (a direction outside 0-7
// does not move it).
bool rect_step(const unit::unit_t& unit, std::int32_t dir, std::int32_t mode_request);
// `unit_can_stand` with the unit's rectangle moved to have its top-left at `position`.
bool unit_can_stand_at(const unit::unit_t& unit, std::int32_t mode, unit::cell_t position);
// Turns `dir` by `steps` toward `angle` (radians clockwise from north) and answers the new
// direction when the unit could stand one step ahead in it (`player` mode); -1 when the angle
// is NaN, already straight ahead (within one degree) or the step is blocked.
std::int32_t turn_step_toward(float angle, std::int32_t dir, const unit::unit_t& unit, std::int32_t steps);

} // namespace halvex::battle::logic
