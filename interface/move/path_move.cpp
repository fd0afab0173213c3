#include "interface/move/path_move.h"

#include "core/core.h"
#include "core/effect_port.h"
#include "interface/actor/actor.h"
#include "interface/actor/bogey.h"
#include "interface/actor/facing.h"
#include "interface/implement.h"
#include "interface/move/death_warp.h"
#include "interface/move/horizontal_move.h"
#include "sprite/puppet/locater.h"
#include "sprite/puppet/puppet.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>

namespace halvex::Interface {

namespace {

constexpr float nan_f = stratum::nan_f;
const core::vec3_t unset{nan_f, nan_f, nan_f};
// A diagonal step covers the diagonal of a cell.
constexpr float diagonal = 1.4142135f;
// The second hop of a step is lower than the first by default.
constexpr float back_height_share = 0.75f;
constexpr double default_back_duration = 0.1;
// Effect 2 is the grey smoke puff; one every 0.025 s at most.
constexpr int smoke_puff = 2;
constexpr double smoke_interval = 0.025;

bool is_unset(const core::vec3_t& v)
{
    return std::isnan(v.x);
}

bool operator==(const core::vec3_t& a, const core::vec3_t& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

core::vec3_t lerp(const core::vec3_t& a, const core::vec3_t& b, double s)
{
    if (a == b) return a;
    return {interpolate(a.x, b.x, s), interpolate(a.y, b.y, s), interpolate(a.z, b.z, s)};
}

core::vec3_t to_vec(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

// The point's position now, into `out`; false (and `out` untouched) when it has none.
bool locate(puppet::locater_t& point, core::vec3_t& out)
{
    const D3DXVECTOR3* at = point.position();
    if (!at) return false;
    out = to_vec(*at);
    return true;
}

core::vec3_t point_world(stratum::float_point_t p)
{
    return to_vec(stratum::point_world(p, 0.0f));
}

// An unset coordinate of a cell's world position keeps the origin's.
core::vec3_t keep_unset(core::vec3_t v, const core::vec3_t& origin)
{
    if (std::isnan(v.x)) v.x = origin.x;
    if (std::isnan(v.z)) v.z = origin.z;
    return v;
}

// NaN takes the default; anything else is at least the floor.
double or_default(double v, double fallback, double floor)
{
    return std::isnan(v) ? fallback : std::max(v, floor);
}

arc_t hop(float height)
{
    return arc_t::fit({0.0, 0.5, 1.0}, {0.0, double(height), 0.0});
}

// Turns the actor to a direction 0..7; other directions have no angle and leave it alone.
void end_turn(actor_t& actor, std::int32_t direction)
{
    const stratum::grid_offset_t offset = stratum::dir_offset(std::uint32_t(direction));
    turn_actor(actor, stratum::point_angle(offset.dx, offset.dz));
}

} // namespace

step_t::step_t(implement_t* implement, std::int32_t unit_id, stratum::float_point_t start, float angle,
               std::optional<return_spec_t> return_spec, heights_t heights, durations_t durations, float distance,
               std::shared_ptr<warp_t> warp, const stratum::float_point_t* explicit_target, double back_at)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), return_spec(return_spec), origin(unset),
      out_duration(or_default(durations.out, DBL_MIN, DBL_MIN)),
      back_duration(or_default(durations.back, default_back_duration, DBL_MIN)),
      back_at(or_default(back_at, DBL_MIN, DBL_MIN)), out_height(float(or_default(heights.out, 0.0, 0.0))),
      back_height(float(or_default(heights.back, back_height_share * out_height, 0.0))), warp(std::move(warp))
{
    const float turn = angle - float(std::numbers::pi / 2);
    const stratum::float_point_t end = explicit_target ? *explicit_target
                                                       : stratum::float_point_t{start.x + distance * std::cos(turn),
                                                                                start.z + distance * std::sin(turn)};
    target = point_world(end);
    home = point_world(start);
    out_arc = hop(out_height);
    back_arc = hop(back_height);
}

void step_t::first_tick(actor_t& actor)
{
    if (warp) warp_executor = warp->executor_for(actor);
    origin = actor.position();
    target.y = origin.y + (home.y - origin.y) / 2;
    if (return_spec) home = point_world(return_spec->point);
    follow_hold = suspend_bogey_follow(actor);
}

void step_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    if (is_unset(origin)) first_tick(*actor);
    back_at -= gate.dt;
    if (back_at > 0.0) {
        if (out_elapsed >= out_duration) return;
        out_elapsed += gate.dt;
        if (out_elapsed < out_duration) {
            const float s = float(std::sqrt(out_elapsed / out_duration));
            core::vec3_t p = lerp(origin, target, s);
            p.y = float(p.y + out_arc.at(s));
            actor->set_position(p);
        } else {
            actor->set_position(target);
        }
        return;
    }
    back_elapsed += gate.dt;
    if (back_elapsed < back_duration) {
        const double r = back_elapsed / back_duration;
        core::vec3_t p = lerp(target, home, 3 * r * r - 2 * r * r * r);
        p.y = float(p.y + back_arc.at(r));
        actor->set_position(p);
        return;
    }
    actor->set_position(home);
    warp_executor.reset();
    if (return_spec && return_spec->direction != -1) end_turn(*actor, return_spec->direction);
    follow_hold.reset();
    finish();
}

void step_t::on_end(actor_t*)
{
    warp_executor.reset();
    follow_hold.reset();
}

move2_t::move2_t(implement_t* implement, std::int32_t unit_id, stratum::grid_point_t cell, std::int32_t end_direction,
                 double duration, bool smoke)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), origin(unset),
      target(to_vec(stratum::int_point_world(cell))), duration(duration), smoke(smoke), end_direction(end_direction)
{
}

