#include "interface/actor/timed.h"

#include "core/core.h"
#include "interface/implement.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

constexpr double fade_rate = 2.0;

// Driven every sub-step until it kills itself; the core's suicider container owns it.
template <class Node> std::shared_ptr<Node> run(core::core_t& core, std::shared_ptr<Node> node)
{
    core.advancers.add(node);
    core.suiciders.add(node);
    return node;
}

void kill_fade(actor_t& actor)
{
    if (const auto running = actor.fade_node.lock()) running->kill();
}

// v between the two bounds, in whichever order they come.
double clamp_between(double v, double a, double b)
{
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

class timer_t : public suicider::node_t, public advancer::node_t, public noncopyable {
public:
    timer_t(std::shared_ptr<double> target, double level, double total, double fade_in, double fade_out)
        : target(std::move(target)), start(*this->target), level(level), total(total), fade_in(fade_in),
          fade_out_start(total - fade_out)
    {
    }

    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing || gate.dt <= 0.0) return;
        const double t = elapsed;
        const double next = elapsed += gate.dt;
        double value;
        if (t < fade_in) {
            value = clamp_between(start + (level - start) * (next / fade_in), start, level);
        } else if (t < fade_out_start) {
            value = level;
        } else if (t < total) {
            const double span = total - fade_out_start;
            const double k = span == 0.0 ? 1.0 : (next - fade_out_start) / span;
            value = clamp_between(level + (1.0 - level) * k, level, 1.0);
        } else {
            target.reset();
            kill();
            return;
        }
        if (target) *target = value;
    }

    std::shared_ptr<double> target;
    double start, level;
    double elapsed = 0.0;
    double total, fade_in, fade_out_start;
};

class scaler_t : public advancer::node_t,
                 public noncopyable,
                 public suicider::node_t,
                 public pre_shared::enable_pre_shared_from_this<scaler_t> {
public:
    scaler_t(const std::shared_ptr<actor_t>& actor, float from, float to, double duration)
        : actor(actor), from(from), to(to), duration(duration)
    {
    }

    void advance(const advancer::input_gate_t& gate) override
    {
        if (!gate.advancing) return;
        const auto owner = actor.lock();
        if (!owner) {
            kill();
            return;
        }
        elapsed += gate.dt;
        if (elapsed < duration) {
            const double k = duration == 0.0 ? 1.0 : elapsed / duration;
            set(*owner, float(from + (to - from) * k));
            return;
        }
        set(*owner, to);
        kill();
    }

    std::weak_ptr<actor_t> actor;
    float from, to;
    double elapsed = 0.0;
    double duration;

private:
    static void set(actor_t& actor, float v)
    {
        if (actor.scale_multiplier == v) return;
        actor.scale_multiplier = v;
        actor.apply_scale();
    }
};

} // namespace

void actor_t::floating_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    const auto owner = actor.lock();
    if (!owner) return;
    phase += gate.dt;
    owner->offset.y = float((1.0 - std::cos(phase)) + 0.1);
    owner->refresh_drawn_position();
}

void fadein_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (!target) {
        kill();
        return;
    }
    double& v = *target;
    v += gate.dt * rate;
    if (v < 1.0) return;
    v = 1.0;
    kill();
}

void fadeout_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    if (!target) {
        kill();
        return;
    }
    double& v = *target;
    v -= gate.dt * rate;
    if (v > 0.0) return;
    v = 0.0;
    kill();
}

void actor_t::time_alpha(double level, double total, double fade_in, double fade_out)
{
    run(implement->core(), std::make_shared<timer_t>(add_puppet_value(1.0), level, total, fade_in, fade_out));
}

void actor_t::set_floating(bool on)
{
    floating.reset();
    if (!on) return;
    floating = make_pre_shared<floating_t>(shared_from_this());
    implement->core().advancers.add(floating);
}

// A hide while a fade-in runs drops the fade-in's factor with it, so the actor shows fully
// for that instant before the new factor fades out from 1.
void actor_t::show_hide(bool show, bool at_once)
{
    if (at_once) marker.forget(*implement);
    if (show) {
        if (!hide_value) return;
        if (!at_once) {
            kill_fade(*this);
            fade_node = run(implement->core(), std::make_shared<fadein_t>(hide_value, fade_rate));
        }
        hide_value.reset();
        return;
    }
    if (!hideable) return;
    if (at_once) {
        hide_value = add_puppet_value(0.0);
        add_marker_hide(hide_value);
        return;
    }
    auto value = hide_value ? hide_value : add_puppet_value(1.0);
    kill_fade(*this);
    hide_value = value;
    add_marker_hide(value);
    fade_node = run(implement->core(), std::make_shared<fadeout_t>(std::move(value), fade_rate));
}

void actor_t::scale(float to, double duration)
{
    const float from = puppet ? puppet->impl().vertical_factor : 1.0f;
    run(implement->core(), make_pre_shared<scaler_t>(shared_from_this(), from, to, duration));
}

} // namespace halvex::Interface
