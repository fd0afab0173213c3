#include "battle/system/presentation.h"

#include <utility>

namespace halvex::Interface {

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

namespace {
operation_guide_panels_t* installed_panels = nullptr;
bool guide_shown = false; // the panels without the interface module
} // namespace

void set_operation_guide_panels(operation_guide_panels_t* panels)
{
    installed_panels = panels;
    guide_shown = false;
}

void set_operation_guide(bool show, float placement, double fade_seconds)
{
    if (installed_panels)
        installed_panels->set(show, placement, fade_seconds);
    else
        guide_shown = show;
}

bool is_operation_guide()
{
    return installed_panels ? installed_panels->any_shown() : guide_shown;
}

void close_operation_guides()
{
    if (installed_panels)
        installed_panels->close();
    else
        guide_shown = false;
}

void set_input_guide_text(input_guide_text_t* reader)
{
    installed_input_guide_text = reader;
}

std::string input_guide_text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only)
{
    return installed_input_guide_text ? installed_input_guide_text->text(command, device, mode, first_only)
                                      : std::string();
}

} // namespace halvex::Interface
