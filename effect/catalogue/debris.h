#pragma once
// Impact and debris bursts: the heart pop, the ring of twelve impacts, the blue and the
// rotating hits, the rock pieces thrown out along a curve, the light streaks rising from them
// and the whirlwind of debris and wind discs. None keeps any state.
#include "effect/catalogue/catalogue_effect.h"

// The quadratic Bezier curve from the start through the pull of p1 to p2, along the curve of
// age / duration: start + 2 (p1 − start) f + (p2 − 2 p1 + start) f².
bool AnimQuadBezier3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                      const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);

namespace efEffect {

void SpawnEffectId80(const D3DXVECTOR3& position, float scale);
// Twelve impacts 5 and 10 units round the point (the distances do not follow the scale), in
// three rings 0.1 s apart.
void SpawnEffectId401(const D3DXVECTOR3& position, float scale);
// A blue impact turned at random.
void SpawnEffectId430(const D3DXVECTOR3& position, float scale);
// The rotating hit of 0.3 s.
void SpawnEffectId430Part2(const D3DXVECTOR3& position, float scale);
// Thirty pieces of the rock sheet's second row thrown out over the spread from a height, each
// after the delay and up to 0.6 s more.
void SpawnEffectId404(const D3DXVECTOR3& position, float piece_size, float spread, float height, double life,
                      double delay);
// Thirty streaks rising outward from the spread.
void SpawnEffectId405(const D3DXVECTOR3& position, float streak_size, float spread, double delay);
// Debris, a column of wind discs up to 1.1 k + 3.3, and the wind spindle.
void SpawnEffectId466(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
