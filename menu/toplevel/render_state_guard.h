#pragma once
// The device set up for a full-screen draw of pre-transformed coloured vertices (a screen
// flash): alpha blending over whatever is there, no texture, no depth, no stencil. Everything
// it changes is put back when it goes: the stage states first, then the render states, the
// index buffer, stream 0, stage 0's texture and the vertex format.
#include "graphics/state/state_saver.h"

namespace halvex::menu {

class render_state_guard : public state_saver_t {
public:
    static constexpr DWORD vertex_format = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
    static constexpr int render_states = 13;
    static constexpr int stage_states = 10;

    render_state_guard();
    explicit render_state_guard(IDirect3DDevice9* device);

private:
    void set_up();
};

// One pre-transformed coloured vertex (20 bytes), what vertex_format draws.
struct coloured_vertex_t {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
static_assert(sizeof(coloured_vertex_t) == 20);

// Fills the rectangle of back-buffer pixels with `colour` (its alpha blends) under a
// render_state_guard: a fan of two triangles. False without a device or when the draw failed.
bool fill_screen_rect(float left, float top, float right, float bottom, D3DCOLOR colour);

} // namespace halvex::menu
