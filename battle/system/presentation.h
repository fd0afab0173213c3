#pragma once
// The presentation commands of floor events and camera looks, the operation guide and the
// names of input keys. Each command is a node of the facade with its values; the interface
// module gives it its work. The input guide's texts come from a later module through the hook
// below.
#include "battle/system/interface.h"
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace halvex::Interface {

// Stops the camera following a unit.
node_ptr stop_follow(interface_t& facade);
// `hold` keeps the light alive until a release_later of it plays.
node_ptr light(interface_t& facade, std::shared_ptr<void> hold, const D3DLIGHT9& light, std::uint32_t mask);
// Hands a named event to the battle's script-event queue when played (without a queue it runs
// `first` then `second` at once).
node_ptr queue_script_event(interface_t& facade, const std::string& name, std::function<void()> first,
                            std::function<void()> second);
// Starts loading a puppet before its first actor needs it.
void preload_puppet(interface_t& facade, std::int32_t puppet_id);

// Camera moves over `lag` seconds. NaN values keep (target) or restore (view, perspective)
// the field's own; `follow` is the unit id the camera keeps following, 0 for none.
node_ptr set_camera_target(interface_t& facade, const D3DXVECTOR3& target, std::int32_t follow, float lag);
node_ptr set_camera_view(interface_t& facade, float first_angle, float second_angle, float distance, float lag);
node_ptr set_camera_perspective(interface_t& facade, float fov, float second, float lag);

// The operation guide's panels. The interface module draws them and installs itself here;
// without it a plain flag stands for the panels, so that the script functions still answer.
class operation_guide_panels_t {
public:
    // Hides every shown panel over `fade_seconds` (at once for 1/60 s or less) and, with
    // `show`, adds a new one `placement` of the free height down (NaN: 0.55).
    virtual void set(bool show, float placement, double fade_seconds) = 0;
    // Erases empty entries; true when any panel is shown.
    virtual bool any_shown() = 0;
    // Drops every panel at once.
    virtual void close() = 0;

protected:
    ~operation_guide_panels_t() = default;
};
// The caller keeps it alive; null puts the flag back.
void set_operation_guide_panels(operation_guide_panels_t* panels);
void set_operation_guide(bool show, float placement, double fade_seconds);
bool is_operation_guide();
// Drops every panel (a new game).
void close_operation_guides();

// The text of a command of the operation guide for one device: mode 0 its own keys, 2 with
// those of related commands; `first_only` keeps the first binding. Installed by the
// interface module.
class input_guide_text_t {
public:
    virtual std::string text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only) = 0;

protected:
    ~input_guide_text_t() = default;
};
// The caller keeps it alive; null removes it, and then every text is empty.
void set_input_guide_text(input_guide_text_t* reader);
std::string input_guide_text(std::int32_t command, std::int32_t device, std::int32_t mode, bool first_only);

} // namespace halvex::Interface
