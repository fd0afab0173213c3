#pragma once
// Records that a fighter record owns but that the actions filling them define: empty
// stand-ins until the movement, split and division actions exist, so that ownership and
// release are settled now.

namespace halvex::battle::logic {

// The result of a use that moves units; moved out as the use's result.
struct move_plan_t {};
// The units a hit unit splits or divides into.
struct split_units_t {};

} // namespace halvex::battle::logic
