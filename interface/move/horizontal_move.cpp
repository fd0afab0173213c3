#include "interface/move/horizontal_move.h"

#include "core/core.h"
#include "core/general/general.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"

#include <algorithm>
#include <cmath>

namespace halvex::Interface {

namespace {

// Kinds with this flag play the run motion once instead of looping it.
constexpr int run_once_bit = 1;
// The longest catch-up a carried overshoot may give the next move: two sub-steps.
constexpr double max_carry_step = 1.0 / 30.0;
// How long the looping run motion outlives its move, so that a following run can share it.
constexpr double run_passive_linger = 0.1;

} // namespace

float interpolate(float a, float b, double f)
{
    if (a == b) return a;
    const float d = b - a;
    return float(double(a) + double(d) * f);
}

actor_ptr move_actor(const sustained_actor_command_t& move)
{
    return move.started() ? move.actor() : move.implement->find_actor(move.unit_id);
}

actor_ptr ticked_actor(sustained_actor_command_t& move, const advancer::input_gate_t& gate)
{
    if (!gate.advancing || move.finished()) return nullptr;
    actor_ptr actor = move_actor(move);
    if (!actor) move.finish();
    return actor;
}

horizontal_move_t::horizontal_move_t(implement_t* implement, std::int32_t unit_id, stratum::grid_point_t target_cell,
                                     double duration)
    : sustained_move_actor_command_t(implement, unit_id), target_cell(target_cell), duration(duration)
{
}

void horizontal_move_t::on_begin(actor_t& actor)
{
    move_token = std::make_shared<int>(0);
    auto& markers = actor.move_markers;
    while (!markers.empty() && markers.back().expired())
        markers.pop_back();
    markers.push_back(move_token);

    // An unset coordinate keeps the actor's: a NaN target would put the actor nowhere.
    const std::int32_t cell[2] = {target_cell.x != INT_MIN ? target_cell.x : actor.marker.last_cell[0],
                                  target_cell.z != INT_MIN ? target_cell.z : actor.marker.last_cell[1]};
    actor.set_cell(cell);

    start = actor.position();
    const D3DXVECTOR3 world = stratum::int_point_world(target_cell);
    target = {std::isnan(world.x) ? start.x : world.x, 0.0f, std::isnan(world.z) ? start.z : world.z};

    if (duration < 0.0) {
        const float dx = target.x - start.x, dz = target.z - start.z;
        const float distance = std::sqrt(dx * dx + dz * dz);
        duration = -duration * distance / stratum::world_units_per_cell;
    }
    boost_at = std::min(std::nextafter(duration, -std::numeric_limits<double>::infinity()),
                        std::max(duration - 0.1, duration * 0.5));

    if (actor.overrun_carry > 0.0) {
        const double carry = std::exchange(actor.overrun_carry, 0.0);
        advance_by(std::min(max_carry_step, carry));
        implement->core().request_settle_pass();
    }
}

void horizontal_move_t::on_end(actor_t*)
{
    move_token.reset();
}

void horizontal_move_t::advance(const advancer::input_gate_t& gate)
{
    if (gate.advancing) advance_by(gate.dt);
}

void horizontal_move_t::advance_by(double dt)
{
    const actor_ptr actor = move_actor(*this);
    if (!actor) {
        finish();
        return;
    }
    elapsed += dt;
    const double t = duration > 0.0 ? std::min(elapsed / duration, 1.0) : 1.0;
    const double e = std::pow(t, exponent);
    const core::vec3_t now = actor->position();
    actor->set_position({interpolate(start.x, target.x, e), now.y, interpolate(start.z, target.z, e)});

    if (elapsed >= boost_at) {
        implement->core().boost(std::max(0.0, duration - elapsed) + 0.2);
        boost_at = std::numeric_limits<double>::infinity();
    }
    const double overshoot = elapsed - duration;
    if (overshoot < 0.0) return;
    actor->overrun_carry = std::max(actor->overrun_carry, overshoot);
    finish();
}

void run_t::on_begin(actor_t& actor)
{
    horizontal_move_t::on_begin(actor);
    // A carried overshoot may already have ended the move: nothing would release the motion.
    if (finished() || !actor.puppet) return;
    puppet::puppet_t& puppet = *actor.puppet;
    const puppet::name_t& name = actor_t::motion_name(std::uint32_t(motion_state));
    // The puppet has no locked passives yet, so a current passive never stops the one-shot.
    if (actor.record()->has_flag(run_once_bit)) {
        const double length = puppet.motion_length(name);
        if (length < 10.0 && puppet.play_motion(name, std::min(length, duration)).first) {
            actor.motion_passives.clear();
            return;
        }
    }
    run_passive = puppet.add_passive(name, motion_state, true);
    actor.motion_passives.clear();
}

void run_t::on_end(actor_t* actor)
{
    if (run_passive)
        general::unsell_t::make(implement->core(), std::exchange(run_passive, nullptr), run_passive_linger);
    horizontal_move_t::on_end(actor);
}

std::shared_ptr<fly_t> make_fly(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t target_cell,
                                double seconds)
{
    return std::make_shared<fly_t>(&implement, unit_id, target_cell, std::max(seconds, 0.0));
}

std::shared_ptr<run_t> make_run(implement_t& implement, std::int32_t unit_id, stratum::grid_point_t target_cell,
                                double seconds_per_cell)
{
    return std::make_shared<run_t>(&implement, unit_id, target_cell, -std::max(seconds_per_cell, 0.0));
}

void install_move_makers()
{
    class makers_t final : public move_makers_t {
    public:
        driver::node_ptr fly(implement_t& implement, std::int32_t unit_id, std::int32_t x, std::int32_t y,
                             double seconds) override
        {
            return make_fly(implement, unit_id, {x, y}, seconds);
        }
        driver::node_ptr run(implement_t& implement, std::int32_t unit_id, std::int32_t x, std::int32_t y,
                             double seconds_per_cell) override
        {
            return make_run(implement, unit_id, {x, y}, seconds_per_cell);
        }
    };
    static makers_t makers;
    set_move_makers(&makers);
}

bool under_horizontal_move(const actor_t& actor)
{
    return std::any_of(actor.move_markers.begin(), actor.move_markers.end(),
                       [](const std::weak_ptr<int>& m) { return !m.expired(); });
}

} // namespace halvex::Interface
