#pragma once
// The world transform as the device holds it, in a private copy of the global camera matrix:
// the party menus' effects project and unproject through it.
#include "core/graphic/matrix.h"

#include <memory>

namespace halvex::camp {

struct world_transform_guard_t {
    std::shared_ptr<graphic::matrix_t> matrix;
    bool read = false; // false without a device: the matrix is then the camera's copy
};

void world_transform_guard_init(world_transform_guard_t& guard);

} // namespace halvex::camp
