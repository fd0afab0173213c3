#pragma once
// The hooks through which the units, the placement and the markers reach the battle logic
// built above them. `install_battle_hooks` sets the process-wide ones (the marker refresh with
// the player's move presentation, the entry orders of a placed unit, the giving of conditions
// and of the conditions passives keep); a turn adds, for its length, the queue of units
// stepped over, bound to the battle it plays on, so nothing keeps a battle that may be gone.
namespace halvex::battle {
class system_t;

void install_battle_hooks();

class turn_hooks_t {
public:
    explicit turn_hooks_t(system_t& system);
    ~turn_hooks_t();
    turn_hooks_t(const turn_hooks_t&) = delete;
    turn_hooks_t& operator=(const turn_hooks_t&) = delete;
};

} // namespace halvex::battle
