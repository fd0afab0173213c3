#pragma once
// The field a frame core's 3-D hook draws: pieces of field maps under one set of scene
// settings. Installed as the hook's field maker at start-up.
#include "core/has_3d.h"
#include "graphics/field/field_map.h"

#include <memory>
#include <vector>

namespace halvex::graphic {

class field_set_t : public core::field_t {
public:
    // Draws every piece into the current viewport on the first pass (the others have none).
    void render(const render::pass_context_t& pass) override;
    // Camera: look-at point and the three view values; perspective: the field's angle (in
    // radians), aspect and depth range.
    void refit(camera_ptr_t& camera, field_perspective_ptr& perspective) const override;
    void collect_resources(std::vector<std::shared_ptr<void>>& out) const override;

    SFieldParam settings;
    std::vector<std::shared_ptr<CFieldMap>> maps;
};

void install_field_maker();

} // namespace halvex::graphic
