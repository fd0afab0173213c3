#pragma once
// The battle main node as the battle system sees it: made once the opening has played, owned by
// the battle core's suicider container and reached only weakly. It receives the player's input
// on every sub-step, holds the pointer record and the per-turn input state, and ends the floor
// when it is killed. The node itself (its input slot, turn flags and commits) is built above
// the battle system and installs its maker; without one no node is made.
#include "battle/floor/pointer.h"
#include "core/inputter/node.h"
#include "core/suicider/node.h"

#include <array>
#include <cfloat>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace halvex::data {
class KEYCFG;
}
namespace halvex::Interface {
class interface_t;
}

namespace halvex::battle {

class system_t;
namespace unit {
class unit_t;
class lower_t;
} // namespace unit

using turn_pair_t = std::array<std::int32_t, 2>;

class main_t : public suicider::node_t, public suicider::has_on_suicide, public inputter::node_t {
public:
    // A press remembered for a later sub-step; stale after `latch_seconds`.
    struct latch_t {
        double time = -DBL_MAX;
        std::uint16_t value = 0;
        std::int32_t index = 0; // the shortcut's index or the fixed skill's id
        bool flag = false;
        // The value when read within `latch_seconds` of the press, else 0; cleared either way.
        std::uint16_t take(double now);
    };
    static constexpr double latch_seconds = 0.3;

    // A direction record kept when a step toward it was refused, so that the player turns.
    struct pointer_direction_t {
        std::int32_t direction = -1;
        std::int32_t state = 0;
        float strength = 0.0f;
    };
    // Floor objects handled after a command, each with whether the player stopped on it.
    struct lowers_t {
        struct entry_t {
            std::weak_ptr<unit::lower_t> object;
            bool stopped = false;
        };
        std::vector<entry_t> entries;
    };
    // A walk of several steps: the steps left, the player's position seen last and, by unit
    // id, the cell each unit is to be placed at before the next step.
    struct multi_step_t {
        std::int32_t steps_left = 0;
        std::array<std::int32_t, 2> last_position{INT32_MIN, INT32_MIN};
        std::map<std::int32_t, std::array<std::int32_t, 2>> placements;
    };
    struct target_marker_t {
        double timer = 0.0;
        std::int32_t facing = -1;
        std::shared_ptr<void> marker;
    };
    struct trail_step_t {
        std::array<std::int32_t, 4> rect{};
        bool flag = false;
    };

    // Makes the node with the installed maker for a floor with a player unit; null otherwise.
    // The battle core's containers own it; the system keeps it weakly. `loop_turn` is the
    // system's pair of presented turn counters.
    static std::shared_ptr<main_t> create(system_t& system, const std::shared_ptr<unit::unit_t>& player,
                                          turn_pair_t* loop_turn);
    // The battle's handling once everything is placed: the floor start presentation (the
    // installed maker's) while a floor's is pending; then the battle counts as initialized.
    static void on_initialized(system_t& system);

    // Registers the node with the core (input, ownership, node list) and shows the monster
    // floor's notice. Called by the maker once the shared pointer exists.
    main_t(system_t& system, turn_pair_t* loop_turn);
    ~main_t() override;
    main_t(const main_t&) = delete;
    main_t& operator=(const main_t&) = delete;
    void attach(const std::shared_ptr<main_t>& self);

    // Busy while a presentation plays, a blocking node lives or the system waits.
    bool is_busy();
    // The turn's presentation has not run out yet.
    bool presenting() const;
    // The turn counters the node last presented are the system's.
    bool turn_caught_up() const;
    // The turn counters have been presented, nothing is busy and input is not held back.
    bool is_idle();
    bool accepts_input(const inputter::state_t& state);
    // Whether the frame about to run is one of a turn being shown, for an input log's clock
    // (app/input_log.h). Asked once a frame.
    bool showing_turn_frame();

    data::KEYCFG* keycfg = nullptr;
    system_t* system = nullptr;
    Interface::interface_t* iface = nullptr;
    std::vector<std::shared_ptr<void>> debug_lines;
    std::vector<std::weak_ptr<void>> blocking_nodes;
    std::int32_t wheel_position = 0;
    std::int32_t input_state = 0;
    double last_step_time = 0.0;
    turn_pair_t* turn_stamp = nullptr;
    std::unique_ptr<pointer_direction_t> pending_pointer_target;
    bool input_ready = false;
    bool player_turn = false;
    // The player had the turn during the last frame; the last frame was one of a turn shown.
    bool had_turn_last_frame = false;
    bool last_frame_showing = false;
    bool open_log_request = false;
    bool no_result = true;
    bool watch_defeat = true;
    // 1 walk, 2 stay, 3 attack, 4 use, 5 pass.
    std::int32_t last_command = 0;
    std::int32_t after_step = 0;
    std::shared_ptr<lowers_t> lowers;
    bool right_click_armed = false;
    std::unique_ptr<pointer_t> pointer_storage = std::make_unique<pointer_t>();
    pointer_t* pointer = pointer_storage.get();
    bool pointer_in_range = false;
    std::vector<std::shared_ptr<void>> pointer_overlays;
    std::array<std::int32_t, 2> last_pointer_direction{0, 0};
    std::array<std::int32_t, 4> pointer_target_rect{};
    bool pointer_target_flag = false;
    bool pointer_face_pending = false;
    std::array<float, 2> last_pointer_screen{-1.0f, -1.0f};
    bool turn_mode = false;
    std::shared_ptr<void> turn_overlay;
    std::uint16_t face_next_request = 0; // pressed byte, repeat byte
    bool diagonal_mode = false;
    std::shared_ptr<void> diagonal_overlay;
    std::vector<trail_step_t> walk_trail;
    target_marker_t target_marker;
    bool latch_dirty = false;
    bool repeat_guard = false;
    latch_t click_latch, confirm_latch, menu_latch, shortcut_latch, fixed_skill_latch;
    double input_blocked_until = 0.0; // now_seconds
    std::uint32_t direction_table_id = 0, diagonal_table_id = 0, binding_stack_id = 0;
    std::unique_ptr<multi_step_t> multi_step;
    std::weak_ptr<main_t> weak_self;

protected:
    // The floor is over: the battle's process gives the top back to the script that ran it.
    void on_suicide(bool forced) override;
};

// Makes the battle's main node. Installed by battle/main.
class main_maker_t {
public:
    virtual std::shared_ptr<main_t> make(system_t& system, turn_pair_t* loop_turn) = 0;
    // Shows the prepared floor's start; the pending marker is already let go.
    virtual void present_floor_start(system_t& system) = 0;

protected:
    ~main_maker_t() = default;
};
// The caller keeps the maker alive; null leaves the battle without a main node.
void set_main_maker(main_maker_t* maker);

} // namespace halvex::battle
