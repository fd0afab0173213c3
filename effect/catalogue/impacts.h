#pragma once
// Heavy impacts: a ground blast with a fountain of sparks for the large ones, rings of impact
// bursts round a point, a single heavy hit, and a thrust along a direction.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// The blast is made at construction; from a size of 2.5 on sparks follow until 0.25 s and the
// effect ends at 0.5 s, below it the effect ends on its first update.
class CDownHitEx final : public CCatalogueEffect {
public:
    CDownHitEx(const D3DXVECTOR3& position, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;

    static constexpr float fountain_size = 2.5f;
};

// A cone at construction, four bands and a volley of eight shrinking cones.
class CDirImpact final : public CCatalogueEffect {
public:
    CDirImpact(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t conesMade = 0;
    std::int32_t bandsMade = 0;
};

// A size of exactly 0 is taken as 6.
void SpawnEffectId618(const D3DXVECTOR3& position, float size);
void SpawnEffectId553(const D3DXVECTOR3& position, float size);

} // namespace efEffect
