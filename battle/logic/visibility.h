#pragma once
// What the player sees, as one visibility update (`scoped_t`) records it: the markers of the
// units in view. The installed unit neighbours answer when there are some; until the decision
// logic brings its own sight, a unit is seen when it stands in the viewer's room, within the
// viewer's area grown by the sight range, or among the given ids, and is not hidden.
#include "battle/act/hiding.h"
#include "battle/logic/reach.h"

#include <cstdint>
#include <set>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class object_t;
class unit_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

// object_within_reach (the viewer's area grown by a margin) is in battle/logic/reach.h.

// Every unit by room (−1: none), range and the id set (may be null); the markers shown follow.
void update_visibility(scoped_t& scoped, system_t& system, const unit::unit_t& viewer, std::int32_t range,
                       const std::set<std::int32_t>* ids, std::int32_t room);
// Every unit by range only.
void update_visibility_units(scoped_t& scoped, system_t& system, const unit::unit_t& viewer, std::int32_t range);
// One unit by range.
void update_visibility_one(scoped_t& scoped, const unit::unit_t& viewer, std::int32_t range, const unit::unit_t& unit);
// One decision: the unit's marker shows or goes.
void apply_visibility(scoped_t& scoped, const unit::unit_t& unit, bool visible);

} // namespace halvex::battle::logic
