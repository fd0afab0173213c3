// The player input's hooks filled with the main node's own parts: the in-battle commands, the
// shortcut facility, the floor-object step and the player's step and target searches.
#include "battle/data/game_records.h"
#include "battle/logic/movement/standing.h"
#include "battle/logic/targeting/reach.h"
#include "battle/main/debug_console.h"
#include "battle/main/dungeon_io.h"
#include "battle/main/floor_step.h"
#include "battle/main/gain_popups.h"
#include "battle/main/input_hooks.h"
#include "battle/main/main_node.h"
#include "battle/main/player_commands.h"
#include "battle/main/shortcut_facility.h"
#include "battle/main/use_queues.h"
#include "core/inputter/node.h"

namespace halvex::battle {

namespace {

// In the dark the player finds targets only within its sight.
logic::reach_record_t sight_reach(const unit::unit_t& player)
{
    const unit::sight_t sight = player.sight();
    return {sight.range, sight.blind};
}

} // namespace

input_hooks_t input_hooks_t::wired()
{
    input_hooks_t h = neutral();
    h.move_command = [](main_node_t& node, state_t& state, std::int32_t kind, std::int32_t dir) {
        return battle::move_command(node, state, {kind, dir});
    };
    h.use_fixed_skill = [](main_node_t& node, state_t& state, std::int32_t skill_id) {
        return battle::use_fixed_skill(node, state, skill_id);
    };
    h.open_menu = [](main_node_t& node, state_t& state) { battle::open_menu(node, state); };
    h.switch_player = [](main_node_t& node, state_t& state, std::int32_t member) {
        battle::switch_player(node, state, member);
    };
    h.turn_player = [](main_node_t& node, std::int32_t dir, bool clear_direction) {
        state_t unread; // turning in place reads no input
        battle::turn_player(node, unread, {dir, clear_direction});
    };
    h.open_shortcut = [](main_node_t& node, std::int32_t index) -> std::weak_ptr<void> {
        return camp_requests().request(node.system, facility_shortcut_mode, index);
    };
    h.party_members = [] {
        const auto& members = data::game_records().exist.ensure_decoded();
        return std::vector<std::int32_t>(members.begin(), members.end());
    };
    h.floor_object_step = [](main_node_t& node, state_t& state) { return battle::floor_object_step(node, state); };
    h.queued_uses = run_queued_uses;
    h.gain_popups = play_gain_popups;
    h.debug_console = run_debug_console;
    h.step_direction = [](unit::unit_t& player, std::int32_t dir, float) {
        return logic::rect_step(player, dir, logic::stand_mode::player) ? dir : -1;
    };
    h.first_target = [](unit::unit_t& player, std::int32_t side_mode, std::int32_t dir) {
        const logic::reach_record_t sight = sight_reach(player);
        return logic::first_target_for_range(player, side_mode, dir, &sight);
    };
    h.attack_target_at = [](unit::unit_t& player, std::int32_t x, std::int32_t z) {
        const logic::reach_record_t sight = sight_reach(player);
        return logic::find_target_at_cell(player, {x, z}, logic::unit_reach_cells(player), &sight, 0);
    };
    return h;
}

} // namespace halvex::battle
