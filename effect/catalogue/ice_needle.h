#pragma once
// Piercing strikes: a fast row of ice needles breaking out of the ground along a direction,
// and the thrust that pierces its target in red-orange or blue, with its delayed, blue and
// lightning forms.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// One needle every 0.05 s at 1.5·z·k along D (D is not normalised): two crystals that shatter
// at the end of their half second, two glows, four wind puffs and two ground rings. From 0.5 s
// it asks for the shatter sounds every frame (the sound guard keeps them from restarting). It
// ends half a second after its last needle.
class CIceNeedle2 final : public CCatalogueEffect {
public:
    CIceNeedle2(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, int count, float size);
    bool Update(double dt) override;

    double needleLife = 0.5;
    double needleInterval = 0.05;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t made = 0;
    std::int32_t count;

private:
    // The needle k, j-th of this frame.
    void Needle(int k, int j);
};

// The thrust along D: the spikes at once, narrowing rings running forward, four stretched
// cylinders with rings facing along D; red-orange, or blue with the flag. A negative time is a
// start delay.
class CHitThrust3 final : public CCatalogueEffect {
public:
    CHitThrust3(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, bool blue, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t bursts = 0;
    std::uint8_t blue;
};

// The red-orange thrust of size 0.5·z after `delay` seconds, with its two sounds as late.
void SpawnEffectId90(const D3DXVECTOR3& position, float size, double delay, const D3DXVECTOR3& direction);
// The same at once along (sin a, 0, cos a).
void SpawnEffectId189(const D3DXVECTOR3& position, float size, float angle);
// The blue thrust: growing rings, the white streaks, the thrust and four sounds.
void SpawnEffectId651(const D3DXVECTOR3& position, float size, const D3DXVECTOR3& direction);
// The same along (sin a, 0, cos a).
void SpawnEffectId191(const D3DXVECTOR3& position, float size, float angle);
// A registered lightning volt of length 2·z along the angle, then the blue thrust.
void SpawnEffectId233(const D3DXVECTOR3& position, float size, float angle);

} // namespace efEffect
