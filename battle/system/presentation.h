#pragma once
// The presentation commands of floor events and camera looks, the operation guide and the
// names of input keys. The facade behind them is the recording stand-in of interface.h: every
// command is a recorded node with its values; the interface layer replaces it with its actors,
// HUD and camera. The effect player and the input guide's texts come from later modules
// through the hooks below.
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

node_ptr pop_image(interface_t& facade, std::uint32_t id, std::shared_ptr<void> image);
node_ptr pop_youkon(interface_t& facade, std::int32_t amount, std::shared_ptr<void> image);
node_ptr mark_units(interface_t& facade, const std::set<std::int32_t>& ids);
node_ptr clear_held_object(interface_t& facade);
// `hold` keeps the light alive until a release_later of it plays.
node_ptr add_light(interface_t& facade, std::shared_ptr<void> hold, const D3DLIGHT9& light, std::uint32_t mask);
// Hands a named event to the battle's script-event queue when played (without a queue it runs
// `first` then `second` at once).
node_ptr named_event(interface_t& facade, const std::string& name, std::function<void()> first,
                     std::function<void()> second);
// Starts loading a puppet before its first actor needs it.
void preload_puppet(interface_t& facade, std::int32_t puppet_id);

// Camera moves over `lag` seconds. NaN values keep (target) or restore (view, perspective)
// the field's own; `follow` is the unit id the camera keeps following, 0 for none.
node_ptr make_camera_callback(const D3DXVECTOR3& target, std::int32_t follow, float lag);
node_ptr make_view_callback(float first_angle, float second_angle, float distance, float lag);
node_ptr make_perspective_callback(float fov, float second, float lag);

// Makes the effects of the effect module by name ("ef098" the growth of an item). Installed
// by the effect module.
class effect_maker_t {
public:
    virtual node_ptr make(const std::string& name) = 0;

protected:
    ~effect_maker_t() = default;
};
// The caller keeps it alive; null removes it, and then an effect is a recorded node "effect"
// with the name.
void set_effect_maker(effect_maker_t* maker);
node_ptr make_effect(const std::string& name);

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
