#pragma once
// What the implement keeps of the camera: the focus and followed actors with the follow's
// approach and look-ahead, and which view and perspective values a caller has overridden.
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <memory>

namespace halvex::Interface {

class actor_t;

struct camera_follow_t {
    enum : std::int32_t { approaching = -1, undecided = 0, locked = 1 };

    // The unit the screen effects centre on.
    std::weak_ptr<actor_t> focus;
    std::int32_t state = undecided;
    bool look_ahead = false;
    D3DXVECTOR3 offset{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 last_position{0.0f, 0.0f, 0.0f};
    std::weak_ptr<actor_t> followed;
};

// Set when a caller gave the value; a later NaN then restores the default.
struct camera_overrides_t {
    bool view[3] = {};
    bool perspective[2] = {};
};

} // namespace halvex::Interface
