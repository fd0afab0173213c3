#pragma once
// Shadows of the listed models through a shadow map: their depth seen from a directional
// light is drawn into a target, then the field's surfaces are darkened where something
// nearer to the light covers them. Needs shader effects ("shader\shadow.fx").
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"

class IDirect3DDevice9;
class field_geometry_t;
struct D3DEffect;

// Side of the square shadow map in texels.
constexpr UINT kShadowMapSize = 512;

// World to the light's clip space (z 0..1) for a directional light whose view covers the
// box from `lo` to `hi`.
D3DXMATRIX ShadowLightViewProj(const D3DXVECTOR3& light_direction, const D3DXVECTOR3& lo, const D3DXVECTOR3& hi);

// Draws the listed models into a shadow map and darkens the receiver's surfaces with
// `colour` (its alpha the strength) where they lie in shadow. `effect` is the caller's slot
// for the shadow effect: loaded into it on first use, the caller releases it. False, having
// drawn nothing, when effects are unavailable or the map cannot be made: the caller takes
// another way.
bool DrawShadowMapShadows(IDirect3DDevice9* device, D3DEffect*& effect, field_geometry_t& receiver,
                          const D3DXMATRIX& light_view_proj, D3DCOLOR colour);
