#include "battle/system/camera_holder.h"

#include "core/has_3d.h"

namespace halvex::battle {

void camera_holder_t::take_defaults()
{
    if (!hook) return;
    if (const auto& camera = hook->camera) {
        look_at = {camera->v[0], camera->v[1], camera->v[2]};
        for (int i = 0; i < 3; ++i)
            default_view[i] = camera->v[3 + i];
    }
    if (const auto& perspective = hook->field_perspective)
        default_perspective = {perspective->fov, perspective->aspect};
}

} // namespace halvex::battle
