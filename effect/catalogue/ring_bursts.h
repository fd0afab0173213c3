#pragma once
// Stacks of flat rings at a unit's feet that spiral in, shrink or pulse, and a starburst of
// sparks thrown toward the camera, with the curves and the spiral animator they use.
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// With F = curve(age / duration) and p1 = (P0, P1, P2): ρ = F P0, a = F P2 + P1;
// start + (ρ sin a, 0, ρ cos a). p2 is not used.
bool AnimSpiral3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                  const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);

// 1 until 0.2, down to 0 by 0.6, then 0.
float EaseFall20To60(double u);
// 0 until 0.65, then up to 1 at the end.
float EaseRampFrom65(double u);
// 0 until 0.3, then up to 1 at the end.
float EaseRampFrom30(double u);
// 0 until 0.2, a half sine bump to 0.6, a quarter sine rise to 1 at 0.8, then 1.
float EaseBumpThenRise(double u);

// Three rings waiting around the base, spiralling into it and shrinking away.
void SpawnEffectId388(const D3DXVECTOR3& position, float scale);
// Three pairs of rings that shrink away after 30 % of their life.
void SpawnEffectId638(const D3DXVECTOR3& position, float scale);
// Three pairs of rings that pulse to half size and back, then settle at half size.
void SpawnEffectId648(const D3DXVECTOR3& position, float scale);
// A flash, a cross glint and 32 sparks thrown out on the camera's side of the point.
void SpawnEffectId588(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
