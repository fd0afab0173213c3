#pragma once
// The hooks through which the units, the placement and the markers reach the battle logic
// built above them. `install_battle_hooks` sets the process-wide ones once, at start-up (the
// marker refresh with the player's move presentation, the entry orders of a placed unit, the
// giving of conditions and of the conditions passives keep); a turn names, for its length, the
// battle it plays on, so nothing keeps a battle that may be gone.
#include "battle/logic/core/running_turn.h"

namespace halvex::battle {
class system_t;

void install_battle_hooks();

class turn_hooks_t {
public:
    explicit turn_hooks_t(system_t& system);

private:
    logic::running_turn_t running_;
};

} // namespace halvex::battle