void move2_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    if (is_unset(origin)) {
        origin = actor->position();
        target = keep_unset(target, origin);
    }
    elapsed += gate.dt;
    const double r = duration > 0.0 ? std::clamp(elapsed / duration, 0.0, 1.0) : 1.0;
    if (elapsed < duration) actor->set_position(lerp(origin, target, r));
    if (smoke) {
        smoke_timer += gate.dt;
        if (smoke_timer > smoke_interval) {
            smoke_timer -= smoke_interval;
            const core::vec3_t at = actor->position();
            const float position[3] = {at.x, at.y, at.z};
            const core::creation_group_scope_t interface_switch(true);
            DispatchEffectScaled(smoke_puff, position, nullptr, float(6.0 - 5.0 * std::sqrt(r)));
        }
    }
    if (elapsed < duration) return;
    actor->set_position(target);
    if (end_direction != -1) end_turn(*actor, end_direction);
    finish();
}

recipro_t::recipro_t(implement_t* implement, std::int32_t unit_id, stratum::grid_point_t final_cell,
                     stratum::float_point_t via_point, double t1, double t2, double t3)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), origin(unset), out_end(t1),
      via(point_world(via_point)), hold_end(t1 + t2), final(to_vec(stratum::int_point_world(final_cell))),
      back_end(t1 + t2 + t3)
{
}

void recipro_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    if (is_unset(origin)) {
        origin = actor->position();
        final = keep_unset(final, origin);
    }
    elapsed += gate.dt;
    if (elapsed < out_end) {
        phase = 1;
        actor->set_position(lerp(origin, via, elapsed / out_end));
    } else if (elapsed < hold_end) {
        if (phase == 2) return;
        phase = 2;
        actor->set_position(via);
    } else if (elapsed < back_end) {
        phase = 3;
        actor->set_position(lerp(via, final, (elapsed - hold_end) / (back_end - hold_end)));
    } else {
        if (phase != 4) {
            phase = 4;
            actor->set_position(final);
        }
        finish();
    }
}

dynamic_t::dynamic_t(implement_t* implement, std::int32_t unit_id, std::int32_t target_unit_id,
                     std::int32_t locater_index, float height, double duration)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), duration(duration), height(height),
      origin(unset), target_point(unset), offset{0.0f, 0.0f, 0.0f}
{
    const actor_ptr target = implement->find_actor(target_unit_id);
    if (!target) return;
    target_actor = target;
    if (target->puppet) target_locater = target->puppet->make_locater_at(locater_index);
}

dynamic_t::~dynamic_t() = default;

