#pragma once
// Records that a fighter record owns but that the actions filling them define, so that
// ownership and release are settled in one place.

#include <cstdint>
#include <map>
#include <vector>

namespace halvex::info {
struct unitinf_t;
struct passiveinf_t;
} // namespace halvex::info

namespace halvex::battle::logic {

// The result of a use that moves units; moved out as the use's result. A walk of several
// steps: how far the user goes from its start cell, and the player-side units it displaced
// on the way with the cells they reach (the turn driver places them before the first step).
struct move_plan_t {
    struct cell_t {
        std::int32_t x = 0, y = 0;
        friend bool operator==(const cell_t&, const cell_t&) = default;
    };
    std::int32_t steps = 0; // Chebyshev distance from the start cell to the end cell
    std::uint8_t valid = 1;
    std::int32_t from_x = 0, from_y = 0;
    std::map<std::uint32_t, cell_t> displaced; // by unit id
};
// The unit kinds a hit unit splits or turns into, with the share of HP each keeps and the
// passive entry that asked for it.
struct split_units_t {
    std::vector<const info::unitinf_t*> kinds;
    double ratio = 1.0;
    const info::passiveinf_t* entry = nullptr;
};

} // namespace halvex::battle::logic
