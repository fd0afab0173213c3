#pragma once
// The battle main node: the floor's receiver of the player's input. Its maker registers it
// with the battle core, its input slot watches for the floor's end on every sub-step, and its
// commits hand the player's chosen command to the turn driver and play the turn.
#include "battle/act/order.h"
#include "battle/act/playback.h"
#include "battle/main/input_commands.h"
#include "battle/main/turn_driver.h"
#include "battle/main/use_queues.h"
#include "battle/system/main_loop.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

struct direction_record_t;

namespace halvex::battle {
namespace logic {
class use_t;
}

class main_node_t : public main_t {
public:
    // Made by the installed maker only.
    main_node_t(system_t& system, turn_pair_t* loop_turn);

    // The input slot: the player's input of one sub-step (player_input.cpp).
    void input(inputter::state_t& state) override { on_input(state); }
    void on_input(inputter::state_t& state);

    // A command read from the keys: its value (1 pressed, a shortcut's number, a skill id or
    // a party member id) and whether it came from a key's auto-repeat.
    struct command_value_t {
        std::int32_t value = 0;
        bool repeated = false;
    };
    // With `latch` set they read the devices for the latch; otherwise they take the latched
    // value, and only on the player's turn with the input free.
    command_value_t read_menu_command(inputter::state_t& state, bool latch);
    command_value_t read_shortcut_command(inputter::state_t& state, bool latch);
    command_value_t read_fixed_skill_command(inputter::state_t& state, bool latch);
    // Kind 0 none, 1 walk, 2 stay, 3 attack; direction -1 is the facing.
    struct move_t {
        std::int32_t kind = 0;
        std::int32_t dir = -1;
    };
    move_t read_move_command(inputter::state_t& state);
    struct facing_t {
        std::int32_t dir = -1;
        bool pointer = false;
    };
    facing_t read_facing_command(inputter::state_t& state);
    command_value_t read_switch_player_command(inputter::state_t& state);

    void update_pointer_target();
    void update_pointer_highlight();
    void update_turn_overlay();
    void rebuild_turn_overlay();
    void update_target_marker(bool hide);

    // Plays "se001" when asked, takes the sub-step's input and runs the floor-end check.
    void accept_input(inputter::state_t& state, bool play_sound);
    // Opens a live node: the input stack serves it, it holds the input back, "se001" plays.
    bool open_blocking_node(inputter::state_t& state, const std::weak_ptr<void>& node);
    bool open_node_with_sound(const std::weak_ptr<void>& node);
    // The operation guide over the floor (F2, or the camp's configuration command).
    bool open_operation_guide(inputter::state_t& state);

    // Turn start, defeat and win (turn_flags.cpp).
    void update_turn_flags(inputter::state_t& state);
    void check_floor_end(inputter::state_t& state);

    // The commits (commits.cpp): a walk or stay in a direction, the attack, a use, a pass
    // (`no_player_turn`: the player gives up its own turn).
    using orders_t = act::order_list_t;
    void commit_walk(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                     std::int32_t dir);
    void commit_stay(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                     std::int32_t dir);
    void commit_attack(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state);
    void commit_use(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                    logic::use_t& use);
    void commit_pass(orders_t& orders, unit::unit_t& player, bool companions_only, inputter::state_t& state,
                     bool no_player_turn);
    void commit_use_discard(unit::unit_t& player, bool companions_only, inputter::state_t& state, logic::use_t& use);
    void commit_pass_discard(unit::unit_t& player, bool companions_only, inputter::state_t& state, bool no_player_turn);

    // The turn driver's services for the commits' turns: the units' own, with the node's item
    // pop and the cell of its last floor-object check.
    class services_t : public own_turn_services_t {
    public:
        explicit services_t(main_node_t& node) : node_(node) {}
        bool pop_item(unit::unit_t& player, act::order_list_t& orders) override;
        std::int32_t player_check_cell() override { return node_.player_check_cell; }

