#pragma once
// Identification of item kinds: marking every carried item of a kind known, and recording
// the kind in the run's item states.
#include "battle/logic/items/item_footers.h"

#include <cstdint>

namespace halvex::battle::logic {

// Every carried item of the kind becomes known; the carried items are re-encoded at the next
// save even when none matched. Id 0 matches nothing.
void mark_item_entries(std::int32_t item_id);
// `mark_item_entries`, then the run's state of the kind; true when that state changed.
bool mark_item_known(std::int32_t item_id);
// An item-footer request passed on to `emit_item_footer_b`, the action by reference.
void add_item_footer_by_value(system_t& system, act::action_t& action, const item_id_test_t& test);

} // namespace halvex::battle::logic
