#pragma once
// The hits of a blow that sends its target up (or drives it down): a glow ring, smoke, falling
// sparks, a fan of light streaks, and a column of small exploding balls climbing along the blow.
#include "core/effect_port.h"
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// One small explosion: two flashes, then bursts of glow sparks at 0.6 and 0.75 of its life.
class CTwinkleBom final : public CCatalogueEffect {
public:
    CTwinkleBom(const D3DXVECTOR3& position, D3DCOLOR colour, float spread, double duration, float size);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    float spread;
    std::uint8_t started = 0;
};

// The upper hit: bombs every 0.05 s along the blow until one's progress reaches 1, and light
// streaks for the first 0.25 s. Driven down, it makes no smoke and its sparks and bombs fall.
class CUpperHitEx final : public CCatalogueEffect {
public:
    CUpperHitEx(const D3DXVECTOR3& position, bool upward, bool orange, float facing, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float facing;
    float size;
    std::int32_t bombs = 0;
    std::uint8_t upward;
    std::uint8_t variant;
};

// The big upper hit, straight up, twice the size.
class CUpperHitEx2 final : public CCatalogueEffect {
public:
    CUpperHitEx2(const D3DXVECTOR3& position, bool blue, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    std::int32_t bombs = 0;
    std::uint8_t variant;
};

// One light streak of a blow's fan in `rgb` with an alpha of its own, turned by `turn` and up to
// a fifth of a half turn either way; it lives `life` plus up to `life_spread` seconds.
void SpawnBlowStreak(const D3DXVECTOR3& position, double life, double life_spread, float length_unit, D3DCOLOR rgb,
                     float turn);

// The streak fans of the request's position, scale and facing: cylinders, smoke and twelve
// white streaks at 25° (130) or 115° (132); 135 shoots them sideways from a disc, with four puffs
// of smoke along the first value.
void SpawnEffectId130(const halvex::core::EffectRequest& request);
void SpawnEffectId132(const halvex::core::EffectRequest& request);
void SpawnEffectId135(const halvex::core::EffectRequest& request);
// Rocks thrown up in a fan, and smoke.
void SpawnEffectId134(const halvex::core::EffectRequest& request);
// The sideways fan with a flash, four rings and a row of bombs along the first value.
void SpawnEffectId136(const halvex::core::EffectRequest& request);
// A flash, two fans of short bolts and three bolts rising to the first value, all after the
// second value's delay; then the fan of 130.
void SpawnEffectId151(const halvex::core::EffectRequest& request);

} // namespace efEffect
