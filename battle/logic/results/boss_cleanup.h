#pragma once
// The floor's clean-up once its last boss falls: every hostile unit leaves with it, the floor
// objects of unit type 4 go and a running poison rain ends. One form runs inside a use (the
// executor's closing calls it), one at turn level (after a death from a per-turn HP effect).
#include "battle/act/order.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::data {
struct item_t;
}
namespace halvex::battle {
class system_t;
}
namespace halvex::battle::act {
class action_t;
class show_poison_rain_t;
} // namespace halvex::battle::act

namespace halvex::battle::logic {

// The executor's defeat handling: (order, the unit's snapshot, its defeat mark, its defeat
// kind, the user, the removed unit, a flag, a shared unit reference); its answer is not used here.
using defeat_callback_t = std::function<bool(
    act::action_t& order, act::unit_t& snapshot, std::int32_t mark, std::int32_t kind, unit::unit_t* user,
    const std::shared_ptr<unit::unit_t>& removed, bool flag, const std::shared_ptr<unit::unit_t>& other)>;

// Whether a unit with hostile-side bit 1 still has at least 1 HP.
bool is_boss_alive(const battle::system_t& system);

// Removes every floor object of unit type 4, in index order, and answers their ids.
std::vector<act::unit_id_t> remove_type4_objects(battle::system_t& system);
// The same, with one order per removed object taking its actor away at once.
void remove_type4_objects_orders(battle::system_t& system, act::order_list_t& list);

// Inside a use: the presentation goes into the order's suborders, and each leaving unit is
// handed to `defeated`, which releases it from the floor (it stays in the unit map until then).
void clear_floor_after_boss_so(battle::system_t& system, act::action_t& order, unit::unit_t* user,
                               const defeat_callback_t& defeated);
// At turn level, after the death animation of `fallen` (waiting `delay` seconds); the leaving
// units are taken out of the unit map at once. `other`, when given, binds the orders to both.
void clear_floor_after_boss(battle::system_t& system, act::order_list_t& list, const unit::unit_t& fallen,
                            const unit::unit_t* other, double delay);

void append_show_poison_rain(act::order_list_t& list, std::unique_ptr<act::show_poison_rain_t> order);

} // namespace halvex::battle::logic
