#pragma once
// Healing a status, reviving a unit and a blessing of fortune: rising cure sparks that leave
// fading copies, the revival's hanging light columns, falling crosses, glints and wind, and
// the fortune's coloured columns and crosses.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Sparks rising and turning from a ball of radius 4 S round the point (a spread of 1 or less),
// or three times as many from a disc of radius `spread`; 17 emission steps over 7/17 s.
class CCureBadStatus final : public CCatalogueEffect {
public:
    CCureBadStatus(const D3DXVECTOR3& position, float size, D3DCOLOR colour, float spread);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    // A quarter of the size given.
    float sparkSize;
    float spread;
    D3DCOLOR colour;
    // Some red, green or blue: the sparks glow on layer 5; black ones darken on layer 2.
    std::uint8_t coloured;
};

// Two light columns at once, crosses falling for 1 s, glints at 1.2 s and then wind until its
// tenth wind group. `bright` picks the lighter colours.
class CRevival final : public CCatalogueEffect {
public:
    // The most glints a revival makes, whatever the request asks.
    static constexpr int max_glints = 64;

    CRevival(const D3DXVECTOR3& position, float size, int glints, float big_glint, bool bright);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    int windGroups = 0;
    int glints;
    // 0: no big glint.
    float bigGlint;
    std::uint8_t bright;
};

// Two columns turning from colour A to B on its first update, then crosses in blends of the
// two until 0.4 s; it ends after them.
class CFortune final : public CCatalogueEffect {
public:
    CFortune(const D3DXVECTOR3& position, float size, D3DCOLOR a, D3DCOLOR b, double column_life);
    bool Update(double dt) override;

    double columnLife;
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colourA, colourB;
    // Red, green and blue / 255 + 0.3, and alpha / 255, of A and B.
    D3DXVECTOR4 liftedA, liftedB;
    std::uint8_t columnsMade = 0;
};

void SpawnEffectId27(const D3DXVECTOR3& position, float scale);
// Sixty streaks falling onto a disc, then a wide cure once they have landed.
void SpawnEffectId28(const D3DXVECTOR3& position, float scale);
// Three fortunes 0.3 s apart in red-yellow, blue-red and yellow-blue.
void SpawnEffectId713(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
