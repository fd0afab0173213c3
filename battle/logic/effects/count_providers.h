#pragma once
// The counts the usage-rate evaluator's factor table is keyed by, one function object per
// variable, each counting over the current floor when the lookup asks. They hold references
// only and never outlive the evaluation that made them.
#include <cstdint>

namespace halvex::battle {
class system_t;
namespace unit {
class unit_t;
}
} // namespace halvex::battle

namespace halvex::battle::logic {

// "distance": grid distance between the player's rectangle and the unit's; 0 without a player.
struct distance_count_t {
    system_t* system;
    const unit::unit_t& unit;
    std::uint32_t operator()() const;
};

// "friendly-unit": the standing units (HP at least 1) of the unit's side, the party side
// before the enemy side; 0 for a unit of neither.
struct friendly_unit_count_t {
    const system_t* system;
    const unit::unit_t& unit;
    std::uint32_t operator()() const;
};

// "trap": the floor's traps of the counted kind (4).
struct trap_count_t {
    const system_t* system;
    std::uint32_t operator()() const;
};

// "ignited-trap": those of them that are no longer hidden.
struct ignited_trap_count_t {
    const system_t* system;
    std::uint32_t operator()() const;
};

} // namespace halvex::battle::logic
