#include "battle/system/presentation.h"

#include <cmath>
#include <utility>
#include <vector>

namespace halvex::Interface {

namespace {

// The stand-in's hold of the guides that are shown; a hidden guide has faded at once.
std::vector<std::shared_ptr<guide_widget_t>>& shown_guides()
{
    static std::vector<std::shared_ptr<guide_widget_t>> guides;
    return guides;
}

} // namespace

node_ptr stop_follow(interface_t& facade)
{
    return facade.command("stop_follow");
}

node_ptr light(interface_t& facade, std::shared_ptr<void> hold, const D3DLIGHT9& light, std::uint32_t mask)
{
    auto n = facade.command("light",
                            {double(light.Type), light.Diffuse.r, light.Diffuse.g, light.Diffuse.b, light.Diffuse.a,
                             light.Range, light.Attenuation0, light.Attenuation1, light.Attenuation2, double(mask)});
    n->token = std::move(hold);
    return n;
}

node_ptr queue_script_event(interface_t& facade, const std::string& name, std::function<void()> first,
                            std::function<void()> second)
{
    Interface::script_event_queue_t* queue = facade.script_events;
    auto n =
        facade.command("queue_script_event", {}, [queue, name, first = std::move(first), second = std::move(second)] {
            if (queue) {
                queue->push_back({{}, name, first, second});
                return;
            }
            if (first) first();
            if (second) second();
        });
    n->text = name;
    return n;
}

void preload_puppet(interface_t& facade, std::int32_t puppet_id)
{
    facade.current_container.push(facade.command("preload_puppet", {double(puppet_id)}));
}

node_ptr set_camera_target(interface_t& facade, const D3DXVECTOR3& target, std::int32_t follow, float lag)
{
    return facade.command("set_camera_target", {target.x, target.y, target.z, double(follow), lag});
}

node_ptr set_camera_view(interface_t& facade, float first_angle, float second_angle, float distance, float lag)
{
    return facade.command("set_camera_view", {first_angle, second_angle, distance, lag});
}

node_ptr set_camera_perspective(interface_t& facade, float fov, float second, float lag)
{
    return facade.command("set_camera_perspective", {fov, second, lag});
}

namespace {
input_guide_text_t* installed_input_guide_text = nullptr;
} // namespace

std::list<std::weak_ptr<guide_widget_t>>& operation_guides()
{
    static std::list<std::weak_ptr<guide_widget_t>> guides;
    return guides;
}

void set_operation_guide(bool show, float position, double fade)
{
    (void)fade; // the stand-in has no fade to play
    auto& held = shown_guides();
    for (const auto& guide : held)
        guide->shown = false;
    held.clear();
    if (!show) return;
    auto guide = std::make_shared<guide_widget_t>();
    guide->position = std::isnan(position) ? 0.55f : position;
    held.push_back(guide);
    operation_guides().push_back(guide);
}

void close_operation_guides()
{
    shown_guides().clear();
    operation_guides().clear();
}

void set_input_guide_text(input_guide_text_t* reader)
{
    installed_input_guide_text = reader;
}

std::string input_guide_text(std::int32_t input_id, std::int32_t device, std::int32_t selector, bool single)
{
    return installed_input_guide_text ? installed_input_guide_text->text(input_id, device, selector, single)
                                      : std::string();
}

} // namespace halvex::Interface