void dynamic_t::on_begin(actor_t& actor)
{
    origin = actor.position();
    if (actor.puppet) own_locater = actor.puppet->make_locater_at(0);
    const actor_ptr target = target_actor.lock();
    target_point = target ? target->position() : origin;
    if (target_locater) locate(*target_locater, target_point);
    fit();
}

void dynamic_t::fit()
{
    const double landing = double(target_point.y) + offset.y;
    arc = arc_t::fit({0.0, 1.0, 0.5}, {double(origin.y), landing, landing + height});
}

void dynamic_t::advance(const advancer::input_gate_t& gate)
{
    const actor_ptr actor = ticked_actor(*this, gate);
    if (!actor) return;
    bool changed = !std::exchange(fitted_on_tick_, true);
    if (core::vec3_t now; target_locater && locate(*target_locater, now) && !(now == target_point)) {
        target_point = now;
        changed = true;
    }
    // Without an anchor of its own the mover's position itself lands on the point.
    if (core::vec3_t anchor; own_locater && locate(*own_locater, anchor)) {
        const core::vec3_t at = actor->position();
        const core::vec3_t now{at.x - anchor.x, at.y - anchor.y, at.z - anchor.z};
        if (!(now == offset)) {
            offset = now;
            changed = true;
        }
    }
    if (changed) fit();
    const core::vec3_t dest{target_point.x + offset.x, target_point.y + offset.y, target_point.z + offset.z};
    elapsed += gate.dt;
    if (elapsed < duration) {
        const double r = std::min(elapsed / duration, 1.0);
        core::vec3_t p = lerp(origin, dest, r);
        p.y = float(arc.at(r));
        actor->set_position(p);
        return;
    }
    actor->set_position(dest);
    finish();
}

std::shared_ptr<step_t> make_step(implement_t& implement, std::int32_t unit_id, stratum::float_point_t start,
                                  float angle, std::optional<step_t::return_spec_t> return_spec,
                                  step_t::heights_t heights, step_t::durations_t durations, float distance,
                                  std::shared_ptr<warp_t> warp, const stratum::float_point_t* explicit_target,
                                  double back_at)
{
    return std::make_shared<step_t>(&implement, unit_id, start, angle, return_spec, heights, durations, distance,
                                    std::move(warp), explicit_target, back_at);
}

std::shared_ptr<step_t> make_step_dir(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t start,
                                      std::int32_t direction, std::optional<step_t::return_spec_t> return_spec,
                                      step_t::heights_t heights, step_t::durations_t durations, float distance,
                                      std::shared_ptr<warp_t> warp, const stratum::float_point_t* explicit_target,
                                      double back_at)
{
    const bool has_direction = direction >= 0 && direction < 8;
    const float angle = has_direction ? float(direction * 2 * std::numbers::pi / 8) : nan_f;
    if (direction % 2 == 1) distance *= diagonal;
    return make_step(implement, unit_id, stratum::point_to_float(start), angle, return_spec, heights, durations,
                     distance, std::move(warp), explicit_target, back_at);
}

std::shared_ptr<step_t> make_step_dir_plain(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t start,
                                            std::int32_t direction, step_t::heights_t heights,
                                            step_t::durations_t durations, float distance, std::shared_ptr<warp_t> warp,
                                            const stratum::float_point_t* explicit_target, double back_at)
{
    return make_step_dir(implement, unit_id, start, direction, std::nullopt, heights, durations, distance,
                         std::move(warp), explicit_target, back_at);
}

std::shared_ptr<move2_t> make_move2(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t cell,
                                    std::int32_t end_direction, double duration, bool smoke)
{
    return std::make_shared<move2_t>(&implement, unit_id, cell, end_direction, duration, smoke);
}

std::shared_ptr<recipro_t> make_recipro(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t final_cell,
                                        stratum::float_point_t via_point, double t1, double t2, double t3)
{
    return std::make_shared<recipro_t>(&implement, unit_id, final_cell, via_point, t1, t2, t3);
}

std::shared_ptr<dynamic_t> make_dynamic(implement_t& implement, std::int32_t unit_id, std::int32_t target_unit_id,
                                        std::int32_t locater_index, float height, double duration)
{
    return std::make_shared<dynamic_t>(&implement, unit_id, target_unit_id, locater_index, height, duration);
}

} // namespace halvex::Interface
