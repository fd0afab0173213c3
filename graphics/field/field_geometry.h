#pragma once
// What a field draw draws as the field itself: one piece's model, or a whole field's pieces
// batched by look. The draw brings the camera, lights, passes and the listed models.
#include "platform/d3d9/d3d9types.h"
#include "platform/d3d9/d3dx9math.h"

class IDirect3DDevice9;
struct model_pass_t;

class field_geometry_t {
public:
    virtual ~field_geometry_t() = default;
    // Poses what moves by `seconds`.
    virtual void advance(double seconds) = 0;
    // Draws the meshes that belong to the pass (see MeshDrawsInPass).
    virtual HRESULT draw(IDirect3DDevice9* device, const model_pass_t& pass) = 0;
    // Height of the ground plane that shadows fall on and reflections mirror about.
    virtual float ground() const = 0;
    // The box the shadow map covers.
    virtual void bounds(D3DXVECTOR3& lo, D3DXVECTOR3& hi) const = 0;
};
