// The facade's reactions, holds and branches of the act playback: each node's work is the
// implement's command of the same name (command/branch_ops.h); without an implement the node
// is the command by name.
#include "interface/camera/camera.h"
#include "interface/command/branch_ops.h"
#include "interface/facade.h"
#include "interface/implement.h"
#include "interface/scene/scene_operations.h"

#include <utility>

namespace halvex::Interface {

node_ptr implement_facade_t::pop_reaction(std::int32_t unit_id, float strength, stratum::grid_rect_t rect)
{
    auto n = interface_t::pop_reaction(unit_id, strength, rect);
    return implement ? with_work(n, make_pop_reaction_callback(*implement, unit_id, strength, rect)) : n;
}

node_ptr implement_facade_t::flash_valet(std::int32_t kind, std::int32_t unit_id)
{
    auto n = interface_t::flash_valet(kind, unit_id);
    return implement ? with_work(n, make_singly_at_unit_callback(*implement, kind, unit_id)) : n;
}

node_ptr implement_facade_t::hold_actor(std::int32_t unit_id, std::weak_ptr<void> token, std::int32_t value)
{
    auto n = interface_t::hold_actor(unit_id, token, value);
    return implement ? with_work(n, make_hold_actor_callback(*implement, unit_id, std::move(token), value)) : n;
}

pairing_t implement_facade_t::latest_pairing() const
{
    return implement ? Interface::latest_pairing() : interface_t::latest_pairing();
}

node_ptr implement_facade_t::set_marker_blind(bool blind)
{
    auto n = interface_t::set_marker_blind(blind);
    return implement ? with_work(n, make_marker_blind_callback(*implement, blind)) : n;
}

std::shared_ptr<driver::node_t> implement_facade_t::fork_node(const std::shared_ptr<driver::node_t>& node)
{
    return implement ? Interface::fork_node(*implement, node) : interface_t::fork_node(node);
}

node_ptr implement_facade_t::keep_token_on_actor(std::int32_t unit_id, std::shared_ptr<int> token)
{
    if (!implement) return interface_t::keep_token_on_actor(unit_id, std::move(token));
    return with_work(named("keep_token_on_actor", {double(unit_id)}),
                     make_keep_token_callback(*implement, unit_id, std::move(token)));
}

node_ptr implement_facade_t::release_token_later(std::shared_ptr<int> token)
{
    if (!implement) return interface_t::release_token_later(std::move(token));
    return with_work(named("release_token_later", {}), implement->release_later(std::move(token)));
}

node_ptr implement_facade_t::wait_watch_odd(std::weak_ptr<void> token)
{
    if (!implement) return interface_t::wait_watch_odd(std::move(token));
    return with_work(named("wait_watch_odd", {}), implement->odd(std::move(token)));
}

node_ptr implement_facade_t::hold_fast_forward(std::weak_ptr<void> token)
{
    if (!implement) return interface_t::hold_fast_forward(std::move(token));
    return with_work(named("hold_fast_forward", {}), implement->hold_fast_forward(std::move(token)));
}

node_ptr implement_facade_t::motion_reset(std::int32_t unit_id)
{
    auto n = interface_t::motion_reset(unit_id);
    return implement ? with_work(n, make_motion_reset_callback(*implement, unit_id)) : n;
}

node_ptr implement_facade_t::wait_watch(std::weak_ptr<void> watched)
{
    auto n = interface_t::wait_watch(watched);
    return implement ? with_work(n, implement->wait_watch(std::move(watched))) : n;
}

node_ptr implement_facade_t::release_list_later(std::vector<std::shared_ptr<void>> objects)
{
    if (!implement) return interface_t::release_list_later(std::move(objects));
    return with_work(named("release_list_later", {double(objects.size())}),
                     implement->release_list_later(std::move(objects)));
}

node_ptr implement_facade_t::clear_held_object()
{
    auto n = interface_t::clear_held_object();
    return implement ? with_work(n, Interface::stop_follow(*implement)) : n;
}

node_ptr implement_facade_t::camera_to_rect(std::int32_t unit_id, stratum::grid_rect_t rect, double height)
{
    auto n = interface_t::camera_to_rect(unit_id, rect, height);
    return implement ? with_work(n, Interface::camera_to_rect(*implement, rect, float(height))) : n;
}

node_ptr implement_facade_t::camera_to(std::int32_t unit_id, float x, float z, float height)
{
    auto n = interface_t::camera_to(unit_id, x, z, height);
    return implement ? with_work(n, Interface::camera_to(*implement, {x, z}, height)) : n;
}

node_ptr implement_facade_t::follow_actor(std::int32_t unit_id)
{
    auto n = interface_t::follow_actor(unit_id);
    return implement ? with_work(n, follow_unit(*implement, unit_id)) : n;
}

node_ptr implement_facade_t::call_adv(const std::string& name, std::function<void()> prepare)
{
    if (!implement) return interface_t::call_adv(name, std::move(prepare));
    auto n = named("call_adv", {});
    n->text = name;
    return with_work(n, implement->queue_script_event(name, std::move(prepare), {}));
}

node_ptr implement_facade_t::wait_adv()
{
    if (!implement) return interface_t::wait_adv();
    return with_work(named("wait_adv", {}), implement->wait_adv());
}

} // namespace halvex::Interface
