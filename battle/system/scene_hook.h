#pragma once
// The battle's 3-D hook: each frame it aims the field at the camera the presentation drives,
// draws the field, then has every scene node (puppets, their shadows) prepare once under this
// frame's camera and draw in the passes the puppets use.
#include "core/has_3d.h"

namespace halvex::battle {

struct camera_holder_t;

class scene_hook_t : public core::has_3d_t {
public:
    // The passes after the field's: 1 the puppets' main draw, 3, 5 and 6 their extra draws.
    static constexpr int puppet_passes[] = {1, 3, 5, 6};
    // The last pass, over everything of the scene: the item action's arrow (it clears depth).
    static constexpr int overlay_pass = 7;

    // The core draws one pass (0); the hook runs the whole frame from it.
    void render(const render::pass_context_t& pass) override;

    // When set and easing, the field shows its shown values instead of the records' own.
    const camera_holder_t* eased = nullptr;

private:
    // Copies the camera's target, view and perspective into the field's view when they changed
    // since the field was made or last aimed, so that a view set on the field itself holds.
    void aim_field();

    const void* aimed_field_ = nullptr;
    float aimed_[8] = {};
};

} // namespace halvex::battle
