#include "battle/ai/evaluation.h"

namespace halvex::battle::logic {

// Until the aiming stage is built every candidate is dropped.
std::int32_t aim_and_run_candidate(evaluation_context_t&, const info::skillinf_t&)
{
    return 0;
}

} // namespace halvex::battle::logic
