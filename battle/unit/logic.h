#pragma once
// The logic records a unit carries (its battle log, its AI state and, for the player, the
// controller). The battle logic fills them; until then they hold what the battle system reads.
#include "base/random.h"
#include "battle/unit/appearance.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace halvex::battle::logic {

struct log_t {
    // Held by the logic for one decision; cleared by the unit unless it has passive 28.
    std::uint8_t hold = 0;
};

struct ai_t {
    std::uint8_t flag = 0;
    // The AI's own generators, and one it may share with others (stirred with a boss).
    std::array<xorshift64_t, 4> randoms{};
    std::shared_ptr<xorshift64_t> further;
    // The kind shown while disguised, chosen on first use.
    std::optional<appearance_t> appearance;
};

struct pc_t {
    // 0: the aura state is not worked out yet; above 0: an aura shows.
    std::int32_t aura_counter = 0;
    // The ids of units the controller sees.
    std::set<std::int32_t> seen;
};

} // namespace halvex::battle::logic
