#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/turn/order_steps.h"
#include "battle/main/main_node.h"
#include "battle/main/use_entries.h"
#include "battle/system/system.h"
#include "battle/unit/logic.h"
#include "battle/unit/unit.h"

#include <utility>

namespace halvex::battle {

void main_node_t::begin_commit()
{
    right_click_armed = false;
    // The shared per-action record starts afresh for the player's command.
    logic::order_list_step(*system);
}

void main_node_t::finish_commit(orders_t& orders, orders_t&& played, std::int32_t kind, inputter::state_t& state,
                                bool after)
{
    orders = std::move(played);
    checkpoint_pending = true;
    played_ = true;
    // The stamp stays behind until the floor-object step has closed the player's step.
    act::play_orders(orders, *iface, playback);
    last_command = kind;
    after_step = 0;
    if (after)
        after_command(state);
    else
        system->input_stack_changed = 1;
    system->boost(0.1);
}

void main_node_t::commit_walk(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                              std::int32_t dir)
{
    begin_commit();
    ++decision_serial;
    finish_commit(orders, run_turns(player, logic::move_step_t{player, dir}, companions_only, false, *services_), 1,
                  state, true);
}

void main_node_t::commit_stay(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                              std::int32_t dir)
{
    begin_commit();
    ++decision_serial;
    finish_commit(orders, run_turns(player, logic::stay_step_t{player, dir}, companions_only, false, *services_), 2,
                  state, true);
}

void main_node_t::commit_attack(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state)
{
    begin_commit();
    finish_commit(orders, attack_turn(player, companions_only, *services_), 3, state, true);
}

void main_node_t::commit_use(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                             logic::use_t& use)
{
    begin_commit();
    finish_commit(orders, use_turn(player, companions_only, use, *services_), 4, state, true);
}

void main_node_t::commit_pass(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                              bool no_player_turn)
{
    begin_commit();
    ++decision_serial;
    finish_commit(orders, run_turns(player, {}, companions_only, no_player_turn, *services_), 5, state, false);
}

void main_node_t::commit_use_discard(unit::unit_t& player, bool companions_only, inputter::state_t& state,
                                     logic::use_t& use)
{
    orders_t orders;
    commit_use(orders, player, companions_only, state, use);
}

void main_node_t::commit_pass_discard(unit::unit_t& player, bool companions_only, inputter::state_t& state,
                                      bool no_player_turn)
{
    orders_t orders;
    commit_pass(orders, player, companions_only, state, no_player_turn);
}

} // namespace halvex::battle
