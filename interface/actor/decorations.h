#pragma once
// What follows an actor's puppet in screen space above and beside it: the condition icons and
// the emotion mark, both flip-books that show one image of their id list at a time.
#include "core/advancer/node.h"
#include "core/draw/node.h"
#include "core/graphic/matrix.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace halvex::core {
class core_t;
}
namespace halvex::widget {
class image_box_t;
}

namespace halvex::Interface {

class actor_t;

// Projects world points with the current camera's view-projection; depth stays in [0, 1].
void project_points(D3DXVECTOR3* screen, const D3DXVECTOR3* points, unsigned count);
// Strictly inside (0, 1): a point behind the camera or past the far plane is not shown.
inline bool depth_visible(float z)
{
    return z > 0.0f && z < 1.0f;
}

class patapata_images_t : public advancer::node_t, public draw::has_children_t {
public:
    static constexpr std::int32_t draw_key = 0x7fff8000;
    static constexpr double step_seconds = 0.5;

    patapata_images_t(core::core_t& core, const std::shared_ptr<actor_t>& actor, std::vector<std::int32_t> ids);
    // Joins the core's advance and draw lists; the makers call it once the node is shared.
    void attach(const std::shared_ptr<patapata_images_t>& self);

    void advance(const advancer::input_gate_t& gate) override;
    void draw(draw::state_t& state) override;
    virtual float scale_for(float width) const = 0;
    virtual D3DXVECTOR2 offset_for(float scale, float height) const = 0;
    // Shows the id after `current` (wrapping); a single id stays shown.
    void next_image();

    std::weak_ptr<actor_t> actor;
    // Seconds to the next image; +inf with one image, -1 switches at the next advance.
    double timer;
    std::shared_ptr<widget::image_box_t> image;
    // One box per id shown so far, all children of this node; the shown one is opaque, the
    // others clear, so flipping through the ids makes nothing new once each has been shown.
    std::vector<std::pair<std::int32_t, std::shared_ptr<widget::image_box_t>>> boxes;
    std::vector<std::int32_t> ids; // ascending, no duplicates
    std::int32_t current = 0;
    core::core_t* core;
    std::int32_t anchor[2] = {std::numeric_limits<std::int32_t>::min(), 0};
    float last_scale = std::numeric_limits<float>::quiet_NaN();
    float last_height = std::numeric_limits<float>::quiet_NaN();
    std::shared_ptr<graphic::matrix_t> own_bone; // the bone, written again as the unit moves
};

class conditions_t : public patapata_images_t {
public:
    using patapata_images_t::patapata_images_t;
    float scale_for(float width) const override;
    D3DXVECTOR2 offset_for(float scale, float height) const override;
};

class manpu_t : public patapata_images_t {
public:
    manpu_t(core::core_t& core, const std::shared_ptr<actor_t>& actor, std::vector<std::int32_t> ids, float size);
    float scale_for(float width) const override;
    D3DXVECTOR2 offset_for(float scale, float height) const override;
    void set_size(float value);

    float size;
    float size_ratio; // size ÷ 80
};

// Sorted, duplicates dropped.
std::vector<std::int32_t> sorted_ids(std::vector<std::int32_t> ids);
// The actor's condition icons: an empty list drops them, the first list makes them, a later
// one replaces the ids and switches at once when one icon was shown or the shown one left.
void set_condition_icons(actor_t& actor, const std::vector<std::int32_t>& ids);
std::shared_ptr<conditions_t> condition_icons(const actor_t& actor);
// An emotion mark over the actor, drawn while the caller holds it.
std::shared_ptr<manpu_t> make_manpu(core::core_t& core, const std::shared_ptr<actor_t>& actor,
                                    std::vector<std::int32_t> ids, float size);

} // namespace halvex::Interface
