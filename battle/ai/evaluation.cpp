#include "battle/ai/evaluation.h"

namespace halvex::battle::logic {

// Until the candidate evaluation is built no unit uses a skill through it.
std::int32_t evaluate_action_candidates(act::order_list_t&, std::shared_ptr<act::action_t>&, unit::unit_t&,
                                        unit::unit_t&, std::int32_t, warpable_t&, bool, std::int32_t)
{
    return 0;
}

} // namespace halvex::battle::logic
