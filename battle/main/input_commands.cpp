// The main node's own commands, and the player's step and target searches in the logic.
#include "battle/main/input_commands.h"

#include "battle/logic/movement/standing.h"
#include "battle/logic/targeting/reach.h"
#include "battle/main/player_commands.h"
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

bool own_input_commands_t::move_command(main_node_t& node, state_t& state, std::int32_t kind, std::int32_t dir)
{
    return battle::move_command(node, state, {kind, dir});
}

bool own_input_commands_t::use_fixed_skill(main_node_t& node, state_t& state, std::int32_t skill_id)
{
    return battle::use_fixed_skill(node, state, skill_id);
}

void own_input_commands_t::open_menu(main_node_t& node, state_t& state)
{
    battle::open_menu(node, state);
}

void own_input_commands_t::switch_player(main_node_t& node, state_t& state, std::int32_t member_id)
{
    battle::switch_player(node, state, member_id);
}

void own_input_commands_t::turn_player(main_node_t& node, std::int32_t dir, bool clear_direction)
{
    state_t unread; // turning in place reads no input
    battle::turn_player(node, unread, {dir, clear_direction});
}

void own_input_commands_t::start_player_action(main_node_t& node, unit::unit_t& player, state_t& state,
                                               logic::use_t& use)
{
    use_as_player(node, player, state, use);
}

own_input_commands_t& own_input_commands()
{
    static own_input_commands_t commands;
    return commands;
}

std::int32_t player_step_direction(unit::unit_t& player, std::int32_t dir)
{
    return logic::rect_step(player, dir, logic::stand_mode::player) ? dir : -1;
}

std::shared_ptr<unit::unit_t> player_first_target(unit::unit_t& player, std::int32_t range, std::int32_t dir)
{
    const logic::reach_record_t sight = sight_reach(player);
    return logic::first_target_for_range(player, range, dir, &sight);
}

std::shared_ptr<unit::unit_t> player_attack_target_at(unit::unit_t& player, std::int32_t x, std::int32_t z)
{
    const logic::reach_record_t sight = sight_reach(player);
    return logic::find_target_at_cell(player, {x, z}, logic::unit_reach_cells(player), &sight, 0);
}

} // namespace halvex::battle
