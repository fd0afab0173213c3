#include "battle/logic/condition_change.h"

#include "battle/unit/unit.h"

namespace halvex::battle::logic {

void make_unit_action_orders(unit::unit_t& unit, const condition_ids_t& before, const condition_ids_t& after,
                             const condition_ids_t& excluded, std::int32_t line_arg, const unit_change_sink_t& sink)
{
    (void)unit;
    (void)before;
    (void)after;
    (void)excluded;
    (void)line_arg;
    (void)sink;
}

} // namespace halvex::battle::logic
