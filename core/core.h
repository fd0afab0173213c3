#pragma once
// The frame core of a process: its timers, fixed sub-steps of 1/59 s, speed and boost, the
// input guard and the registries of per-frame nodes.
#include "base/ptr_container.h"
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/frame_input.h"
#include "core/has_3d.h"
#include "core/inputter/node.h"
#include "core/suicider/node.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::core {

// What the shell tells the core about one frame.
struct frame_context_t {
    double elapsed = 0.0;        // real seconds since the last frame, already capped
    bool window_active = true;   // the main window is active
    bool foreground = true;      // the main window is the foreground window
    bool on_top = true;          // this core's process is on top of the process stack
    bool pause_inactive = false; // suspend while the window is inactive
    bool global_pause = false;
    bool halted = false;           // the process is halted
    bool held = false;             // game time held: nodes run with dt 0
    bool fast_forward_key = false; // the fast-forward binding is held
    frame_input_record* input = nullptr;
};

// Boost and speed-up configuration of the current step (the dungeon opening uses it).
struct step_config_t {
    std::uint8_t boost_allowed = 1;
    bool boost = false;
    double boost_interval = 0.0;
    bool no_speed_up = false; // the current step refuses the fast-forward key
};

class core_t {
public:
    static constexpr double sub_step_seconds = 1.0 / 59.0;
    static constexpr double input_block_seconds = 0.25;

    explicit core_t(std::weak_ptr<core_t> self = {}, std::shared_ptr<has_3d_t> hook_3d = nullptr, int id = 0);
    virtual ~core_t() = default;
    core_t(const core_t&) = delete;
    core_t& operator=(const core_t&) = delete;

    // One frame: counts the timers down, runs the sub-steps the (sped-up) elapsed time needs,
    // keeping the remainder for the next frame, then the settle pass when one was asked.
    void update(const frame_context_t& frame);
    // Draws the 3-D hook's passes, then the draw container over them.
    void draw();

    // The factor applied while fast-forwarding or boosted.
    virtual double speed_factor() const { return 5.0; }
    double step_rate() const { return speed_factor(); }
    // Told when the sped-up state changes.
    virtual void on_sped_up(bool) {}
    // Told once a frame before its sub-steps, with how many it runs (none in some frames), and
    // after them when there were any: a core whose steps read the input layer keeps there what
    // its steps have not seen yet.
    virtual void before_sub_steps(int) {}
    virtual void after_sub_steps() {}
    // The frame's elapsed time after speed-up and boost.
    double frame_time_step(const frame_context_t& frame);
    // How many sub-steps `seconds` more make, carrying the remainder.
    int take_sub_steps(double seconds);

    void boost(double seconds);
    bool boosted() const { return boost_remaining_ > 0.0; }
    void add_fast_forward_hold(std::weak_ptr<void> hold);
    bool any_fast_forward_hold();

    // Timers counted down by real frame time; the callback runs once.
    int set_timer(double seconds, std::function<void()> callback);
    void kill_timer(int id);

    // Input guard: a short lock after a menu closes or the window comes back. block_input
    // also marks the current frame's input consumed.
    void block_input(bool window_foreground = true);
    void arm_settle_input() { guard_.armed = true; }
    void settle_input();
    bool input_blocked() const { return guard_.lock_time > 0.0; }

    // The topmost live node of the input stack is served before the inputter container.
    void input_stack_push(std::weak_ptr<inputter::node_t> node);
    std::uint8_t input_stack_changed = 0;

    // Subscriptions to the settings-closed notice; each lives while its token does.
    std::shared_ptr<void> settings_changed_subscribe(std::function<void()> callback);
    void notify_settings_changed();

    // Keeps an object until the end of this frame (a node that ends parks itself here).
    void keep_until_frame_end(std::shared_ptr<void> object) { keep_.push_back(std::move(object)); }
    // Kept for as long as the core lives (shared render objects such as the shadow batch).
    void keep(std::shared_ptr<void> object) { kept_.push_back(std::move(object)); }
    void request_settle_pass() { settle_pass_ = true; }

    advancer::container_t advancers;
    draw::container_t draws;
    inputter::container_t inputters;
    suicider::container_t suiciders;
    std::vector<std::weak_ptr<void>> core_node_refs;
    step_config_t step_config;
    inputter::pointer_t pointer;
    inputter::capture_t capture;

    std::uint8_t running = 1;
    std::uint8_t draw_mode = 0;
    const std::shared_ptr<has_3d_t>& hook_3d() const { return hook_3d_; }
    int id() const { return id_; }
    std::weak_ptr<core_t> self() const { return self_; }
    double carried_time() const { return carry_; }
    // The sub-steps run by the last update (for the shell's frame statistics).
    int last_sub_steps() const { return last_sub_steps_; }

private:
    void sub_step(const frame_context_t& frame, const advancer::input_gate_t& gate, double real_dt);
    void run_timers(double elapsed);

    struct timer_t {
        int id;
        double remaining;
        std::function<void()> callback;
    };
    struct guard_t {
        bool armed = false;
        bool blocked = false;
        double lock_time = 0.0;
        bool pointer_held = false;
    };

    std::weak_ptr<core_t> self_;
    std::shared_ptr<has_3d_t> hook_3d_;
    int id_;
    double carry_ = 0.0;
    double boost_remaining_ = 0.0;
    bool sped_up_ = false;
    bool settle_pass_ = false;
    int last_sub_steps_ = 0;
    int next_timer_id_ = 1;
    std::vector<timer_t> timers_;
    ptr_container::container_t<void> fast_forward_holds_;
    ptr_container::container_t<inputter::node_t> input_stack_;
    ptr_container::container_t<std::function<void()>> settings_listeners_;
    std::vector<std::shared_ptr<void>> keep_;
    std::vector<std::shared_ptr<void>> kept_;
    guard_t guard_;
    frame_input_record* current_input_ = nullptr;
};

// The frame record every node of a core gets for one sub-step.
advancer::input_gate_t make_input_gate(const frame_context_t& frame, double dt);

namespace stepping {
// The dungeon's core: the same stepping with its own speed notice.
class core_t : public core::core_t {
public:
    using core::core_t::core_t;
};
} // namespace stepping

} // namespace halvex::core
