#include "battle/main/turn_hooks.h"

#include "app/input_log.h"
#include "base/seams.h"
#include "battle/act/hiding.h"
#include "battle/act/markers.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/party_record.h"
#include "battle/floor/floor.h"
#include "battle/logic/bombs.h"
#include "battle/logic/condition_sinks.h"
#include "battle/logic/condition_step.h"
#include "battle/logic/conditions.h"
#include "battle/logic/effect_part.h"
#include "battle/logic/knowledge_actions.h"
#include "battle/logic/movement.h"
#include "battle/logic/repositioning.h"
#include "battle/logic/summons.h"
#include "battle/logic/transformation.h"
#include "battle/logic/valet_calls.h"
#include "battle/logic/visibility.h"
#include "battle/logic/warp.h"
#include "battle/logic/warpable.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/main_node.h"
#include "battle/main/node_orderings.h"
#include "battle/system/system.h"

#include <deque>
#include <memory>

namespace halvex::battle {

void install_battle_hooks()
{
    install_main_maker();
    // An input log's clock stands still while a turn or a floor's opening is shown, until the
    // player may act again.
    app::presentation_busy_probe() = [] {
        const auto battle = current_battle();
        if (!battle || !battle->interface) return false;
        if (const auto main = battle->main.lock()) return main->showing_turn_frame();
        return !battle->interface->primary_lane().empty();
    };
    install_dungeon_io();
    // Hiding units may hide while the main node waits on the player.
    logic::set_main_idle_test([] {
        const auto battle = current_battle();
        return battle && battle->main_is_idle();
    });
    logic::install_marker_refresh();
    logic::set_marker_refresh_steps({{}, &logic::present_player_move});
    logic::install_entry_orders();
    logic::install_withdrawals();
    logic::install_condition_giver();
    logic::install_visibility_hooks();
    logic::install_effect_part();
    logic::install_warp_restore();
    // A player warped onto its own cell has that cell's floor objects checked again.
    seams::note_installed("player_recheck_hook");
    logic::player_recheck_hook() = [](system_t& system) {
        if (const auto node = std::dynamic_pointer_cast<main_node_t>(system.main.lock()))
            node->services.player_check_cell = -1;
    };
    // A kept condition comes from the unit itself, one turn shorter than the record's own.
    logic::set_kept_condition_giver([](unit::unit_t& unit, const info::conditioninf_t& condition) {
        logic::apply_condition(unit, unit, condition, 0, logic::record_duration, -1);
    });
    // Bombs appear as summoned units do, keeping the turn bytes they were made with.
    seams::note_installed("floor_action_hooks");
    logic::floor_action_hooks().present_new_units = [](act::action_t& action, const logic::unit_list_t& units,
                                                       const std::shared_ptr<std::int32_t>& token) {
        return logic::present_new_units(action, units, true, 0, false, token);
    };
    logic::floor_action_hooks().reset_party_map = [] { data::party_record()->edit().sight_cache[0] = 0; };
    // Valets are repositioned in their chain order, those that are out last.
    logic::set_valet_order_key([](const unit::unit_t& unit) {
        const unit_order_key_t key = unit_order_key(unit);
        return std::pair{key.devil, key.order};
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
    system.added_units.clear();
    const auto note_added = [&system](const std::shared_ptr<unit::unit_t>& unit) {
        system.added_units.push_back(unit);
    };
    logic::set_summon_hooks({.unit_added = note_added});
    logic::set_transformation_hooks({.unit_added = note_added});
    logic::set_valet_call_hooks({.unit_added = note_added});
    logic::floor_action_hooks().take_along = [&system](std::shared_ptr<void> object) {
        system.take_along.push_back(std::move(object));
    };
    logic::set_map_memory_hooks({
        .floor_keeps_map =
            [&system] {
                const stratum::floor_t* floor = system.floor_holder.floor;
                return floor && (floor->environment_flags & 1u) != 0;
            },
        .map_state = [] { return data::dungeon_run_record()->ensure_decoded().map_state; },
        .set_map_state = [](std::uint8_t state) { data::dungeon_run_record()->edit().map_state = state; },
    });
}

turn_hooks_t::~turn_hooks_t()
{
    logic::set_stepped_over_sink({});
    logic::set_summon_hooks({});
    logic::set_transformation_hooks({});
    logic::set_valet_call_hooks({});
    logic::floor_action_hooks().take_along = nullptr;
    logic::set_map_memory_hooks({});
}

} // namespace halvex::battle
