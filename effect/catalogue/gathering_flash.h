#pragma once
// Bursts that gather energy at a point and let it go as rings, a spray of glowing motes and
// flash streaks, and the rolling burst of eight such waves.
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// The core burst: the dense flag doubles the rings, motes and streaks (fainter), the vertical
// flag stands the streaks upright.
void SpawnEffectId456Part2(const D3DXVECTOR3& position, bool dense, float scale, bool vertical);
// The core burst alone; a scale of 0 is 7.
void SpawnEffectId87(const D3DXVECTOR3& position, float scale);
// The charged form: red rings, a white gathering and sparks before the dense core, its streaks
// upright with the vertical flag. A scale of 0 is 7.
void SpawnEffectId387(const D3DXVECTOR3& position, float scale, bool vertical = false);
// One wave of the rolling burst, everything of it `delay` seconds late.
void SpawnEffectId491Wave(const D3DXVECTOR3& position, float scale, double delay);
// Eight waves 0.1 s apart and one roar (and a second with the loud flag).
void SpawnEffectId491(const D3DXVECTOR3& position, bool loud, float scale);

} // namespace efEffect
