#pragma once
// Striking units and their cells out of the target groups of one direction.
#include "battle/logic/targeting/target_query.h"

#include <cstdint>
#include <map>
#include <vector>

namespace halvex::battle::logic {

using group_list_t = std::vector<logic::target_group_t>;
// Unit id → the rectangle whose cells go with it.
using unit_rects_t = std::map<std::int32_t, logic::area_t>;

// Every group loses the cells inside `rect` and the units of that id; the rest keeps its order.
void forget_unit_in_groups(group_list_t& groups, std::int32_t unit_id, const logic::area_t& rect);
void forget_units_in_groups(group_list_t& groups, const unit_rects_t& units);
// Every group loses the units that the actor's first record of `passive` naming `skill_id`
// (kinds 116 and 130) drops, answer inverted by `invert`, and every group then loses the cells
// of their squares.
void drop_units_by_passive(group_list_t& groups, const unit::unit_t& actor, std::int32_t passive, std::int32_t skill_id,
                           bool invert);

} // namespace halvex::battle::logic
