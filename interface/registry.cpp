// The implement's actor registry: actors by unit id behind a two-entry cache, their creation
// from the battle's init records, their removal, and what the facade asks of them.
#include "interface/hud/cockpit.h"
#include "interface/hud/world_stop.h"
#include "interface/implement.h"
#include "interface/scene/scene_operations.h"

#include <cmath>

namespace halvex::Interface {

namespace {

void make_most_recent(std::array<implement_t::recent_t, 2>& recent, std::int32_t unit_id, const actor_ptr& actor)
{
    if (recent[0].unit_id != 0) recent[1] = std::move(recent[0]);
    recent[0] = {unit_id, actor};
}

core::vec3_t raised(const D3DXVECTOR3& world, float height)
{
    core::vec3_t at{world.x, world.y, world.z};
    if (!std::isnan(height)) at.y += height;
    return at;
}

} // namespace

actor_ptr implement_t::find_actor(std::int32_t unit_id) const
{
    if (unit_id == 0) return nullptr;
    if (recent[0].unit_id == unit_id)
        if (auto actor = recent[0].actor.lock()) return actor;
    if (recent[1].unit_id == unit_id) {
        if (auto actor = recent[1].actor.lock()) {
            std::swap(recent[0], recent[1]);
            return actor;
        }
    }
    const auto it = actors.find(unit_id);
    if (it == actors.end()) return nullptr;
    make_most_recent(recent, unit_id, it->second);
    return it->second;
}

const action_informer_t* implement_t::find_informer(std::int32_t unit_id) const
{
    if (unit_id == 0) return nullptr;
    // The map keeps the actor alive once the temporary reference goes.
    if (const actor_ptr actor = find_actor(unit_id)) return actor.get();
    const auto it = residua->find(unit_id);
    return it == residua->end() ? nullptr : &it->second;
}

actor_ptr implement_t::create_actor(const actor_init_t* init)
{
    const auto* unit_init = dynamic_cast<const unit_actor_init_t*>(init);
    if (!unit_init || unit_init->unit_id == 0) return nullptr;
    // Key 0 is the items' generic record: a unit of kind 0 has no record of its own.
    if (unit_init->is_unit && unit_init->kind_id == 0) return nullptr;
    const actorinf_t* record = unit_info(unit_init->kind_id);
    if (!record) return nullptr;

    actor_setup_t setup;
    setup.implement = this;
    setup.record = record;
    setup.cell[0] = unit_init->cell[0];
    setup.cell[1] = unit_init->cell[1];
    const D3DXVECTOR3 world = stratum::int_point_world({unit_init->cell[0], unit_init->cell[1]});
    setup.world = {world.x, world.y, world.z};
    setup.facing = facing_of_direction(unit_init->direction);
    setup.puppet_option = unit_init->puppet_option;
    setup.effect_option = unit_init->effect_option;
    auto actor = make_pre_shared<actor_t>(*unit_init, setup);
    if (!actor) return nullptr;
    if (actor->effect_option) join_world_stop(*this, *actor);

    ++created_count;
    actors[unit_init->unit_id] = actor;
    make_most_recent(recent, unit_init->unit_id, actor);
    return actor;
}

void implement_t::remove_actor(std::int32_t unit_id)
{
    if (unit_id == 0) return;
    if (const auto it = actors.find(unit_id); it != actors.end()) {
        // Hidden at once, and for as long as a command still holds the actor.
        if (const actor_ptr& actor = it->second) actor->keep_alive.push_back(actor->puppet->add_shared_value(0.0));
        actors.erase(it);
    }
    for (recent_t& entry : recent)
        if (entry.unit_id == unit_id) entry.unit_id = 0;
    if (cockpit) cockpit->remove_valet_drawer(unit_id, false);
}

std::pair<float, float> implement_t::actor_extent(std::int32_t unit_id, float extra_height) const
{
    const actor_ptr actor = find_actor(unit_id);
    if (!actor) return {0.0f, 0.0f};
    return {actor_t::footprint(actor.get()), actor->scaled_height() + extra_height};
}

std::optional<stratum::grid_point_t> implement_t::actor_cell(std::int32_t unit_id) const
{
    const actor_ptr actor = find_actor(unit_id);
    if (!actor) return std::nullopt;
    // An actor stands at its top-left cell's point.
    const core::vec3_t world = actor->position();
    return stratum::float_to_point({stratum::world_to_grid_axis(world.x, stratum::dimensions.width, false),
                                    stratum::world_to_grid_axis(world.z, stratum::dimensions.height, true)});
}

double implement_t::motion_length(std::int32_t unit_id, const std::string& motion) const
{
    const actor_ptr actor = find_actor(unit_id);
    return actor ? actor->puppet->motion_length(puppet::name_t(motion)) : 0.0;
}

puppet::timing_t implement_t::motion_timing(std::int32_t unit_id, const std::string& motion) const
{
    const actor_ptr actor = find_actor(unit_id);
    if (!actor) return {};
    return actor->puppet->impl().find_anime(puppet::name_t(motion), 0).timing;
}

puppet::timing_t implement_t::kind_motion_timing(std::int32_t kind_id, const std::string& motion) const
{
    const auto it = preloaded_puppets.find(kind_id);
    if (it == preloaded_puppets.end() || !it->second.puppet) return {};
    return it->second.puppet->impl().find_anime(puppet::name_t(motion), 0).timing;
}

std::shared_ptr<callback_t> implement_t::pop_number(stratum::grid_point_t cell, std::int32_t unit_id, double value,
                                                    bool flag)
{
    return make_number_callback(*this, raised(stratum::int_point_world(cell), actor_extent(unit_id, 0.0f).second),
                                value, flag);
}

std::shared_ptr<callback_t> implement_t::pop_number_at(stratum::float_point_t point, std::int32_t unit_id, double value,
                                                       bool flag)
{
    return make_number_callback(*this, raised(stratum::grid_to_world(point), actor_extent(unit_id, 0.0f).second), value,
                                flag);
}

std::shared_ptr<callback_t> implement_t::pop_level_mark(std::int32_t unit_id, stratum::grid_point_t cell,
                                                        bool with_sound)
{
    return make_level_mark_callback(*this, raised(stratum::int_point_world(cell), actor_extent(unit_id, 0.0f).second),
                                    with_sound);
}

std::shared_ptr<callback_t> implement_t::pop_mark(stratum::grid_point_t cell, std::int32_t unit_id, float extra_height)
{
    return make_mark_callback(*this,
                              raised(stratum::int_point_world(cell), actor_extent(unit_id, extra_height).second));
}

} // namespace halvex::Interface
