#pragma once
// Records that a fighter record owns but that the actions filling them define, so that
// ownership and release are settled in one place. The move plan stays empty until the
// movement actions exist.

#include <vector>

namespace halvex::info {
struct unitinf_t;
struct passiveinf_t;
} // namespace halvex::info

namespace halvex::battle::logic {

// The result of a use that moves units; moved out as the use's result.
struct move_plan_t {};
// The unit kinds a hit unit splits or turns into, with the share of HP each keeps and the
// passive entry that asked for it.
struct split_units_t {
    std::vector<const info::unitinf_t*> kinds;
    double ratio = 1.0;
    const info::passiveinf_t* entry = nullptr;
};

} // namespace halvex::battle::logic
