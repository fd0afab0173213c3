#include "battle/main/zones.h"

#include "battle/act/log_makers.h"
#include "battle/act/orders.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/unit.h"

namespace halvex::battle {

namespace {

bool count_down(std::int32_t& turns_left)
{
    return --turns_left <= 0;
}

// The zone's closing order (its effect taken away) and its log line, on the last actor when
// it lives, else unattached.
template <class Order> void record_expiry(zone_tick_t& context, int text_id)
{
    const auto actor = context.last_actor.lock();
    auto order = std::make_shared<Order>();
    order->unit = actor ? act::unit_id_t(actor->id) : 0;
    order->on = false;
    context.orders->push_back(std::move(order));
    const act::text_t line = log_line_t(bt_text_plain(text_id)).to_string();
    if (line.empty()) return;
    if (actor)
        context.orders->push_back(act::make_unit_log(*actor, line));
    else
        context.orders->push_back(act::make_log(line));
}

template <class Order, class Slot> bool tick(zone_tick_t& context, Slot& slot, std::int32_t& turns_left, int text_id)
{
    if (!count_down(turns_left)) return false;
    slot.reset();
    record_expiry<Order>(context, text_id);
    return true;
}

} // namespace

bool tick_alert_zone(zone_tick_t& context, std::unique_ptr<field_effects_t::zone_t>& slot)
{
    return slot && tick<act::show_alert_t>(context, slot, slot->turns_left, alert_end_text);
}

bool tick_anacoustic_zone(zone_tick_t& context, std::unique_ptr<field_effects_t::zone_t>& slot)
{
    return slot && tick<act::show_anacoustic_t>(context, slot, slot->turns_left, anacoustic_end_text);
}

bool tick_poison_rain_zone(zone_tick_t& context, std::unique_ptr<std::int32_t>& slot)
{
    return slot && tick<act::show_poison_rain_t>(context, slot, *slot, poison_rain_end_text);
}

} // namespace halvex::battle
