#pragma once
// What the player input hands on to the parts of the main node built beside it: the in-battle
// commands, the floor-object step, the pop-ups and the console, and the unit queries it asks.
// Each default does nothing (or the least that keeps the floor going) until its part fills it.
#include "battle/floor/pointer.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace halvex::inputter {
struct state_t;
}
namespace halvex::battle {

class main_node_t;
namespace unit {
class unit_t;
}
namespace logic {
class use_t;
}

struct input_hooks_t {
    using state_t = inputter::state_t;
    using unit_ptr = std::shared_ptr<unit::unit_t>;

    // The in-battle commands fill these: kind 1 walk, 2 stay, 3 attack toward `dir` (-1 the
    // facing); each answers whether the player acted.
    std::function<bool(main_node_t&, state_t&, std::int32_t kind, std::int32_t dir)> move_command;
    std::function<bool(main_node_t&, state_t&, std::int32_t skill_id)> use_fixed_skill;
    std::function<void(main_node_t&, state_t&)> open_menu;
    std::function<void(main_node_t&, state_t&, std::int32_t member_id)> switch_player;
    std::function<void(main_node_t&, std::int32_t dir, bool clear_direction)> turn_player;
    // The shortcut facility over the battle's game-state interface (the camp's shortcut menus
    // fill this); the node it opens, empty when none.
    std::function<std::weak_ptr<void>(main_node_t&, std::int32_t index)> open_shortcut;
    // A menu's action started as the player's turn (the game-state interface calls it). Empty:
    // the use is carried out as a command of the player's (`use_as_player`).
    std::function<void(main_node_t&, unit::unit_t& player, state_t&, logic::use_t&)> start_player_action;
    // The party members' ids in party order (the party records fill this).
    std::function<std::vector<std::int32_t>()> party_members;

    // The floor-object step fills this: handles `lowers` (and presents the turn); true while it
    // waits on something.
    std::function<bool(main_node_t&, state_t&)> floor_object_step;
    // The queued use requests fill this; true when one was carried out or waits (the input
    // then goes on at the pop-ups).
    std::function<bool(main_node_t&, state_t&)> queued_uses;
    // The gain pop-ups fill this (capture, youkon, kotodama).
    std::function<void(main_node_t&, state_t&)> gain_popups;
    // The debug console fills this; true ends the input step.
    std::function<bool(main_node_t&, state_t&)> debug_console;

    // The player's step-direction test: the direction it may step, or -1 when refused.
    std::function<std::int32_t(unit::unit_t& player, std::int32_t dir, float strength)> step_direction;
    // The first unit the player reaches with a range in a direction (the ranges fill this).
    std::function<unit_ptr(unit::unit_t& player, std::int32_t range, std::int32_t dir)> first_target;
    // The unit the player's attack would take at a cell, if any.
    std::function<unit_ptr(unit::unit_t& player, std::int32_t x, std::int32_t z)> attack_target_at;
    // Brings the pointer record up to date from the frame's cursor.
    std::function<void(main_node_t&, const state_t&)> pick_pointer;

    // The neutral defaults: nothing acts, every step is allowed, nothing is in reach.
    static input_hooks_t neutral();
    // The main node's own parts: what the program's node runs with.
    static input_hooks_t wired();
};

} // namespace halvex::battle
