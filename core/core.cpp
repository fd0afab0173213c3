#include "core/core.h"

#include <algorithm>
#include <cmath>

namespace halvex::core {

advancer::input_gate_t make_input_gate(const frame_context_t& frame, double dt)
{
    advancer::input_gate_t gate;
    const bool suspended = (!frame.window_active && frame.pause_inactive) || frame.global_pause || frame.halted;
    gate.window_active = frame.window_active;
    gate.top_process = frame.on_top;
    gate.advancing = !suspended;
    gate.dt = (suspended || frame.held) ? 0.0 : dt;
    gate.playing = gate.advancing && !frame.held && frame.on_top;
    return gate;
}

core_t::core_t(std::weak_ptr<core_t> self, std::shared_ptr<has_3d_t> hook_3d, int id)
    : self_(std::move(self)), hook_3d_(std::move(hook_3d)), id_(id)
{
    if (hook_3d_) hook_3d_->bind(this);
}

double core_t::frame_time_step(const frame_context_t& frame)
{
    const double factor = speed_factor();
    const bool fast_forward =
        frame.fast_forward_key && frame.on_top && factor > 1.0 && !any_fast_forward_hold() && !step_config.no_speed_up;
    const bool sped_up = fast_forward || boosted();
    if (sped_up != sped_up_) {
        sped_up_ = sped_up;
        on_sped_up(sped_up);
    }
    // The whole frame is sped up before it is split into sub-steps; scaling each sub-step's
    // dt instead would be a change here alone.
    return sped_up ? frame.elapsed * factor : frame.elapsed;
}

int core_t::take_sub_steps(double seconds)
{
    carry_ += std::max(seconds, 0.0);
    // A small tolerance so that n exact sub-steps of time do not lose one to rounding.
    const int n = static_cast<int>(std::floor(carry_ / sub_step_seconds + 1e-9));
    carry_ = std::max(carry_ - n * sub_step_seconds, 0.0);
    return n;
}

void core_t::boost(double seconds)
{
    if (boost_remaining_ <= 0.0)
        boost_remaining_ = seconds;
    else if (seconds > 0.0)
        boost_remaining_ = std::max(boost_remaining_, seconds);
}

void core_t::add_fast_forward_hold(std::weak_ptr<void> hold)
{
    fast_forward_holds_.push_back(hold.lock());
}

bool core_t::any_fast_forward_hold()
{
    fast_forward_holds_.prune();
    return fast_forward_holds_.size() != 0;
}

int core_t::set_timer(double seconds, std::function<void()> callback)
{
    const int id = next_timer_id_++;
    timers_.push_back({id, seconds, std::move(callback)});
    return id;
}

void core_t::kill_timer(int id)
{
    std::erase_if(timers_, [id](const timer_t& t) { return t.id == id; });
}

void core_t::run_timers(double elapsed)
{
    std::vector<timer_t> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        it->remaining -= elapsed;
        if (it->remaining <= 0.0) {
            due.push_back(std::move(*it));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the walk: they may set or kill timers.
    for (auto& t : due)
        t.callback();
}

void core_t::block_input(bool window_foreground)
{
    if (!window_foreground) return;
    guard_.blocked = true;
    guard_.lock_time = input_block_seconds;
    if (current_input_) current_input_->consumed = true;
}

void core_t::settle_input()
{
    if (guard_.armed) {
        guard_.blocked = true;
        guard_.lock_time = input_block_seconds;
    }
    guard_.pointer_held = false;
}

void core_t::input_stack_push(std::weak_ptr<inputter::node_t> node)
{
    input_stack_.push_back(node.lock());
}

std::shared_ptr<void> core_t::settings_changed_subscribe(std::function<void()> callback)
{
    auto token = std::make_shared<std::function<void()>>(std::move(callback));
    settings_listeners_.push_back(token);
    return token;
}

void core_t::notify_settings_changed()
{
    settings_listeners_.for_each([](const std::shared_ptr<std::function<void()>>& f) { (*f)(); },
                                 ptr_container::appended_t::skipped);
}

void core_t::sub_step(const frame_context_t& frame, const advancer::input_gate_t& gate, double real_dt)
{
    if (guard_.lock_time <= 0.0) {
        inputter::state_t state;
        state.real_dt = real_dt;
        state.logic_dt = gate.dt;
        state.foreground = frame.foreground;
        state.on_top = frame.on_top;
        state.active = frame.window_active;
        state.input_active = frame.on_top && frame.window_active;
        state.input = frame.input;
        state.accepts_input = (state.input_active && frame.foreground) ? 1 : 0;
        state.pointer = &pointer;
        state.capture = &capture;
        if (auto top = input_stack_.back()) {
            state.serving = top;
            top->input(state);
            state.serving.reset();
        }
        inputters.input_all(state);
    }
    if (hook_3d_) hook_3d_->step(gate);
    advancers.advance_all(gate);
}

void core_t::update(const frame_context_t& frame)
{
    current_input_ = frame.input;
    run_timers(frame.elapsed);
    if (guard_.lock_time > 0.0) {
        guard_.lock_time -= frame.elapsed;
        if (guard_.lock_time <= 0.0) guard_.blocked = false;
    }
    const double seconds = frame_time_step(frame);
    if (boost_remaining_ > 0.0) boost_remaining_ = std::max(boost_remaining_ - frame.elapsed, 0.0);
    const int n = take_sub_steps(seconds);
    last_sub_steps_ = n;
    const double real_dt = n > 0 ? frame.elapsed / n : 0.0;
    before_sub_steps(n);
    for (int i = 0; i < n && running; ++i)
        sub_step(frame, make_input_gate(frame, sub_step_seconds), real_dt);
    if (n > 0) after_sub_steps();
    if (settle_pass_) {
        settle_pass_ = false;
        advancers.advance_all(make_input_gate(frame, 0.0));
    }
    keep_.clear();
    current_input_ = nullptr;
}

// The 3-D scene first: the draw registry's overlays and heads-up display go over it, and
// project with the camera the scene has just set.
void core_t::draw()
{
    if (hook_3d_) hook_3d_->render(render::pass_context_t{});
    draws.draw_all(draw::state_t{});
}

} // namespace halvex::core
