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
#include <list>
#include <memory>
#include <set>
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

// The operation guide widgets that are open, oldest first; an entry whose widget is gone is
// expired.
struct guide_widget_t {
    bool shown = true;
    float position = 0.55f; // of the screen's free height, 0 top
};
std::list<std::weak_ptr<guide_widget_t>>& operation_guides();
// Hides the shown guides (over `fade` seconds) and, with `show`, opens a new one; a NaN
// position gives 0.55.
void set_operation_guide(bool show, float position, double fade);
// Drops the stand-in's hold of hidden guides and every guide (tests, the battle's end).
void close_operation_guides();

// The text of an input of the operation guide: selector 0 the first binding, 2 all; `single`
// one key only. Installed by the interface module.
class input_guide_text_t {
public:
    virtual std::string text(std::int32_t input_id, std::int32_t device, std::int32_t selector, bool single) = 0;

protected:
    ~input_guide_text_t() = default;
};
// The caller keeps it alive; null removes it, and then every text is empty.
void set_input_guide_text(input_guide_text_t* reader);
std::string input_guide_text(std::int32_t input_id, std::int32_t device, std::int32_t selector, bool single);

} // namespace halvex::Interface
