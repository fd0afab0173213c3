#pragma once
// A unit's conditions move on by one turn. Every unit runs the shared advance; the player's
// advance also keeps the battle's per-turn bookkeeping, counts the floor's traps and timed
// detection entries down and reports which of them ran out. Only logic state changes here:
// the per-turn condition step turns the result into orders.
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle::unit {
class unit_t;
class ltrap_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

struct advance_conditions_result_t {
    virtual ~advance_conditions_result_t() = default;
    bool changed = false;
    std::vector<std::int32_t> before; // the ids held before the first removal
};

// The player's result.
struct advance_conditions_result_ex : advance_conditions_result_t {
    bool detect_ended = false;
    // The bits of every timed entry just before the first one was removed; 0 when none ran out.
    std::uint32_t detect_bits_before = 0;
    bool notice = false;
    bool traps_expired = false;
    std::vector<std::shared_ptr<unit::ltrap_t>> expired_traps;  // in index order
    std::vector<std::shared_ptr<unit::ltrap_t>> counting_traps; // lowered and still above 0
};

// The player's form for the player unit, the shared form for every other unit.
std::unique_ptr<advance_conditions_result_t> advance_conditions(unit::unit_t& unit);

} // namespace halvex::battle::logic
