#include "battle/main/turn_hooks.h"

#include "battle/act/markers.h"
#include "battle/logic/condition_sinks.h"
#include "battle/logic/movement.h"
#include "battle/system/system.h"

#include <deque>
#include <memory>

namespace halvex::battle {

turn_hooks_t::turn_hooks_t(system_t& system)
{
    logic::install_marker_refresh();
    logic::install_entry_orders();
    logic::set_aura_check(
        [&system](unit::unit_t& unit, logic::log_t& controller, const std::function<void(bool)>& changed) {
            logic::check_aura_change(system, unit, controller, changed);
        });
    // A unit stepped over acts at the next phase boundary, through the immediate queue.
    logic::set_stepped_over_sink([&system](std::int32_t unit_id) {
        if (!system.immediate_queue) system.immediate_queue = std::make_unique<std::deque<std::int32_t>>();
        system.immediate_queue->push_back(unit_id);
    });
}

turn_hooks_t::~turn_hooks_t()
{
    logic::set_stepped_over_sink({});
}

} // namespace halvex::battle
