#pragma once
// The DP gauge: a party-wide real in the party record that the player's side fills and that
// units living on DP drain. Reaching a skill's DP requirement (up to the party's cap) makes
// that deviltry skill available; gains are shown as a turn order or an action's suborder,
// with one log line per new skill and a flash over the valets.
#include "battle/act/order.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::battle {
class system_t;
}
namespace halvex::battle::unit {
class unit_t;
}
namespace halvex::battle::act {
class action_t;
}

namespace halvex::battle::logic {

struct dp_result_t {
    std::vector<std::int32_t> ids;                    // a gain: the skills it made available
    std::vector<std::shared_ptr<unit::unit_t>> units; // a drain below 1: the units living on DP
    std::int32_t dp = 0;                              // the new gauge, truncated
    bool changed = false;
};

// Adds `amount` at the rate of the gauge's band. An empty rate map gains nothing and logs a
// configuration warning.
dp_result_t gain_dp(unit::unit_t& player, std::int32_t amount);
// One drain step while a unit living on DP is alive.
dp_result_t drain_dp(unit::unit_t& unit);

// One `change_dp_t` (never below 0): bound to the pair with a second unit, else to the unit.
void emit_change_dp(act::order_list_t& orders, const unit::unit_t& unit, std::int32_t dp,
                    const unit::unit_t* second = nullptr);
// A gain as turn orders: the gauge, a line per new skill, the valets' flashes.
void gain_dp_orders(unit::unit_t& player, act::order_list_t& orders, std::int32_t amount,
                    const unit::unit_t* second = nullptr);
// A gain as suborders of an action: the gauge, a line per new skill, the valets' flashes.
void emit_show_dp(act::action_t& action, system_t& system, std::int32_t amount);

} // namespace halvex::battle::logic
