#pragma once
// Moves that change an actor's height or its look while another command moves it along the
// floor: a launch straight up, a toss along an arc, falls under gravity, a scale that follows
// the height and a blur of fading afterimages. The height moves write only y, so they combine
// with a horizontal move running at the same time.
#include "core/advancer/node.h"
#include "core/suicider/node.h"
#include "interface/command/command.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>

namespace halvex::puppet {
class puppet_t;
}

namespace halvex::Interface {

// A parabola y(s) = a (s + o)^2 + b (s + o) + c through three points (s, y); the abscissae are
// shifted by o so that neither of the first two is zero, as the elimination does not pivot.
struct arc_t {
    double a = 0.0, b = 0.0, c = 0.0, o = 0.0;
    static arc_t fit(const double (&s)[3], const double (&y)[3]);
    double at(double s) const;
};

// An eased height change from one height to another.
class vertical_move_t : public sustained_actor_command_t, public advancer::node_t {
public:
    vertical_move_t(implement_t* implement, std::int32_t unit_id, float from_height, float to_height, double duration,
                    double exponent);
    void advance(const advancer::input_gate_t& gate) override;

    double elapsed = 0.0;
    double duration;
    double exponent;
    float from_height, to_height;

protected:
    // After each height the move sets.
    virtual void on_height(actor_t&, float) {}
};

class launch_t : public vertical_move_t {
public:
    using vertical_move_t::vertical_move_t;
};

// A parabolic height over a span of the arc through (0, 0), (0.5, h), (1, 0).
class toss_t : public sustained_actor_command_t, public advancer::node_t {
public:
    toss_t(implement_t* implement, std::int32_t unit_id, float height, double duration, double span);
    void advance(const advancer::input_gate_t& gate) override;

    double elapsed = 0.0;
    double duration;
    double span;
    arc_t arc;
};

// Falls under gravity to a floor height, integrating in fixed steps of time_scale / 120 s of
// scaled time from the banked game time, so that the fall is the same at any frame rate.
class fall_t : public sustained_actor_command_t, public advancer::node_t {
public:
    fall_t(implement_t* implement, std::int32_t unit_id, float floor_height, double time_scale);
    void advance(const advancer::input_gate_t& gate) override;

    float floor_height;
    double gravity = 9.80665;
    // The drop of one step, growing by gravity × step every step.
    double velocity = 0.0;
    double time_bank = 0.0;
    double time_scale;

protected:
    virtual void on_height(actor_t&, float) {}
};

class subside_t : public fall_t {
public:
    subside_t(implement_t* implement, std::int32_t unit_id, double time_scale);
};

// Falls into a pit: once below the floor the puppet's shadow goes.
class drop_t : public fall_t {
public:
    drop_t(implement_t* implement, std::int32_t unit_id, double time_scale);

    // Made when the actor first reaches the floor; the puppet's level while it lives.
    std::shared_ptr<float> below_floor_level;

protected:
    void on_height(actor_t& actor, float height) override;
    void on_end(actor_t* actor) override;
};

// While the watched object lives, the actor's scale follows its height: 1 on the floor, the
// peak scale at the peak height (by the square root of the height).
class hiscale_t : public sustained_actor_command_t, public advancer::node_t {
public:
    hiscale_t(implement_t* implement, std::int32_t unit_id, std::weak_ptr<void> watched, float peak_height,
              float peak_scale);
    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<void> watched;
    float root_height;
    float peak_scale;
};

// While the watched object lives, leaves a fading afterimage of the actor every 0.025 s.
class blur_t : public sustained_actor_command_t, public advancer::node_t {
public:
    class fadeout_t;

    blur_t(implement_t* implement, std::int32_t unit_id, std::weak_ptr<void> watched);
    void advance(const advancer::input_gate_t& gate) override;

    std::weak_ptr<void> watched;
    double interval = 0.025;
    // Starts just above 0, so that the first advancing tick spawns.
    double countdown;
};

// One afterimage: from three quarters opacity with a bluish tint to nothing, darkening, in 0.3 s.
class blur_t::fadeout_t : public advancer::node_t, public suicider::node_t {
public:
    explicit fadeout_t(std::shared_ptr<puppet::puppet_t> puppet);
    void advance(const advancer::input_gate_t& gate) override;
    // The look at the fraction r of the fade.
    void apply(double r);

    std::shared_ptr<puppet::puppet_t> puppet;
    std::shared_ptr<double> alpha;
    std::shared_ptr<D3DXCOLOR> tint;
    double elapsed = 0.0;
    double duration = 0.3;
};

std::shared_ptr<launch_t> make_launch(implement_t& implement, std::int32_t unit_id);
std::shared_ptr<toss_t> make_toss(implement_t& implement, std::int32_t unit_id, float height, double duration,
                                  double span);
std::shared_ptr<subside_t> make_subside(implement_t& implement, std::int32_t unit_id, double time_scale);
std::shared_ptr<drop_t> make_drop(implement_t& implement, std::int32_t unit_id, double time_scale);
std::shared_ptr<hiscale_t> make_hiscale(implement_t& implement, std::int32_t unit_id,
                                        const std::shared_ptr<void>& watched, float peak_height, float peak_scale);
std::shared_ptr<blur_t> make_blur(implement_t& implement, std::int32_t unit_id, const std::shared_ptr<void>& watched);

} // namespace halvex::Interface
