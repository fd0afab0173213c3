#pragma once
// The field a frame core's 3-D hook draws: pieces of field maps under one set of scene
// settings. Installed as the hook's field maker at start-up.
#include "core/has_3d.h"
#include "graphics/field/field_batch.h"
#include "graphics/field/field_map.h"

#include <memory>
#include <vector>

namespace halvex::graphic {

class field_set_t : public core::field_t {
public:
    field_set_t() = default;
    ~field_set_t() override;
    field_set_t(const field_set_t&) = delete;
    field_set_t& operator=(const field_set_t&) = delete;

    // Draws the pieces into the current viewport on the first pass (the others have none), all
    // in one field draw. The pieces are gathered into the batch on the first draw after `maps`
    // was given another list.
    void render(const render::pass_context_t& pass) override;
    // Camera: look-at point and the three view values; perspective: the field's angle (in
    // radians), aspect and depth range.
    void refit(camera_ptr_t& camera, field_perspective_ptr& perspective) const override;
    void collect_resources(std::vector<std::shared_ptr<void>>& out) const override;

    // Drawn every frame; effects change it for a while and go back to base_settings.
    SFieldParam settings;
    // As the floor was loaded.
    SFieldParam base_settings;
    std::vector<std::shared_ptr<CFieldMap>> maps;
    // Told of the scene passes of each draw (the caller keeps it alive; none by default).
    field_scene_passes_t* scene_passes = nullptr;
    const field_batch_t& batch() const { return batch_; }

private:
    field_batch_t batch_;
    D3DEffect* shadow_effect_ = nullptr;
    bool shadow_map_failed_ = false;
};

void install_field_maker();

} // namespace halvex::graphic
