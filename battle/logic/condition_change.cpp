#include "battle/logic/condition_change.h"

namespace halvex::battle::logic {

void record_condition_change(act::action_t& act, const unit::unit_t& unit, const std::vector<std::int32_t>& before,
                             const std::vector<std::int32_t>& after)
{
    (void)act;
    (void)unit;
    (void)before;
    (void)after;
}

} // namespace halvex::battle::logic
