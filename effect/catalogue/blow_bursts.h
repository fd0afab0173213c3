#pragma once
// One-shot bursts of the blows: a spinning blow ringed by rising sparks and flames, a rock
// blast toward a facing, and pillars of stacked turning rings with glow streaks rising through
// them. None keeps anything after the call.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

void SpawnEffectId188(const D3DXVECTOR3& position, float size);
// Stones flung and scattered toward the horizontal facing `angle`, rings facing the blast and a
// thrust along it.
void SpawnEffectId62(const D3DXVECTOR3& position, float size, float angle);
// Ten rings of the picture stacked up to `height`, the i-th 0.06 × i s late, turning as they
// fade.
void SpawnRingStack(const D3DXVECTOR3& position, const char* texture, float size, float height);
// A glow streak rising through a ring pillar of that height, `delay` seconds late.
void SpawnRisingGlowStreak(const D3DXVECTOR3& position, float spread, float height, float width, double delay);
void SpawnEffectId235(const D3DXVECTOR3& position, float size);
// Five small ring pillars around a white one.
void SpawnEffectId236(const D3DXVECTOR3& position, float size);

} // namespace efEffect
