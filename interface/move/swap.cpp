#include "interface/move/swap.h"

#include "interface/actor/actor.h"
#include "interface/helpers/angles.h"
#include "interface/implement.h"
#include "sprite/puppet/puppet.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace halvex::Interface {

namespace {

constexpr float swap_half_turn = std::numbers::pi_v<float>;

template <class T> T swap_lerp(T from, T to, double r)
{
    return T(from + (to - from) * r);
}

stratum::float_point_t grid_of_world(const core::vec3_t& world)
{
    return {stratum::world_to_grid_axis(world.x, stratum::dimensions.width, false),
            stratum::world_to_grid_axis(world.z, stratum::dimensions.height, true)};
}

stratum::float_point_t midpoint(stratum::float_point_t a, stratum::float_point_t b)
{
    return {(a.x + b.x) * 0.5f, (a.z + b.z) * 0.5f};
}

} // namespace

swap_t::swap_t(implement_t* implement, const actor_ptr& actor, std::int32_t unit_id, bool second,
               stratum::float_point_t centre, stratum::float_point_t point, std::weak_ptr<void> watched,
               double duration)
    : sustained_command_t(implement), advancer::node_t(order_key), watched(std::move(watched)), bound_unit_id(unit_id),
      point(point), centre(centre), duration(std::max(duration, std::numeric_limits<double>::min())),
      fade_from(second ? 0.0 : 1.0), fade_to(second ? 1.0 : 0.0)
{
    const float dx = point.x - centre.x, dz = point.z - centre.z;
    radius = std::hypot(dx, dz);
    const float theta = wrap_to_period(2.0f * swap_half_turn, std::atan2(dz, dx) + swap_half_turn) - swap_half_turn;
    angle_from = second ? theta + swap_half_turn : theta;
    angle_to = second ? theta : theta - swap_half_turn;
    angle = angle_from;
    if (actor) {
        bound_actor = actor;
        needs_binding = false;
    }
}

void swap_t::place_puppet(stratum::float_point_t at) const
{
    const auto actor = bound_actor.lock();
    if (!actor || !actor->puppet) return;
    const D3DXVECTOR3 world = stratum::grid_to_world(at);
    actor->puppet->impl().position = {world.x, 0.0f, world.z};
}

void swap_t::advance(const advancer::input_gate_t& gate)
{
    if (finished() || !watched.expired()) return;
    if (needs_binding) {
        if (const actor_ptr actor = implement->find_actor(bound_unit_id)) {
            bound_actor = actor;
            needs_binding = false;
            if (actor->puppet) fade = actor->puppet->add_shared_value(fade_from);
        }
    }
    if (!gate.advancing) return;
    elapsed += gate.dt;
    if (elapsed < duration) {
        const double r = elapsed / duration;
        if (fade) *fade = swap_lerp(fade_from, fade_to, r);
        if (!bound_actor.expired()) {
            angle = swap_lerp(angle_from, angle_to, r);
            place_puppet({centre.x + radius * std::cos(angle), centre.z + radius * std::sin(angle)});
        }
        return;
    }
    place_puppet(point);
    finish();
}

unit_wait_t::unit_wait_t(implement_t* implement, std::int32_t unit_id, std::weak_ptr<void> watched)
    : sustained_actor_command_t(implement, unit_id), watched(std::move(watched))
{
}

void unit_wait_t::advance(const advancer::input_gate_t&)
{
    if (!finished() && watched.expired()) finish();
}

std::shared_ptr<unit_wait_t> make_unit_wait(implement_t& implement, std::int32_t unit_id,
                                            const std::shared_ptr<void>& watched)
{
    return std::make_shared<unit_wait_t>(&implement, unit_id, watched);
}

stratum::float_point_t drawn_grid_point(const actor_t& actor)
{
    if (!actor.puppet) return grid_of_world(actor.position());
    const auto& p = actor.puppet->impl().position;
    return grid_of_world({p.x, p.y, p.z});
}

std::shared_ptr<actor_block_callback_t> make_trade_places_callback(implement_t& implement, std::int32_t a,
                                                                   std::int32_t b, stratum::float_point_t point,
                                                                   std::weak_ptr<void> watched, double duration)
{
    implement_t* at = &implement;
    return std::make_shared<actor_block_callback_t>(
        at, std::vector<std::int32_t>{a, b}, [at, a, point, watched, duration](std::vector<actor_ptr>& actors) {
            if (actors.size() != 2 || !actors[0] || !actors[1]) return;
            // The block lists its actors by ascending unit id.
            const actor_ptr& first = actors[0]->unit_id == a ? actors[0] : actors[1];
            const actor_ptr& second = first == actors[0] ? actors[1] : actors[0];
            const stratum::float_point_t ga = drawn_grid_point(*first), gb = drawn_grid_point(*second);
            const stratum::float_point_t p{std::isnan(point.x) ? gb.x : point.x, std::isnan(point.z) ? gb.z : point.z};
            const auto& container = at->secondary_container();
            container->push(
                std::make_shared<swap_t>(at, first, first->unit_id, true, midpoint(p, ga), p, watched, duration));
            container->push(
                std::make_shared<swap_t>(at, second, second->unit_id, true, midpoint(ga, gb), ga, watched, duration));
        });
}

std::shared_ptr<actor_callback_t> make_swap_callback(implement_t& implement, std::int32_t unit_id, bool second,
                                                     stratum::float_point_t point, std::weak_ptr<void> watched,
                                                     double duration)
{
    implement_t* at = &implement;
    return std::make_shared<actor_callback_t>(at, unit_id, [at, unit_id, second, point, watched, duration](actor_t&) {
        const stratum::float_point_t centre{point.x, point.z - 0.2f};
        at->secondary_container()->push(
            std::make_shared<swap_t>(at, nullptr, unit_id, second, centre, point, watched, duration));
    });
}

} // namespace halvex::Interface
