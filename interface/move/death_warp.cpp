#include "interface/move/death_warp.h"

#include "battle/floor/geometry.h"
#include "core/core.h"
#include "interface/actor/actor.h"
#include "interface/actor/facing.h"
#include "interface/actor/fader.h"
#include "interface/implement.h"
#include "sprite/puppet/puppet.h"

#include <cmath>
#include <utility>

namespace halvex::Interface {

namespace {

// A death fades from fully shown to gone in half a second.
constexpr double fade_per_second = 2.0;
// The ground of a warp's destination is raised less for an actor that arrives facing south.
constexpr std::int32_t south = 4;
constexpr float south_raise = 0.5f, other_raise = 2.0f;
// How long the return leg keeps the actor shown after the hold that hid it has gone.
constexpr double show_after_return = 0.3;

template <class Node> void start_in_core(core::core_t& core, const std::shared_ptr<Node>& node)
{
    core.advancers.add(node);
    core.suiciders.add(node);
}

} // namespace

dead_t::dead_t(implement_t* implement, std::int32_t unit_id, bool at_once)
    : sustained_actor_command_t(implement, unit_id), advancer::node_t(0), at_once(at_once)
{
}

void dead_t::on_begin(actor_t& actor)
{
    visibility = actor.add_puppet_value(1.0);
}

void dead_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing || !started() || finished()) return;
    if (visibility) {
        // At once finishes on the first advancing tick, even when the game time is held.
        *visibility = at_once ? 0.0 : *visibility - fade_per_second * gate.dt;
        if (*visibility > 0.0) return;
        implement->remove_actor(unit_id);
        implement->core().keep(std::move(visibility));
    }
    finish();
}

std::shared_ptr<dead_t> make_dead(implement_t& implement, std::int32_t unit_id, bool at_once)
{
    return std::make_shared<dead_t>(&implement, unit_id, at_once);
}

warp_t::executor_t::scale_down_t::scale_down_t(std::shared_ptr<puppet::puppet_t> copy, float start_scale)
    : advancer::node_t(0), copy(std::move(copy)), start_scale(start_scale),
      horizontal_scale(this->copy->impl().horizontal_factor), vertical_scale(this->copy->impl().vertical_factor)
{
    advance({});
}

void warp_t::executor_t::scale_down_t::advance(const advancer::input_gate_t& gate)
{
    if (gate.advancing) elapsed += gate.dt;
    if (elapsed >= duration) {
        kill();
        return;
    }
    const double f = start_scale + (end_scale - start_scale) * elapsed / duration;
    auto& p = copy->impl();
    p.horizontal_factor = float(horizontal_scale * f);
    p.vertical_factor = float(vertical_scale * f);
}

warp_t::executor_t::scale_up_t::scale_up_t(actor_t& actor)
    : advancer::node_t(0), actor(actor.weak_from_this()), factor(actor.add_scale_factor(0.0f))
{
}

void warp_t::executor_t::scale_up_t::advance(const advancer::input_gate_t& gate)
{
    if (!gate.advancing) return;
    elapsed += gate.dt;
    if (elapsed >= duration) {
        current = end;
        kill();
        return;
    }
    current = float(start + (end - start) * elapsed / duration);
    if (*factor == current) return;
    *factor = current;
    if (const auto a = actor.lock()) a->apply_scale();
}

void warp_t::executor_t::scale_up_t::on_suicide(bool)
{
    factor.reset();
    if (const auto a = actor.lock()) a->apply_scale();
}

warp_t::executor_t::executor_t(actor_t& actor, const warp_t& record)
    : actor(actor.weak_from_this()), target(record.target), return_leg(record.return_leg),
      stage(actor.implement->secondary_container())
{
    const std::int32_t direction = target->destination_direction;
    leg(actor, target->destination_x, target->destination_z, direction, direction == south ? south_raise : other_raise);
    if (actor.fader && actor.fader->is_active()) {
        // The fader would keep the actor hidden at the new place: it shows it at once, and the
        // hold keeps it hidden for as long as the executor lives.
        hold = actor.add_puppet_value(0.0);
        fade(actor, hold, fade_spec_t::at_once(true), fade_spec_t::at_once(true), -2);
    }
}

warp_t::executor_t::~executor_t()
{
    const auto a = actor.lock();
    const auto secondary = stage.lock();
    if (return_leg && a && secondary) {
        leg(*a, target->start_x, target->start_z, target->start_direction, 0.0f);
        if (hold) {
            implement_t& implement = *a->implement;
            auto shown = implement.wait_time(show_after_return);
            shown->push(implement.release_later(a->add_puppet_value(1.0)));
            secondary->push(shown);
        }
    }
    hold.reset();
}

void warp_t::executor_t::leg(actor_t& actor, std::int32_t x, std::int32_t z, std::int32_t direction, float raise)
{
    core::core_t& core = actor.implement->core();
    float start_scale = 1.0f;
    if (const auto running = grow.lock(); running && running->attached()) {
        start_scale = running->current;
        running->kill();
    }

    // The copy is taken once the growing factor is gone, so it carries only the actor's own scale.
    if (auto copy = actor.puppet->clone())
        start_in_core(core, std::make_shared<scale_down_t>(std::move(copy), start_scale));
    const auto up = std::make_shared<scale_up_t>(actor);
    grow = up;
    start_in_core(core, up);

    // An unset coordinate keeps the actor's own, as the moves do.
    const D3DXVECTOR3 world = stratum::int_point_world({x, z});
    const core::vec3_t now = actor.position();
    actor.set_position({std::isnan(world.x) ? now.x : world.x, 0.0f, std::isnan(world.z) ? now.z : world.z});

    // No direction has no angle: the facing stays.
    const stratum::grid_offset_t offset = stratum::dir_offset(std::uint32_t(direction));
    turn_actor(actor, stratum::point_angle(offset.dx, offset.dz));

    if (const actorinf_t* record = actor.record()) actor.puppet->set_default_pull(record->ground_value + raise, 1.0f);
    play_implement_sound("sb036", 1.0f);
}

std::shared_ptr<warp_t::executor_t> warp_t::executor_for(actor_t& actor)
{
    if (actor.unit_id != unit_id) return nullptr;
    if (auto live = executor.lock()) return live;
    auto made = std::make_shared<executor_t>(actor, *this);
    executor = made;
    return made;
}

driver::node_ptr make_warp(implement_t& implement, std::int32_t unit_id, std::shared_ptr<warp_t> record,
                           std::shared_ptr<void> watched)
{
    if (!record) return std::make_shared<driver::dummy_t>();
    return std::make_shared<actor_callback_t>(
        &implement, unit_id, [&implement, record = std::move(record), watched = std::move(watched)](actor_t& actor) {
            auto executor = record->executor_for(actor);
            if (!executor) return;
            auto wait = implement.wait_watch(watched);
            wait->push(implement.release_later(std::move(executor)));
            implement.secondary_container()->push(wait);
        });
}

} // namespace halvex::Interface
