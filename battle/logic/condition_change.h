#pragma once
// The presentation of a unit's condition change in a use. Empty until the conditions are
// built: the conditions issue fills it with the condition-change suborders.
#include <cstdint>
#include <vector>

namespace halvex::battle::act {
class action_t;
}
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

void record_condition_change(act::action_t& act, const unit::unit_t& unit, const std::vector<std::int32_t>& before,
                             const std::vector<std::int32_t>& after);

} // namespace halvex::battle::logic
