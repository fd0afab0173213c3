#include "interface/actor/bogey.h"

#include "battle/floor/geometry.h"
#include "core/core.h"
#include "interface/implement.h"

#include <cmath>
#include <numbers>
#include <tuple>

namespace halvex::Interface {

namespace {

constexpr float side_yaw = 2.3736477f; // 136°
constexpr float rear_yaw = 3.9095376f; // 224°
constexpr float bogey_distance = 3.75f;
// Seconds: the time constant of the companion's easing.
constexpr double ease_seconds = 0.1;

using link_ptr = std::weak_ptr<actor_t::connect_bogey_t>;

std::vector<link_ptr>& all_links()
{
    static std::vector<link_ptr> links;
    return links;
}

template <class T> void prune_back(std::vector<std::weak_ptr<T>>& list)
{
    while (!list.empty() && list.back().expired())
        list.pop_back();
}

bool same_point(const core::vec3_t& a, const core::vec3_t& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

core::vec3_t plus(const core::vec3_t& a, const core::vec3_t& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

core::vec3_t bogey_vec(const D3DXVECTOR3& v)
{
    return {v.x, v.y, v.z};
}

float leader_puppet_facing(const actor_t& leader)
{
    return leader.puppet->impl().holder->yaw;
}

void approach_value(float& current, float target, double dt)
{
    if (std::fabs(target - current) > 0.001f)
        current += float((target - current) * dt / ease_seconds);
    else
        current = target;
}

// Turns the short way round.
void approach_angle(float& current, float target, double dt)
{
    constexpr float half = std::numbers::pi_v<float>;
    float t = wrap_to_period(two_pi, target + half) - half;
    const float c = wrap_to_period(two_pi, current + half) - half;
    if (t < c) t += two_pi;
    const float d = wrap_to_period(two_pi, t - c + half) - half;
    if (std::fabs(d) > 0.0017453292f)
        current += float(d * dt / ease_seconds);
    else
        current = target;
}

bool same_offset(const spherical_t& a, const spherical_t& b)
{
    return a.yaw == b.yaw && a.pitch == b.pitch && a.distance == b.distance;
}

} // namespace

actor_t::connect_bogey_t::connect_bogey_t(const std::shared_ptr<actor_t>& l, const std::shared_ptr<actor_t>& b)
    : advancer::node_t(order_key), leader(l), bogey(b), leader_position(l->position()),
      leader_multiplier(l->scale_multiplier), leader_facing(l->facing), leader_pitch(l->pitch)
{
    target_offset = current_offset = bogey_offset(false, leader_puppet_facing(*l));
    offset = bogey_vec(from_spherical(current_offset));
    b->scale_multiplier = leader_multiplier;
    b->apply_scale();
    b->facing = leader_facing;
    b->pitch = leader_pitch;
    turn_bogey(*b);
    leader_mirror = l->puppet->impl().holder->mirror_request;
    b->puppet->set_mirror(leader_mirror);
    mirror_passive(*l, *b);
    b->set_position(plus(leader_position, offset));
}

void actor_t::connect_bogey_t::turn_bogey(actor_t& b) const
{
    if (b.record()->has_flag(actorinf_t::random_facing_bit) || b.is_held() || std::isnan(leader_facing)) return;
    b.puppet->impl().holder->yaw = leader_facing + b.base_facing;
}

void actor_t::connect_bogey_t::mirror_passive(actor_t& l, actor_t& b)
{
    while (!mirrored.empty() && mirrored.back().leader_passive.expired())
        mirrored.pop_back();
    const auto top = l.puppet->current_passive();
    if (!top) return;
    if (!mirrored.empty() && mirrored.back().leader_passive.lock() == top) return;
    mirrored.push_back({top, b.puppet->add_passive(top->name, top->priority, top->random_phase, top->attachment)});
}

void actor_t::connect_bogey_t::advance(const advancer::input_gate_t& gate)
{
    const auto l = leader.lock();
    const auto b = bogey.lock();
    if (!l || !b) return;
    follow(*l, *b, gate.advancing ? gate.dt : 0.0);
}

void actor_t::connect_bogey_t::follow(actor_t& l, actor_t& b, double dt)
{
    prune_back(follow_holds);
    prune_back(motion_holds);
    const bool was_free = free;
    free = follow_holds.empty();
    if (!free) return;

    bool moved = false, turned = false;
    mirror_passive(l, b);
    if (!same_point(l.position(), leader_position)) {
        leader_position = l.position();
        moved = true;
    }
    if (l.scale_multiplier != leader_multiplier) {
        leader_multiplier = b.scale_multiplier = l.scale_multiplier;
        b.apply_scale();
        turned = true;
    }
    if (l.facing != leader_facing) {
        leader_facing = b.facing = l.facing;
        turn_bogey(b);
        turned = true;
    }
    if (l.pitch != leader_pitch) leader_pitch = b.pitch = l.pitch;
    if (const bool m = l.puppet->impl().holder->mirror_request; m != leader_mirror) {
        leader_mirror = m;
        b.puppet->set_mirror(m);
    }
    // A leader without a facing (NaN) leaves the companion's place as it was.
    if (const spherical_t wanted = bogey_offset(false, leader_puppet_facing(l)); turned && !std::isnan(wanted.yaw))
        target_offset = wanted;

    // Just let go: ease on from where the companion was left standing.
    if (!was_free) {
        offset = {b.position().x - leader_position.x, b.position().y - leader_position.y,
                  b.position().z - leader_position.z};
        current_offset = to_spherical({offset.x, offset.y, offset.z});
    }
    if (dt > 0.0 && !same_offset(current_offset, target_offset)) {
        approach_angle(current_offset.yaw, target_offset.yaw, dt);
        approach_value(current_offset.pitch, target_offset.pitch, dt);
        approach_value(current_offset.distance, target_offset.distance, dt);
        offset = bogey_vec(from_spherical(current_offset));
        moved = true;
    }
    if (moved) b.set_position(plus(leader_position, offset));
}

void connect_bogey(actor_t& leader, actor_t& bogey)
{
    auto link = std::make_shared<actor_t::connect_bogey_t>(leader.shared_from_this(), bogey.shared_from_this());
    leader.implement->core().advancers.add(link);
    bogey.bogey_link = link;
    prune_back(leader.bogey_links);
    leader.bogey_links.push_back(link);
    prune_back(all_links());
    all_links().push_back(link);
}

void suspend_bogeys(actor_t& leader, const std::weak_ptr<void>& token, std::int32_t flags)
{
    std::erase_if(leader.bogey_links, [](const link_ptr& l) { return l.expired(); });
    if (leader.bogey_links.empty() || token.expired()) return;
    for (const auto& ref : leader.bogey_links) {
        const auto link = ref.lock();
        if (flags & 1) link->follow_holds.push_back(token);
        if (flags & 2) link->motion_holds.push_back(token);
    }
}

std::shared_ptr<void> suspend_bogey_follow(actor_t& leader)
{
    std::erase_if(leader.bogey_links, [](const link_ptr& l) { return l.expired(); });
    if (leader.bogey_links.empty()) return nullptr;
    auto token = std::make_shared<int>(0);
    suspend_bogeys(leader, token, 1);
    return token;
}

bogey_ids_t first_bogey_link()
{
    auto& links = all_links();
    while (!links.empty()) {
        if (const auto link = links.back().lock()) {
            bogey_ids_t ids;
            if (const auto b = link->bogey.lock()) {
                ids.bogey_kind = b->kind_id;
                ids.bogey_unit = b->unit_id;
            }
            if (const auto l = link->leader.lock()) ids.leader_unit = l->unit_id;
            return ids;
        }
        links.pop_back();
    }
    return {};
}

spherical_t bogey_offset(bool rear, float facing)
{
    return {(rear ? rear_yaw : side_yaw) + facing, 0.0f, bogey_distance};
}

std::pair<float, float> bogey_cell(std::int32_t x, std::int32_t y, std::uint32_t direction)
{
    const float angle = direction >= 8 ? NAN : float(direction) * two_pi * 0.125f;
    const D3DXVECTOR3 world = stratum::grid_to_world(stratum::point_to_float({x, y}));
    const D3DXVECTOR3 step = from_spherical({side_yaw + angle, 0.0f, bogey_distance});
    return {stratum::world_to_grid_axis(world.x + step.x, stratum::dimensions.width, false),
            stratum::world_to_grid_axis(world.z + step.z, stratum::dimensions.height, true)};
}

// A cell that gives no world point (an unset coordinate, no facing) leaves the puppet where it
// is rather than at NaN.
void place_puppet(actor_t& actor, bool as_companion, float x, float y)
{
    auto& p = actor.puppet->impl();
    if (as_companion) {
        const bool own_facing = actor.record()->has_flag(actorinf_t::random_facing_bit) || actor.is_held();
        const float facing = own_facing ? actor.facing : p.holder->yaw - actor.base_facing;
        const stratum::grid_point_t cell = stratum::float_to_point({x, y});
        std::tie(x, y) = bogey_cell(cell.x, cell.z, std::uint32_t(stratum::angle_to_dir(facing)));
    }
    const D3DXVECTOR3 world = stratum::grid_to_world({x, y});
    if (std::isnan(world.x) || std::isnan(world.z)) return;
    p.position = {world.x, 0.0f, world.z};
}

} // namespace halvex::Interface
