#pragma once
// The vertex of every quad drawn straight onto the screen: textures, text, glare, widgets and
// sprites.
#include "platform/d3d9/d3d9.h"

namespace halvex::graphic {

// Pre-transformed (pixel position with reciprocal w), coloured, with one texture pair.
struct screen_vertex_t {
    static constexpr DWORD fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
    float x = 0, y = 0, z = 0, rhw = 1.0f;
    D3DCOLOR colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};
static_assert(sizeof(screen_vertex_t) == 28);

} // namespace halvex::graphic
