#pragma once
// The hooks that the movement presentation and the markers call while a turn runs: the queue
// of units stepped over, bound to the battle the turn plays on for the turn's length (so
// nothing keeps a battle that may be gone), and the marker refresh with the player's move
// presentation.
namespace halvex::battle {
class system_t;

class turn_hooks_t {
public:
    explicit turn_hooks_t(system_t& system);
    ~turn_hooks_t();
    turn_hooks_t(const turn_hooks_t&) = delete;
    turn_hooks_t& operator=(const turn_hooks_t&) = delete;
};

} // namespace halvex::battle
