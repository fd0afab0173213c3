#pragma once
// What the player input hands on: the in-battle commands and a use started as the player's
// turn go to the input commands (the node's own unless a test installs others); the player's
// step and target searches ask the logic.
#include <cstdint>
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

class input_commands_t {
public:
    using state_t = inputter::state_t;
    // Kind 1 walk, 2 stay, 3 attack toward `dir` (-1 the facing); whether the player acted.
    virtual bool move_command(main_node_t& node, state_t& state, std::int32_t kind, std::int32_t dir) = 0;
    virtual bool use_fixed_skill(main_node_t& node, state_t& state, std::int32_t skill_id) = 0;
    virtual void open_menu(main_node_t& node, state_t& state) = 0;
    virtual void switch_player(main_node_t& node, state_t& state, std::int32_t member_id) = 0;
    virtual void turn_player(main_node_t& node, std::int32_t dir, bool clear_direction) = 0;
    // A menu's action started as the player's turn (the game-state interface calls it).
    virtual void start_player_action(main_node_t& node, unit::unit_t& player, state_t& state, logic::use_t& use) = 0;

protected:
    ~input_commands_t() = default;
};

// The main node's own commands (player_commands.h); a test double that keeps some derives.
class own_input_commands_t : public input_commands_t {
public:
    bool move_command(main_node_t& node, state_t& state, std::int32_t kind, std::int32_t dir) override;
    bool use_fixed_skill(main_node_t& node, state_t& state, std::int32_t skill_id) override;
    void open_menu(main_node_t& node, state_t& state) override;
    void switch_player(main_node_t& node, state_t& state, std::int32_t member_id) override;
    void turn_player(main_node_t& node, std::int32_t dir, bool clear_direction) override;
    void start_player_action(main_node_t& node, unit::unit_t& player, state_t& state, logic::use_t& use) override;
};
own_input_commands_t& own_input_commands();

// The direction the player may step in, or -1 when the step is refused.
std::int32_t player_step_direction(unit::unit_t& player, std::int32_t dir);
// The first unit the player reaches with a range in a direction; in the dark only within sight.
std::shared_ptr<unit::unit_t> player_first_target(unit::unit_t& player, std::int32_t range, std::int32_t dir);
// The unit the player's attack would take at a cell, if any.
std::shared_ptr<unit::unit_t> player_attack_target_at(unit::unit_t& player, std::int32_t x, std::int32_t z);

} // namespace halvex::battle
