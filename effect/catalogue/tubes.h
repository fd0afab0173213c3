#pragma once
// The mesh pieces the skill and hit effects are built from: an open tube (a cylinder or a cone)
// with its picture, the alphas of its two rings, a vertex colour grade and the turn of its up
// axis onto a direction; the flame-coloured cone of the thrusts; and the sounds a burst plays
// at once.
#include "effect/mesh/effect_model.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>
#include <initializer_list>

namespace efEffect {

// Makes the model's tube of `segments` between the two ring radii and loads its picture; false
// when the mesh cannot be built (the effect is then left bare, and the caller decides whether it
// stays).
bool BuildTube(CEffectModel& model, int segments, float top_radius, float bottom_radius, const char* texture);
// The alpha bytes of the top and the bottom ring, as started and as drawn.
void SetRingAlphas(CEffectModel& model, std::uint32_t top, std::uint32_t bottom);
// Vertex colours graded from the top ring's RGB to the bottom ring's, linearly.
void GradeTube(CEffectModel& model, D3DCOLOR top_rgb, D3DCOLOR bottom_rgb);
// Turns the model's up axis onto the direction.
void AlignTube(CEffectModel& model, const D3DXVECTOR3& axis);
// A model description: position, scale, turn about the up axis, both ring colours, UV rectangle.
ModelDesc TubeDesc(const D3DXVECTOR3& position, const D3DXVECTOR3& scale, float angle, D3DCOLOR colour,
                   const D3DXVECTOR4& uv);

// The look of a tube shot along a direction: its life, its bottom ring's radius (the top's is
// 1.2), both rings' colour and the curve of its travel.
struct aligned_tube_t {
    double lifetime;
    float bottomRadius;
    D3DCOLOR colour;
    EaseCurve curve;
};
// An "effect06" tube of 32 segments turned onto n, its rings' alphas 0 and 150, that moves to
// `to` and scales to `to_scale` along the curve while it fades in over 10 % and out from 70 %.
// Null (and nothing left) when its mesh cannot be built.
CEffectModel* SpawnAlignedTube(const aligned_tube_t& tube, const D3DXVECTOR3& at, const D3DXVECTOR3& scale,
                               const D3DXVECTOR3& n, const D3DXVECTOR3& to, const D3DXVECTOR3& to_scale);
// A cone shot along n, its tip leading (the negative y scale turns it round): it moves to `to`
// and scales to `to_scale` along a square root while it fades. Null (and nothing left) when its
// mesh cannot be built.
CEffectModel* SpawnThrustCone(double lifetime, float bottom_radius, const D3DXVECTOR3& at, const D3DXVECTOR3& scale,
                              const D3DXVECTOR3& n, const D3DXVECTOR3& to, const D3DXVECTOR3& to_scale);
// Each sound at full volume, `delay` seconds later.
void PlaySounds(std::initializer_list<const char*> names, double delay = 0);

} // namespace efEffect
