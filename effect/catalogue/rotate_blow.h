#pragma once
// The spinning blow (two counter-turning bands, tinted shock rings and smoke, with wind streaks
// that climb as it ages and sparks in its first half), the rings and sounds it is struck with,
// and the one-frame skill hit of rings, a glow disc, glow balls and a star of flares.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

class CRotateBlow final : public CCatalogueEffect {
public:
    // Burst size for the rings, smoke and sparks; band size for the bands and wind streaks.
    CRotateBlow(const D3DXVECTOR3& position, bool blue, double duration, float burst_size, float band_size);
    // Ends 0.3 s before the duration.
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float burstSize;
    float bandSize;
    D3DCOLOR colour;
    std::uint8_t blue;
};

// Flat rings, a blue spinning blow of 0.9 s and a chord of sounds.
void SpawnEffectId205(const D3DXVECTOR3& position, float size);

class CSkillHit1 final : public CCatalogueEffect {
public:
    // From a size of 2.5 it also makes a shock ring.
    CSkillHit1(const D3DXVECTOR3& position, float size);
    // Makes everything on its first update, and ends.
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float reach;
    D3DCOLOR colourA = 0xc8c83232;
    D3DCOLOR colourB = 0x00c86432;
};

} // namespace efEffect
