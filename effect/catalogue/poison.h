#pragma once
// The poison cloud that puffs smoke and then bubbles, the bursts built around it, the bubble
// column, the rising glow ring, and the wind spindle with its orbiting winds.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Smoke trios that drift back to the middle and sink every 0.04 s for 0.6 s, then bubbles that
// rise for another 0.6 s; it draws nothing itself.
class CBatPoison final : public CCatalogueEffect {
public:
    CBatPoison(const D3DXVECTOR3& position, float size, float height_factor, D3DCOLOR smoke, D3DCOLOR bubble,
               std::int32_t bubble_layer);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    float heightFactor;
    D3DCOLOR smokeColour;
    D3DCOLOR bubbleColour;
    std::int32_t bubbleLayer;
};

// 30 glows rising from a disc of radius R, one every 0.01 s after the delay.
void SpawnGlowRing(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, int layer, double delay);
// The green poison cloud.
void SpawnEffectId29(const D3DXVECTOR3& position, float scale);
// The cloud with its glow ring.
void SpawnEffectId30(const D3DXVECTOR3& position, float scale);
// The green bubble column.
void SpawnEffectId31(const D3DXVECTOR3& position, float scale);
// A larger cloud and glow ring with a smoke that only shows its last 0.2 s.
void SpawnEffectId32(const D3DXVECTOR3& position, float scale);
// A green impact flash, spark balls and streaks, then as 32.
void SpawnEffectId395(const D3DXVECTOR3& position, float scale);
// n bubbles filling a disc from the middle out, one every 0.02 s, with a smoke puff and four
// smokes; no bubbles for n of 0 or less.
void SpawnEffectId363(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int count);
// 120 orbiting winds in two columns of height H, widest at half height, after the delay D.
void SpawnEffectId35(const D3DXVECTOR3& position, float scale, float height, double delay);
// A flat wind that circles the position four times a second; false when the layer refused it.
bool SpawnOrbitingWind(const D3DXVECTOR3& position, float start_size, float end_size, float orbit_radius,
                       float start_angle, double lifetime, double delay);

} // namespace efEffect
