#include "interface/move/vertical_move.h"

#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"
#include "interface/move/horizontal_move.h"
#include "sprite/puppet/puppet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace halvex::Interface {

namespace {

// A launch rises 60 units in the time a fall of 25 takes, scaled.
constexpr float launch_height = 60.0f;
const double launch_duration = 0.1 * std::sqrt(60.0) / std::sqrt(25.0);
// A pit lies this far below the floor.
constexpr float pit_floor = -52.5f;
constexpr double fall_steps_per_second = 120.0;

void set_height(actor_t& actor, float y)
{
    const core::vec3_t now = actor.position();
    actor.set_position({now.x, y, now.z});
}

} // namespace

arc_t arc_t::fit(const double (&s)[3], const double (&y)[3])
{
    arc_t arc;
    while (s[0] + arc.o == 0.0 || s[1] + arc.o == 0.0)
        arc.o += 1.0;
    double m[3][4];
    for (int i = 0; i < 3; ++i) {
        const double x = s[i] + arc.o;
        m[i][0] = x * x;
        m[i][1] = x;
        m[i][2] = 1.0;
        m[i][3] = y[i];
    }
    for (int k = 0; k < 3; ++k) {
        const double pivot = m[k][k];
        for (double& v : m[k])
            v /= pivot;
        for (int i = 0; i < 3; ++i) {
            if (i == k) continue;
            const double f = m[i][k];
            for (int j = 0; j < 4; ++j)
                m[i][j] -= f * m[k][j];
        }
    }
    arc.a = m[0][3];
    arc.b = m[1][3];
    arc.c = m[2][3];
    return arc;
}

double arc_t::at(double s) const
{
    const double x = s + o;
    return a * x * x + b * x + c;
}

vertical_move_t::vertical_move_t(implement_t* implement, std::int32_t unit_id, float from_height, float to_height,
                                 double duration, double exponent)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), duration(duration), exponent(exponent),
      from_height(from_height), to_height(to_height)
{
}

void vertical_move_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    elapsed += gate.dt;
    const double t = duration > 0.0 ? std::min(elapsed / duration, 1.0) : 1.0;
    const float y = interpolate(from_height, to_height, std::pow(t, exponent));
    set_height(*actor, y);
    on_height(*actor, y);
    if (elapsed >= duration) finish();
}

toss_t::toss_t(implement_t* implement, std::int32_t unit_id, float height, double duration, double span)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), duration(duration), span(span),
      arc(arc_t::fit({0.0, 0.5, 1.0}, {0.0, double(height), 0.0}))
{
}

void toss_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    elapsed += gate.dt;
    const double t = duration > 0.0 ? std::min(elapsed / duration, 1.0) : 1.0;
    set_height(*actor, float(arc.at(span * t)));
    if (elapsed >= duration) finish();
}

fall_t::fall_t(implement_t* implement, std::int32_t unit_id, float floor_height, double time_scale)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), floor_height(floor_height),
      time_scale(std::max(time_scale, DBL_EPSILON))
{
}

void fall_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    const double step = time_scale * (1.0 / fall_steps_per_second);
    time_bank += time_scale * gate.dt;
    float y = actor->position().y;
    bool landed = false;
    while (time_bank >= step) {
        velocity += gravity * step;
        time_bank -= step;
        y = float(y - velocity);
        if (y <= floor_height) {
            y = floor_height;
            landed = true;
            break;
        }
    }
    set_height(*actor, y);
    on_height(*actor, y);
    if (landed) finish();
}

subside_t::subside_t(implement_t* implement, std::int32_t unit_id, double time_scale)
    : fall_t(implement, unit_id, 0.0f, time_scale)
{
}

drop_t::drop_t(implement_t* implement, std::int32_t unit_id, double time_scale)
    : fall_t(implement, unit_id, pit_floor, time_scale)
{
}

void drop_t::on_height(actor_t& actor, float height)
{
    if (height > 0.0f || below_floor_level) return;
    // No shadow on the floor above a puppet in the pit.
    actor.puppet->impl().shadow.reset();
    below_floor_level = std::make_shared<float>(0.0f);
}

