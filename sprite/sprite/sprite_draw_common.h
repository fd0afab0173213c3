#pragma once
// Helpers shared by sprite drawing on the screen and in the 3-D scene.
#include "graphics/texture/screen_vertex.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"
#include "sprite/sprite/sprite_data.h"

#include <cmath>

namespace halvex::sprite {

struct blend_factors_t {
    DWORD source;
    DWORD destination;
};
// The factors of a sprite blend mode: 2 additive, 3 and 4 darkening, others normal alpha.
blend_factors_t blend_factors(int mode);

// The device of the Direct3D application; null when there is none (nothing is drawn).
IDirect3DDevice9* sprite_device();

// Sets the cell's texture on stage 0 and gives its surface size. A failure is logged and
// drawing goes on.
void bind_cell_texture(IDirect3DDevice9* device, const SpriteData& data, const SpriteCell& cell, float* width,
                       float* height);

// Sets `texture` (null: none) on stage 0. A failure is logged and drawing goes on.
void set_sprite_texture(IDirect3DDevice9* device, const D3DTexture* texture);

// The cell's own turn about (cx, cy), with its scale first when asked, mirrored as the
// sprite's flags say.
D3DXMATRIX cell_matrix(const SpriteCell& cell, int flags, float cx, float cy, bool with_scale);
// `m` followed by a turn in the screen plane about (x, y).
D3DXMATRIX turn_about(const D3DXMATRIX& m, float angle, float x, float y);

// The normal a lit sprite at `point` is drawn with: facing the eye, turned toward the
// half-way direction of the device's lights that reach it, weighted by their strength.
D3DXVECTOR3 sprite_light_normal(IDirect3DDevice9* device, const D3DXVECTOR3& point, const D3DXVECTOR3& eye);

// Whole pixels of a coordinate, without undefined conversions for huge or missing values.
inline LONG whole_pixels(float value)
{
    if (!(std::fabs(value) < 2.0e9f)) return value > 0 ? 2000000000 : (value < 0 ? -2000000000 : 0);
    return LONG(std::trunc(value));
}

} // namespace halvex::sprite
