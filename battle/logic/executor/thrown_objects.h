#pragma once
// What a use leaves on the floor: the traps the player's use touched come to light, and an
// object the use carried lands, or breaks, where it was thrown.
#include "battle/act/action.h"
#include "battle/unit/unit.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::data {
struct item_t;
}
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class litem_t;
}

namespace halvex::battle::logic {

// A fragile throwable: an item of types 6 to 10 of the group 0x21000061.
bool item_is_21000061(const data::item_t& item);

// The cells a use touched, sorted and unique: the order's cells, and for a far reaching
// shot (skill kind 2, param0 bit 22) the cells on the way from the user, without the use
// area's own. Cells off the floor are left out.
std::vector<std::int32_t> touched_cells(const act::action_t& order, const unit::unit_t& user,
                                        const info::skillinf_t& skill);

// Every hidden trap on the cells comes to light (one ignite suborder each); then the cells
// are shown touched.
void reveal_touched_traps(system_t& system, act::action_t& order, std::vector<std::int32_t>&& cells);

// The landing of the object a use carried: `reached` when the order has subjects or no
// target was hit-tested (the after-compute flag 1); else it falls short and stays put.
void land_object(system_t* system, act::action_t& order, const unit::unit_t& user, unit::litem_t& item,
                 const info::skillinf_t& skill, std::shared_ptr<void> taken, bool reached);

} // namespace halvex::battle::logic
