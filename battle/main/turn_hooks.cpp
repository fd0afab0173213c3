#include "battle/main/turn_hooks.h"

#include "battle/act/markers.h"
#include "battle/logic/condition_sinks.h"
#include "battle/logic/condition_step.h"
#include "battle/logic/conditions.h"
#include "battle/logic/movement.h"
#include "battle/logic/valet_calls.h"
#include "battle/logic/warp.h"
#include "battle/logic/warpable.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/system/system.h"

#include <deque>
#include <memory>

namespace halvex::battle {

void install_battle_hooks()
{
    install_main_maker();
    install_dungeon_io();
    logic::install_marker_refresh();
    logic::set_marker_refresh_steps({{}, &logic::present_player_move});
    logic::install_entry_orders();
    logic::install_withdrawals();
    logic::install_condition_giver();
    logic::install_warp_restore();
    // A player warped onto its own cell has that cell's floor objects checked again.
    logic::player_recheck_hook() = [](system_t& system) {
        if (const auto node = std::dynamic_pointer_cast<main_node_t>(system.main.lock()))
            node->services.player_check_cell = -1;
    };
    // A kept condition comes from the unit itself, one turn shorter than the record's own.
    logic::set_kept_condition_giver([](unit::unit_t& unit, const info::conditioninf_t& condition) {
        logic::apply_condition(unit, unit, condition, 0, logic::record_duration, -1);
    });
}

turn_hooks_t::turn_hooks_t(system_t& system)
{
    install_battle_hooks();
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
