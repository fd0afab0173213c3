#pragma once
// The hooks that the movement presentation and the markers call while a turn runs, bound to
// the battle the turn plays on: the aura check, the queue of units stepped over and the
// marker refresh. A turn installs them for its length and takes them out again, so nothing
// keeps a battle that may be gone.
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
