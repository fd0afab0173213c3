#pragma once
// What the decisions keep for one battle: the enemies' boost stack and the battle rule's mode.
#include "battle/system/per_battle.h"
#include "battle/system/system.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace halvex::battle {

struct ai_state_t : per_battle_state_t {
    // While the newest live entry holds 1 or more, every enemy acts before it moves; whoever
    // pushes an entry keeps it alive for as long as it counts.
    std::vector<std::weak_ptr<std::int32_t>> boost_stack;
    // The mode byte of the battle's rule record, when a battle has one (none does yet).
    std::optional<std::uint8_t> rule_mode;
};

inline ai_state_t& ai_state(system_t& battle)
{
    return battle.per_battle<ai_state_t>();
}
inline const ai_state_t& ai_state(const system_t& battle)
{
    return battle.per_battle<ai_state_t>();
}

} // namespace halvex::battle
