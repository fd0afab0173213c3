#pragma once
// The draw state of a headless picture at half the canvas size (640 × 360 for the whole canvas).
#include "core/draw/node.h"
#include "platform/d3d9/d3dx9math.h"

#include <memory>

namespace halvex::Interface::testing {

inline draw::state_t half_canvas_state()
{
    D3DXMATRIX half;
    D3DXMatrixScaling(&half, 0.5f, 0.5f, 1.0f);
    draw::state_t state;
    state.transform = std::make_shared<const D3DXMATRIX>(half);
    state.snap = 0;
    return state;
}

} // namespace halvex::Interface::testing
