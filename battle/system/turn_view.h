#pragma once
// What an open player turn shows: the units that noticed the player (an exclamation over the
// player), a node held until the player's turn, the turn number last shown, the pending
// refresh of the hiding units and the timer of the condition icons.
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle {

struct turn_view_t {
    // Ids of the units that noticed the player since the last exclamation (the AI's alerts
    // fill this).
    std::vector<std::int32_t> notices;
    // The exclamation waits while this node lives.
    std::weak_ptr<void> notice_node;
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
