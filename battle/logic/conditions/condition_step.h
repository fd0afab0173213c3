#pragma once
// The per-turn condition step of one unit: conditions its passives keep are given again, its
// conditions move on by a turn, and what changed is recorded in the turn's order list (the
// condition change, its marks and, for the player, the detection markers and the traps).
#include "battle/act/order.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::info {
struct conditioninf_t;
}
namespace halvex::battle::unit {
class unit_t;
class ltrap_t;
} // namespace halvex::battle::unit

namespace halvex::battle::logic {

struct advance_conditions_result_t;

// `other`, when given, is the unit whose sequence the orders play in. With `skip_advance`
// only the passive-kept conditions are given.
void step_unit_conditions(unit::unit_t& unit, act::order_list_t& list, const unit::unit_t* other, bool skip_advance);

// A line when detection bit 8 (else bit 2) ended, then always the marker update.
void emit_detection_changes(act::order_list_t& list, const unit::unit_t& unit, std::uint32_t bits_before,
                            std::uint32_t bits_after, std::int32_t marker_value, const unit::unit_t* other);
// Per trap: its actor removed at once, then its line.
void emit_expired_traps(act::order_list_t& list, const unit::unit_t& unit,
                        const std::vector<std::shared_ptr<unit::ltrap_t>>& traps, const unit::unit_t* other);

// The advance every unit shares: the condition table by one turn, then the controller's
// slow-turn state alternates with the unit's passive-28 state.
void advance_unit_conditions(unit::unit_t& unit, advance_conditions_result_t& result);

} // namespace halvex::battle::logic
