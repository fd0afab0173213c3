// The facade's reactions, holds, branches and camera of the act playback: each is the
// implement's command of the same meaning (scene/branch_ops.h, camera/camera.h); without an
// implement a node of the facade's own.
#include "battle/system/camera_holder.h"
#include "core/effect_port.h"
#include "interface/camera/camera.h"
#include "interface/facade.h"
#include "interface/implement.h"
#include "interface/scene/branch_ops.h"
#include "interface/scene/scene_operations.h"

#include <climits>
#include <cmath>
#include <utility>

namespace halvex::Interface {

node_ptr implement_facade_t::pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect)
{
    if (!implement) return plain();
    return make_pop_reaction_callback(*implement, unit_id, strength, rect);
}

node_ptr implement_facade_t::flash_valet(std::int32_t kind, std::int32_t unit_id)
{
    if (!implement) return plain();
    return make_singly_at_unit_callback(*implement, kind, unit_id);
}

node_ptr implement_facade_t::hold_actor(std::int32_t unit_id, std::weak_ptr<void> token, std::int32_t value)
{
    if (!implement) return plain();
    return make_hold_actor_callback(*implement, unit_id, std::move(token), value);
}

pairing_t implement_facade_t::latest_pairing() const
{
    return implement ? Interface::latest_pairing() : interface_t::latest_pairing();
}

node_ptr implement_facade_t::set_marker_blind(bool blind)
{
    if (!implement) return plain();
    return make_marker_blind_callback(*implement, blind);
}

std::shared_ptr<driver::node_t> implement_facade_t::fork_node(const std::shared_ptr<driver::node_t>& node)
{
    return implement ? Interface::fork_node(*implement, node) : interface_t::fork_node(node);
}

node_ptr implement_facade_t::keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int> token)
{
    if (!implement) return plain();
    return make_keep_token_callback(*implement, unit_id, std::move(token));
}

node_ptr implement_facade_t::release_token_later(std::shared_ptr<int> token)
{
    if (!implement) return played([token = std::move(token)]() mutable { token.reset(); });
    return implement->release_later(std::move(token));
}

node_ptr implement_facade_t::wait_watch_odd(std::weak_ptr<void> token)
{
    if (!implement) return plain();
    return implement->odd(std::move(token));
}

node_ptr implement_facade_t::hold_fast_forward(std::weak_ptr<void> token)
{
    if (!implement) return plain();
    return implement->hold_fast_forward(std::move(token));
}

node_ptr implement_facade_t::motion_reset(std::int32_t unit_id)
{
    if (!implement) return plain();
    return make_motion_reset_callback(*implement, unit_id);
}

node_ptr implement_facade_t::wait_watch(std::weak_ptr<void> watched)
{
    if (!implement) {
        auto own = std::make_shared<facade_node_t>();
        own->done = [watched = std::move(watched)] { return watched.expired(); };
        return own;
    }
    return implement->wait_watch(std::move(watched));
}

node_ptr implement_facade_t::release_list_later(std::vector<std::shared_ptr<void>> objects)
{
    if (!implement) return played([held = std::move(objects)]() mutable { held.clear(); });
    return implement->release_list_later(std::move(objects));
}

node_ptr implement_facade_t::clear_held_object()
{
    if (!implement) return plain();
    return Interface::stop_follow(*implement);
}

node_ptr implement_facade_t::camera_to_rect(std::int32_t, stratum::grid_rect_t rect, double height)
{
    if (!implement) return plain();
    return Interface::camera_to_rect(*implement, rect, float(height));
}

node_ptr implement_facade_t::camera_to(std::int32_t, float x, float z, float height)
{
    if (!implement) return plain();
    return Interface::camera_to(*implement, {x, z}, height);
}

node_ptr implement_facade_t::follow_actor(std::int32_t unit_id)
{
    if (!implement) return plain();
    return follow_unit(*implement, unit_id);
}

node_ptr implement_facade_t::call_adv(const std::string& name, std::function<void()> prepare)
{
    // Without the battle's queue the event's preparation runs when played.
    if (!implement)
        return played([queue = script_events, name, prepare = std::move(prepare)] {
            if (queue)
                queue->push_back({{}, name, prepare, {}});
            else if (prepare)
                prepare();
        });
    return implement->queue_script_event(name, std::move(prepare), {});
}

node_ptr implement_facade_t::wait_adv()
{
    if (!implement) {
        auto own = std::make_shared<facade_node_t>();
        own->done = [queue = script_events] { return !queue || queue->empty(); };
        return own;
    }
    return implement->wait_adv();
}

node_ptr implement_facade_t::stop_follow()
{
    return typed([](implement_t& at) { return Interface::stop_follow(at); });
}

// The camera eases onto the target; a unit to follow (not 0, not unset) takes over once it is there.
node_ptr implement_facade_t::set_camera_target(const D3DXVECTOR3& target, std::int32_t follow, float lag)
{
    return typed([&](implement_t& at) {
        driver::node_ptr aim = Interface::set_camera_target(at, target.x, target.y, target.z, lag);
        if (follow != 0 && follow != INT_MIN) aim->push(follow_unit(at, follow));
        return aim;
    });
}

node_ptr implement_facade_t::set_camera_view(float first_angle, float second_angle, float distance, float lag)
{
    return typed(
        [&](implement_t& at) { return Interface::set_camera_view(at, first_angle, second_angle, distance, lag); });
}

node_ptr implement_facade_t::set_camera_perspective(float fov, float second, float lag)
{
    return typed([&](implement_t& at) { return Interface::set_camera_perspective(at, fov, second, lag); });
}

node_ptr implement_facade_t::camera_on_cell(stratum::grid_point_t cell)
{
    return typed([&](implement_t& at) { return camera_to_cell(at, cell, 0.0f, 0.0f); });
}

node_ptr implement_facade_t::camera_follow()
{
    return typed([](implement_t& at) { return snap_to_focus(at); });
}

node_ptr implement_facade_t::snap_camera()
{
    return typed([](implement_t& at) {
        return at.call([&at] {
            if (at.camera_holder) at.camera_holder->snap();
        });
    });
}

// The effect camera and lights set up before the first frame draws, so that the effects a
// restored battle starts with project from the field's camera.
node_ptr implement_facade_t::effect_camera()
{
    return typed([](implement_t& at) {
        return at.call([] {
            auto& effects = core::effect_port();
            effects.setup_camera();
            effects.bind_lights();
        });
    });
}

// A point light of the record's type, colour, range and attenuation, its position unset, for as
// long as the token lives once the node has played; the mask is the battle's own.
node_ptr implement_facade_t::light(std::shared_ptr<void> hold, const D3DLIGHT9& record, std::uint32_t)
{
    D3DLIGHT9 shown{};
    shown.Type = record.Type;
    shown.Diffuse = record.Diffuse;
    shown.Position = {NAN, NAN, NAN};
    shown.Range = record.Range;
    shown.Attenuation0 = record.Attenuation0;
    shown.Attenuation1 = record.Attenuation1;
    shown.Attenuation2 = record.Attenuation2;
    return typed([&](implement_t& at) {
        return at.call([at = &at, token = std::move(hold), shown]() mutable {
            const auto held = std::move(token);
            if (held) at->primary_container()->push(Interface::light(*at, held, shown, 0.0, 0.0));
        });
    });
}

} // namespace halvex::Interface
