#pragma once
// The forward sword wave (three bursts of cylinders, glows and rings in front of the user, a
// rising shower of streaks and, in its strong form, three arcs of lightning) and the thunder
// pillar that stands on a point for about a second, blue or red.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// u / 0.05 below 0.05, 1 up to 0.7, then down to 0 at 1.
float EaseRamp5Fall30(double u);

struct pillar_look_t {
    const char* beam;
    D3DCOLOR glow;
    double lifetime;
    double age;
    std::uint8_t depthTest;
};
// A beam standing on the point, 40 high, scrolling upward, and three glows at its foot; both
// open at once, hold and close over the last 30 % of the lifetime.
void SpawnLightPillar(const D3DXVECTOR3& position, float size, const pillar_look_t& look);
// A turning, widening ring tube at a pillar's foot, 0.4 s (left bare when no mesh is built).
void SpawnPillarRing(const D3DXVECTOR3& position, float size, D3DCOLOR colour, std::uint8_t depth_test);

class CSwordSkill final : public CCatalogueEffect {
public:
    // Reach 1.5 × scale plain, 2.5 × scale with lightning.
    CSwordSkill(const D3DXVECTOR3& position, float facing, bool lightning, float size, float reach);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    float reach;
    float facing;
    bool lightning;
    std::int32_t waves = 0;

    static constexpr int wave_total = 3;
};

// The standing beam, glows and bolts are made at construction, each waiting out `delay`; rings
// at 0.01 s and nine cylinders 0.1 s apart, the ninth ending the effect.
class CVorlaSkill7 final : public CCatalogueEffect {
public:
    CVorlaSkill7(const D3DXVECTOR3& position, bool blue, double delay, float size);
    bool Update(double dt) override;

    double lifetime = 1.3;
    D3DXVECTOR3 position;
    float size;
    bool blue;
    std::int32_t cylinders = 0;
    bool depthTest = false;
};

} // namespace efEffect
