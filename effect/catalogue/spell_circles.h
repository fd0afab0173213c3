#pragma once
// Bursts that draw spell circles: two pairs of counter-rotating circles with their shadows;
// a spiralling column of wind under a curtain of falling sparkles with two healing fountains;
// and a circle turning from red to green while a star and a ring of light pillars are drawn on
// it.
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

void SpawnEffectId415(const D3DXVECTOR3& position, float scale);
void SpawnEffectId421(const D3DXVECTOR3& position, float scale);
void SpawnEffectId423(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
