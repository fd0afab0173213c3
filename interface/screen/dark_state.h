#pragma once
#include "platform/d3d9/d3d9types.h"

#include <cstdint>

namespace halvex::Interface {

// What the unit draw pass lifts so that units are not darkened: the light slot it switches off
// and the ambient colour it draws them under.
struct dark_state_t {
    bool active = false;
    std::int32_t light_slot = -1;
    D3DCOLOR base_ambient = 0;
};

} // namespace halvex::Interface
