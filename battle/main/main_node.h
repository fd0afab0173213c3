#pragma once
// The battle main node: the floor's receiver of the player's input. Its maker registers it
// with the battle core, its input slot watches for the floor's end on every sub-step, and its
// commits hand the player's chosen command to the turn driver and play the turn.
#include "battle/act/order.h"
#include "battle/act/playback.h"
#include "battle/main/turn_driver.h"
#include "battle/system/main_loop.h"

#include <cstdint>
#include <memory>
#include <string>

namespace halvex::battle {
namespace logic {
class use_t;
}

class main_node_t : public main_t {
public:
    // Made by the installed maker only.
    main_node_t(system_t& system, turn_pair_t* loop_turn);

    // The input slot: the floor-end check on every sub-step, and, as no player plays yet, the
    // floor's end once a player turn has waited three seconds (the player input replaces it).
    void input(inputter::state_t& state) override;

    // Turn start, defeat and win (turn_flags.cpp).
    void update_turn_flags(inputter::state_t& state);
    void check_floor_end(inputter::state_t& state);

    // The commits (commits.cpp): the parameter is the direction (walk, stay), the
    // `no_player_turn` byte (pass), a byte for the attack turn, or the use itself.
    using orders_t = act::order_list_t;
    void commit_walk(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                     const void* parameter, const void* unused);
    void commit_stay(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                     const void* parameter, const void* unused);
    void commit_attack(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                       const void* parameter, const void* unused);
    void commit_use(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                    const void* parameter, const void* unused);
    void commit_pass(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                     const void* parameter, const void* unused);
    void commit_use_discard(unit::unit_t& player, bool companions_only, inputter::state_t& state, logic::use_t& use);
    void commit_pass_discard(unit::unit_t& player, bool companions_only, inputter::state_t& state, bool no_player_turn);

    // The turn driver's services for the commits' turns (a test replaces the decision).
    turn_services_t services;
    act::playback_state_t playback;

protected:
    // Runs after every committed command but a pass: the floor-end check only (the player
    // input replaces it).
    virtual void after_command(inputter::state_t& state);

private:
    void finish_commit(orders_t& orders, orders_t&& played, std::int32_t kind, inputter::state_t& state, bool after);
    // How long the current player turn has waited with nobody to play it.
    double unplayed_seconds_ = 0.0;
};

// The program's maker of the battle main node; installed with the battle hooks.
void install_main_maker();

// The battle text used as a printf format with one string argument: only the first "%s" takes
// the argument and "%%" is a percent sign; any other conversion stays as written.
std::string format_one_string(const std::string& format, const std::string& argument);

} // namespace halvex::battle
