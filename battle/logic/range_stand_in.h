#pragma once
// What the executor asks of the ranges and passives of units until the decision logic's own
// range queries exist: a skill row's range id names one of four sample shapes around the
// user (data/README.md lists them), and a row's side mode says which units are its targets.
#include "battle/logic/geometry.h"
#include "battle/logic/target_query.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace halvex::info {
struct skillinf_t;
} // namespace halvex::info
namespace halvex::battle::unit {
class unit_t;
}

namespace halvex::battle::logic {

// The sample range ids; 0 and the unit's own attack range reach the cell ahead.
namespace range_id {
inline constexpr std::int32_t own_attack = 0x22FFFFFF;
inline constexpr std::int32_t cell_ahead = 0x22100001;
inline constexpr std::int32_t own_cell = 0x22100002;
inline constexpr std::int32_t room = 0x22100003;   // the user's room; 3 × 3 outside rooms
inline constexpr std::int32_t around = 0x22100004; // the user's area grown by one cell
} // namespace range_id

// The sample rows' side modes (`flags` bits 4 and 5): 0 units of the other side, 1 units of the
// unit's own side (itself included), 2 every unit, 3 every unit but itself.
bool sample_side_ok(const unit::unit_t& unit, const unit::unit_t& other, std::int32_t side_mode);

// The candidates of a use of `skill` by `user` facing `dir`: one group of the range's cells
// with the battle's units on them that the skill's side mode accepts, nearest first in
// unit-id order. `units` are the battle's units (unit id order).
std::vector<target_group_t> passive_query(const info::skillinf_t& skill, const unit::unit_t& user, std::int32_t dir,
                                          const std::map<std::int32_t, std::shared_ptr<unit::unit_t>>& units);

// Whether `target`, alive, lies in the range of `skill` used by `unit` facing `dir` and is a
// target under the skill's side mode.
bool skill_reaches_target(const unit::unit_t& unit, const unit::unit_t& target, const info::skillinf_t& skill,
                          std::int32_t dir);
// Whether the area lies in the unit's attack reach as it faces now.
bool unit_reaches_cell(const unit::unit_t& unit, const area_t& area);

// The player's target searches. Every range id reaches the cell ahead in `dir`: the first
// living unit of the other side standing there, or null.
std::shared_ptr<unit::unit_t> first_target_in_reach(const unit::unit_t& unit, std::int32_t range, std::int32_t dir);
// The living unit, other than `unit`, standing on the cell (x, z) when the unit could attack
// it by facing it (the cell touches the unit's area); null otherwise.
std::shared_ptr<unit::unit_t> attack_target_at(const unit::unit_t& unit, std::int32_t x, std::int32_t z);

} // namespace halvex::battle::logic
