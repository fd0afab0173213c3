#pragma once
// What an open player turn shows: a node held until the player's turn, the turn number last
// shown, the pending refresh of the hiding units and the timer of the condition icons. (The
// enemies the player spotted, which an exclamation over the player answers, are the battle
// system's spotted ids.)
#include <climits>
#include <cstdint>
#include <memory>

namespace halvex::battle {

struct turn_view_t {
    // Let go once the player's turn is open.
    std::shared_ptr<void> held_node;
    // The turn number the display shows.
    std::int32_t shown_turn = INT_MIN;
    // Set when the hiding units must look at the player again; done in phase 1 only.
    bool visibility_due = false;
    std::int32_t phase = 1;
    // The turn the condition icons wait on, and how long it has lasted (seconds); minus
    // infinity once its icons were refreshed.
    std::int32_t icon_turn = INT_MIN;
    double icon_seconds = 0.0;
};

} // namespace halvex::battle
