#pragma once
// `level_t` (effect kind 8) raises or lowers the level of each hit target other than the
// player, by an amount per side column; `change_unit_level` is the level step it shares with
// the condition-change presentation.
#include "battle/act/order.h"
#include "battle/logic/core/action.h"

#include <cstdint>

namespace halvex::battle::logic {

struct unit_level_change_t {
    act::text_t line;        // the level-up or level-down line, empty when nothing changed
    std::int32_t change = 0; // the levels actually gained, negative when lost
    bool done = false;
};
// Moves the unit's level by `change` (never below 1). A rise of the level-based maximum HP is
// added to the HP; a loss never lowers it.
unit_level_change_t change_unit_level(unit::unit_t& unit, std::int32_t change);

// Parameter block: param(0..2) the level change for a target of side column 0, 1 and 2.
class level_t : public action_t, public has_is_hit_t {
public:
    using action_t::action_t;
    bool is_hit(fighter_t& target) override;
    // True whenever the target qualified, whether or not its level moved.
    bool apply(act::subject_t& subject, fighter_t& target) override;
};

} // namespace halvex::battle::logic
