#pragma once
// The player's marker refresh, played at once outside any turn, and the presentation of a
// unit picking up the items it stepped on.
#include "battle/act/orders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class litem_t;
}
namespace halvex::battle::act {
class play_trace_t;
}

namespace halvex::battle::logic {

// The source word of the detection bits that holds the player's passive-16 bits.
inline constexpr std::size_t player_detect_word = 4;

// The player's move presentation on its own cell, which the refresh plays after the aura's
// check; the movement presentation gives it.
class player_move_presenter_t {
public:
    virtual void present(act::order_list_t& list, unit::unit_t& player, std::int32_t new_cell, std::int32_t old_cell,
                         bool flag_a, bool flag_b) = 0;

protected:
    ~player_move_presenter_t() = default;
};
// Until the movement presentation installs its presenter, the player's place is not presented.
void set_player_move_presenter(player_move_presenter_t* presenter);

// Re-evaluates the player's aura and place and, when the floor's combined detection mask
// changes with the player's passive-16 bits, the map markers; plays the orders at once (the
// trace, when given, hears them).
void emit_upd_marker(system_t& system, unit::unit_t& player, act::play_trace_t* trace = nullptr);
// Registers emit_upd_marker with the units' marker refresh, on the current battle.
void install_marker_refresh();

// What the pick-up step did at the unit's cell.
struct pick_up_result_t {
    std::vector<std::shared_ptr<unit::litem_t>> left;  // stay on the floor
    std::vector<std::shared_ptr<unit::litem_t>> taken; // went into the bag
    bool flag = false;
};
using pick_up_step_t = std::function<pick_up_result_t(unit::unit_t&)>;
// Runs the pick-up step for the unit and records, per item taken, its pop, the removal of its
// actor, the pick-up sound and a log line; then a line per item left. Answers the step's flag.
bool emit_pop_item(act::order_list_t& list, unit::unit_t& unit, const pick_up_step_t& pick_up);

} // namespace halvex::battle::logic
