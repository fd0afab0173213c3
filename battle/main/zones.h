#pragma once
// The count-down of the floor-wide zones at the end of a full turn: the alert, the
// anacoustic state and the poison rain. A zone that runs out goes, and the turn's orders get
// the end of its screen effect and its log line. The time stop is not counted here.
#include "battle/act/order.h"
#include "battle/system/system.h"

#include <memory>

namespace halvex::battle {

struct zone_tick_t {
    std::weak_ptr<unit::unit_t> last_actor;
    act::order_list_t* orders = nullptr;
};

// Each answers true when the zone expired now. A zone already at 0 or below goes at the
// next count-down.
bool tick_alert_zone(zone_tick_t& context, std::unique_ptr<field_effects_t::zone_t>& slot);
bool tick_anacoustic_zone(zone_tick_t& context, std::unique_ptr<field_effects_t::zone_t>& slot);
bool tick_poison_rain_zone(zone_tick_t& context, std::unique_ptr<std::int32_t>& slot);

// The group-2 texts of the expiries.
inline constexpr int alert_end_text = 187, anacoustic_end_text = 316, poison_rain_end_text = 323;

} // namespace halvex::battle
