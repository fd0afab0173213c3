#include "battle/logic/condition_sinks.h"

#include "battle/act/log_makers.h"
#include "battle/logic/fighter.h"
#include "battle/unit/unit.h"

namespace halvex::battle::logic {

void make_unit_action_orders_cb(act::order_list_t& list, unit::unit_t& unit, const condition_ids_t& before,
                                const condition_ids_t& after, const condition_ids_t& excluded,
                                const unit::unit_t* other)
{
    (void)list;
    (void)other;
    make_unit_action_orders(unit, before, after, excluded, 0, unit_change_sink_t{});
}

void make_unit_action_suborders_cb(act::action_t& action, unit::unit_t& unit, const condition_ids_t& before,
                                   const condition_ids_t& after, const condition_ids_t& excluded, std::int32_t line_arg,
                                   CL_TIMING default_timing)
{
    (void)action;
    (void)default_timing;
    make_unit_action_orders(unit, before, after, excluded, line_arg, unit_change_sink_t{});
}

void present_fighter_condition_change(act::action_t& action, fighter_t& fighter, const condition_ids_t& before,
                                      const condition_ids_t& after, const condition_ids_t& excluded,
                                      CL_TIMING default_timing)
{
    fighter.conditions_changed = true;
    if (fighter.unit) make_unit_action_suborders_cb(action, *fighter.unit, before, after, excluded, 0, default_timing);
}

void add_show_log_by_timing(act::action_t& action, const act::text_t& line, CL_TIMING timing, CL_TIMING default_timing)
{
    (void)action;
    (void)line;
    (void)timing;
    (void)default_timing;
}

void install_entry_orders() {}

} // namespace halvex::battle::logic
