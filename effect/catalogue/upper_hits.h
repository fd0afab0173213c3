#pragma once
// The hits of a blow that sends its target up (or drives it down): a glow ring, smoke, falling
// sparks, a fan of light streaks, and a column of small exploding balls climbing along the blow.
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

} // namespace efEffect
