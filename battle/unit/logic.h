#pragma once
// The logic records a unit carries (its battle log, its AI state and, for the player, the
// controller). The battle logic fills them; until then they hold what the battle system reads.
#include <cstdint>
#include <set>

namespace halvex::battle::logic {

struct log_t {};

struct ai_t {};

struct pc_t {
    // 0: the aura state is not worked out yet; above 0: an aura shows.
    std::int32_t aura_counter = 0;
    // The ids of units the controller sees.
    std::set<std::int32_t> seen;
};

} // namespace halvex::battle::logic
