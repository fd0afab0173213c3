#include "interface/scene/branch_ops.h"

#include "core/effect_port.h"
#include "interface/actor/actor.h"
#include "interface/actor/bogey.h"
#include "interface/command/command.h"
#include "interface/implement.h"
#include "sprite/puppet/puppet.h"

#include <cmath>
#include <utility>

namespace halvex::Interface {

namespace {

// The miss word's effect id.
constexpr int reaction_effect_id = 687;

} // namespace

std::shared_ptr<callback_t> make_pop_reaction_callback(implement_t& implement, std::int32_t unit_id, float strength,
                                                       const stratum::grid_rect_t& rect)
{
    return implement.call([&implement, unit_id, strength, rect] {
        const D3DXVECTOR3 centre = stratum::rect_center_world(rect);
        const float height = implement.actor_extent(unit_id, 0.0f).second;
        core::EffectRequest request;
        request.id = reaction_effect_id;
        request.position = {centre.x, centre.y + (std::isnan(height) ? 0.0f : height), centre.z};
        request.scale = strength;
        const core::creation_group_scope_t interface_switch(true);
        core::effect_port().dispatch(request);
    });
}

driver::node_ptr make_hold_actor_callback(implement_t& implement, std::int32_t unit_id, std::weak_ptr<void> token,
                                          std::int32_t value)
{
    return std::make_shared<actor_callback_t>(&implement, unit_id, [token = std::move(token), value](actor_t& actor) {
        suspend_bogeys(actor, token, value);
    });
}

pairing_t latest_pairing()
{
    const bogey_ids_t link = first_bogey_link();
    return {link.bogey_kind, link.bogey_unit, link.leader_unit};
}

std::shared_ptr<callback_t> make_marker_blind_callback(implement_t& implement, bool blind)
{
    return implement.call([&implement, blind] {
        marker_blind() = blind;
        for (const auto& [id, actor] : implement.actors)
            if (actor) actor->marker.update(implement);
    });
}

driver::node_ptr fork_node(implement_t& implement, const driver::node_ptr& node)
{
    if (!node) return nullptr;
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<void> watched = token;
    node->push(implement.release_later(std::move(token)));
    // In the primary container the turn's end waits for the branch too.
    return implement.primary_container()->push(implement.wait_watch(watched));
}

driver::node_ptr make_keep_token_callback(implement_t& implement, std::int32_t unit_id, std::shared_ptr<int> token)
{
    // The command lets go of the token when it runs, with or without an actor: a finished
    // command may outlive the token's other holders.
    return implement.call([&implement, unit_id, token = std::move(token)]() mutable {
        const std::shared_ptr<int> held = std::exchange(token, {});
        const actor_ptr actor = implement.find_actor(unit_id);
        if (!actor || !held) return;
        auto& markers = actor->move_markers;
        while (!markers.empty() && markers.back().expired())
            markers.pop_back();
        markers.push_back(held);
    });
}

driver::node_ptr make_motion_reset_callback(implement_t& implement, std::int32_t unit_id)
{
    return std::make_shared<actor_callback_t>(&implement, unit_id, [](actor_t& actor) {
        if (!actor.puppet) return;
        puppet::implement_t& puppet = actor.puppet->impl();
        const auto current = puppet.current_passive();
        if (current && current->random_phase && current->restart) puppet.select_motion(true);
    });
}

} // namespace halvex::Interface
