#pragma once
// Rotating and wave hits: two flat bands of light that widen and spin opposite ways while wind
// streaks whirl round the point, the hits that add cones or a square of bursts to them, and
// three coloured rings widening one after another.
#include "effect/catalogue/catalogue_effect.h"

class CPrimitive;

namespace efEffect {

// Bands made at construction (0.6 s on their own); a streak every 0.025 s until the end time.
class CRotateHit final : public CCatalogueEffect {
public:
    CRotateHit(const D3DXVECTOR3& position, D3DCOLOR colour, double end_time, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    double endTime;
};

// Three rings 0.1 s apart, the first made at construction; ends with the third.
class CWaveImpact final : public CCatalogueEffect {
public:
    CWaveImpact(const D3DXVECTOR3& position, float size);
    bool Update(double dt) override;

    double ringLifetime = 0.4;
    double interval = 0.1;
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colourA = 0x4b6464c8;
    D3DCOLOR colourB = 0x5ac86432;
    std::int32_t ringCount = 3;
    std::int32_t ringsMade = 0;

private:
    void Ring();
};

// A flat band of light that widens from nothing to `reach` × size in 0.6 s while it turns at
// `spin` radians a second; left bare when its mesh cannot be built.
void SpawnSpinBand(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float spin, float reach);
// One white wind streak of a whirl round the point, up to 1.7 × size across.
void SpawnWhirlStreak(const D3DXVECTOR3& at, float size);
// A flat "wind_00" quad that grows and fades, facing the vector (flat, facing up, without one).
CPrimitive* SpawnWindStreak(const D3DXVECTOR3& position, float start_size, float end_size, float rotation,
                            D3DCOLOR colour, const D3DXVECTOR3* facing, double lifetime);
void SpawnEffectId547(const D3DXVECTOR3& position);
// Two cones shot along the direction, the second 0.1 s after the first, from `delay` on.
void SpawnEffectId549(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, double delay);
void SpawnEffectId542(const D3DXVECTOR3& position);
void SpawnEffectId552(const D3DXVECTOR3& position, float angle);

} // namespace efEffect
