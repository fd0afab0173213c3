#include "camp/util/world_transform.h"

#include "graphics/device/application.h"

namespace halvex::camp {

void world_transform_guard_init(world_transform_guard_t& guard)
{
    guard.matrix = graphic::matrix_ptr::make_unique(global_camera_matrix());
    device_transforms_t transforms{};
    guard.read = SUCCEEDED(device_transforms(transforms));
    if (guard.read) *guard.matrix = transforms.world;
}

} // namespace halvex::camp
