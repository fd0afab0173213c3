#pragma once
// Fields of crushed-ground pieces on a diamond of grid points: the small field with a magic
// burst at every point, and the wider two that only raise pieces and play their sounds.
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

// Radius 1, pieces s / 12 across at the rim; the burst of row i waits 0.02 i + e while its
// piece starts that far into its life.
void SpawnEffectId410(const D3DXVECTOR3& position, float scale, double delay);
// Radius 2, without bursts, with its sounds.
void SpawnEffectId411(const D3DXVECTOR3& position, float scale);
// Radius 3 on a closer grid, without bursts, with its sounds.
void SpawnEffectId56(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
