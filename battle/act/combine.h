#pragma once
// A combine as the action shows it: one unit plays its "COMBINE" motion and leaps onto a
// second unit, and then the two either leave the map together or are set down on their own
// cells in the hurt pose. Everything goes on the action's side timeline, beside the user's
// own sequence.
#include "battle/act/order.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>

namespace halvex::battle::act {

// Where the two units of a combine stay afterwards. A coordinate of INT_MIN is unset.
struct combine_placement_t {
    std::int32_t x = INT_MIN, y = INT_MIN, dir = -1;         // the unit that leapt
    std::int32_t target_x = 0, target_y = 0, target_dir = 0; // the unit it leapt onto
};

// The unit `partner_id` leaps onto `target_id`: the logic's names, where the partner is the
// one drawn to the combine's target.
class combine_t : public suborder_t {
public:
    // At once: the motion and the first turn; the leap runs from point 1 to point 2, with the
    // second turn 16 frames before it lands. From point 2 (a sixtieth later when `handle` was
    // kept) both units leave; with a placement they stay and are set down at point 7.
    void play(Interface::interface_t& iface, timeline_pair_t& timelines, const timing_t& timing) override;

    unit_id_t partner_id = 0;
    std::int32_t partner_kind = 0;               // handed to the leap as the leaping unit's value
    std::int32_t toward_dir = 0, target_dir = 0; // its facing at the start and before it lands
    unit_id_t target_id = 0;
    std::int32_t target_kind = 0;  // the maker's; not shown
    std::int32_t effect_param = 0; // handed to the leap as the target's value
    // Kept alive until the leap has landed; given up when the combine plays.
    std::shared_ptr<void> handle;
    std::unique_ptr<combine_placement_t> record; // null: the two leave the map

private:
    std::string describe() const;
};

} // namespace halvex::battle::act