void drop_t::on_end(actor_t*)
{
    below_floor_level.reset();
}

hiscale_t::hiscale_t(implement_t* implement, std::int32_t unit_id, std::weak_ptr<void> watched, float peak_height,
                     float peak_scale)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), watched(std::move(watched)),
      root_height(std::sqrt(peak_height)), peak_scale(peak_scale)
{
}

void hiscale_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    if (watched.expired()) {
        if (actor->scale_multiplier != 1.0f) {
            actor->scale_multiplier = 1.0f;
            actor->apply_scale();
        }
        finish();
        return;
    }
    // Below the floor counts as on it: the root of a negative height has no value.
    const float height = std::max(actor->position().y, 0.0f);
    const float r = root_height == 0.0f ? 1.0f : std::sqrt(height) / root_height;
    const float scale = peak_scale == 1.0f ? 1.0f : 1.0f + (peak_scale - 1.0f) * r;
    if (scale == actor->scale_multiplier) return;
    actor->scale_multiplier = scale;
    actor->apply_scale();
}

blur_t::blur_t(implement_t* implement, std::int32_t unit_id, std::weak_ptr<void> watched)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), watched(std::move(watched)),
      countdown(DBL_MIN)
{
}

void blur_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    countdown -= gate.dt;
    if (countdown > 0.0) return;
    if (watched.expired()) {
        finish();
        return;
    }
    countdown += interval;
    auto copy = actor->puppet ? actor->puppet->clone() : nullptr;
    if (!copy) {
        finish();
        return;
    }
    auto fadeout = std::make_shared<fadeout_t>(std::move(copy));
    core::core_t& core = implement->core();
    core.advancers.add(fadeout);
    core.suiciders.add(fadeout);
}

blur_t::fadeout_t::fadeout_t(std::shared_ptr<puppet::puppet_t> puppet)
    : advancer::node_t(0), puppet(std::move(puppet)), alpha(this->puppet->add_shared_value(1.0)),
      tint(this->puppet->impl().add_tint(D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f)))
{
    apply(0.0);
}

void blur_t::fadeout_t::apply(double r)
{
    *alpha = 0.75 - 0.75 * r;
    const int v = int(std::clamp(128.0 - 80.0 * r, 48.0, 128.0));
    const float rg = float(v) / 255.0f;
    *tint = D3DXCOLOR(rg, rg, 1.0f, 1.0f);
}

void blur_t::fadeout_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !alpha) return;
    elapsed += gate.dt;
    if (elapsed < duration) {
        apply(elapsed / duration);
        return;
    }
    apply(1.0);
    alpha.reset();
    tint.reset();
    kill();
}

std::shared_ptr<launch_t> make_launch(implement_t& implement, std::int32_t unit_id)
{
    return std::make_shared<launch_t>(&implement, unit_id, 0.0f, launch_height, launch_duration, 1.0);
}

std::shared_ptr<toss_t> make_toss(implement_t& implement, std::int32_t unit_id, float height, double duration,
                                  double span)
{
    return std::make_shared<toss_t>(&implement, unit_id, height, duration, span);
}

std::shared_ptr<subside_t> make_subside(implement_t& implement, std::int32_t unit_id, double time_scale)
{
    return std::make_shared<subside_t>(&implement, unit_id, time_scale);
}

std::shared_ptr<drop_t> make_drop(implement_t& implement, std::int32_t unit_id, double time_scale)
{
    return std::make_shared<drop_t>(&implement, unit_id, time_scale);
}

std::shared_ptr<hiscale_t> make_hiscale(implement_t& implement, std::int32_t unit_id,
                                        const std::shared_ptr<void>& watched, float peak_height, float peak_scale)
{
    return std::make_shared<hiscale_t>(&implement, unit_id, watched, peak_height, peak_scale);
}

std::shared_ptr<blur_t> make_blur(implement_t& implement, std::int32_t unit_id, const std::shared_ptr<void>& watched)
{
    return std::make_shared<blur_t>(&implement, unit_id, watched);
}

} // namespace halvex::Interface
