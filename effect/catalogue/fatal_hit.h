#pragma once
// The critical-hit flash (glows, two flashes, a spark circle and three crosses of streaks that
// stretch out while they thin) and the magic burst, a column that shoots up over two widening
// ground rings and eight sparks, with the grids of bursts built from it.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Emits a cross of two streaks every 0.04 s and ends with the third.
class CFatalHit final : public CCatalogueEffect {
public:
    CFatalHit(const D3DXVECTOR3& position, float length, D3DCOLOR colour, float angle, float width);
    // The glows, flashes, sparks and sounds of a hit of colour C and size b, and its streaks.
    static CFatalHit* Create(const D3DXVECTOR3& position, D3DCOLOR colour, float size, D3DCOLOR sparks);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float length;
    D3DCOLOR colour;
    float angle;
    float width;
    std::int32_t emitted = 0;
};

// One burst at the point: every element takes the depth test given and starts at `age`
// (negative waits, positive starts partway through). Always true.
bool SpawnMagicBurst(const D3DXVECTOR3& position, bool depth_test, float width, float height, double life, double age);
// Bursts on the grid points of a diamond of radius n, 5 × s / 10 apart; row i waits 0.02 i + e.
void SpawnEffectId456(const D3DXVECTOR3& position, int radius, float scale, double delay);
// The same on the nine points of a 3 × 3 square.
void SpawnEffectId708(const D3DXVECTOR3& position, float scale, double delay);
// A diamond of radius 3 with a rotating hit and its sounds.
void SpawnEffectId55(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