    private:
        main_node_t& node_;
    };
    services_t& own_services() { return own_services_; }
    // The caller keeps them alive; null puts the node's own back.
    void set_turn_services(turn_services_t* services);
    turn_services_t& turn_services() const { return *services_; }
    // The cell at which the player's floor-object check last ran; -1 none.
    std::int32_t player_check_cell = -1;
    act::playback_state_t playback;
    // Where the input step's commands go; the caller keeps them alive, null puts the node's own
    // back.
    void set_input_commands(input_commands_t* commands);
    input_commands_t& input_commands() const { return *commands_; }
    // The uses waiting for the player to carry them out (use_queues.h).
    use_queues_t use_queues;
    // The frame clock the latches and the step timers read: now_seconds unless a test installs
    // its own.
    class frame_clock_t {
    public:
        // Seconds.
        virtual double now() = 0;

    protected:
        ~frame_clock_t() = default;
    };
    // The caller keeps it alive; null puts now_seconds back.
    void set_clock(frame_clock_t* clock) { clock_ = clock; }
    double now() const;

protected:
    // Runs after every committed command but a pass: takes the input without a sound.
    virtual void after_command(inputter::state_t& state);

private:
    frame_clock_t* clock_ = nullptr;
    void begin_commit();
    void finish_commit(orders_t& orders, orders_t&& played, std::int32_t kind, inputter::state_t& state, bool after);
    // Input steps (player_input.cpp).
    void register_key_tables(const inputter::state_t& state);
    void capture_latches(inputter::state_t& state);
    bool run_multi_step(inputter::state_t& state);
    void run_floor_objects(inputter::state_t& state);
    void show_exclamation();
    void present_turn(const inputter::state_t& state);
    void refresh_hiders();
    void read_mode_keys(const inputter::state_t& state);
    bool read_commands(inputter::state_t& state);
    void open_log_window(inputter::state_t& state);
    void step_radar_mode(inputter::state_t& state);
    void face_requested(inputter::state_t& state);
    void update_diagonal_overlay();
    void release_unplayed_floor(const inputter::state_t& state);
    std::int32_t take_direction(const direction_record_t& record, bool force);
    std::int32_t face_next_target(unit::unit_t& player);
    std::shared_ptr<unit::unit_t> unit_next_to_player(unit::unit_t& player, std::int32_t dir);

    // Brings the pointer record up to date from the frame's cursor.
    void pick_pointer(const inputter::state_t& state);

    input_commands_t* commands_ = &own_input_commands();
    services_t own_services_{*this};
    turn_services_t* services_ = &own_services_;
    input_info::input_inf_t::cursor_t cursor_;
    // When the current move direction may first be taken (the move reader's hold timer).
    double move_hold_until_ = 0.0;
    // The facing and pointer cell the marker and the pointer target were last made for.
    std::array<std::int32_t, 2> pointer_cell_{INT_MIN, INT_MIN};
    std::array<float, 2> previous_screen_{-1.0f, -1.0f};
    // Armed by a direction taken or a pointer that moved: the pointer target is looked up.
    bool pointer_armed_ = false;
    bool face_next_taken_ = false;
    std::pair<std::array<std::int32_t, 4>, std::int32_t> highlight_{};
    // Set once a command was carried out on this floor.
    bool played_ = false;
    // The confirm key was held while a box was open: it strikes again only once let go.
    bool confirm_held_over_box_ = false;
    // How long the current player turn has waited on a floor nobody has played.
    double unplayed_seconds_ = 0.0;
};

// The program's maker of the battle main node; installed with the battle hooks.
void install_main_maker();

// The battle text used as a printf format with one string argument: only the first "%s" takes
// the argument and "%%" is a percent sign; any other conversion stays as written.
std::string format_one_string(const std::string& format, const std::string& argument);

} // namespace halvex::battle
