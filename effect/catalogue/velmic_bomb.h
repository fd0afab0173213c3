#pragma once
// The fire bomb: a ring that closes in and flashes, then a ring of fires round a central one;
// each fire burns, throws sparks and launches a meteor that rises and falls back onto it (the
// central one only falls, from its apex) and explodes where it lands. And the ice crystal that
// grows out of the ground along a direction and shatters at the end of its life.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

class CEffectBeam;

namespace efEffect {

// Spawns its ring at once; at 0.2 D a pulse ring, at 0.3 D the fires and its sounds, and ends.
class CVelmicBomb final : public CCatalogueEffect {
public:
    CVelmicBomb(const D3DXVECTOR3& position, float size, double duration);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
};

// Burns (flame puffs unless it is the central fire), glows 0.5 s before its duration and then
// throws sparks and launches its meteor.
class CVelmicBombFire final : public CCatalogueEffect {
public:
    CVelmicBombFire(double duration, const D3DXVECTOR3& position, float size, bool central, bool sounds);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
    std::uint8_t central;
    std::uint8_t sounds;
};

// A burning trail whose head rises `height` above the landing point and falls back onto it
// over the fall time (the central one starts at the apex), shedding embers as it falls; it
// lands with an explosion and ends 0.6 s later. The trail is an effect of its own that the
// meteor keeps from being deleted while it feeds it points.
class CVelmicBombMeteo final : public CCatalogueEffect {
public:
    CVelmicBombMeteo(double fall_time, float width, const D3DXVECTOR3& position, float height, bool central,
                     bool sounds);
    ~CVelmicBombMeteo() override;
    bool Update(double dt) override;

    double fallTime;
    double tailTime = 0.6;
    D3DXVECTOR3 position;
    float width;
    float height;
    std::uint8_t central;
    std::uint8_t sounds;
    // Null once the trail has ended.
    CEffectBeam* trail = nullptr;

private:
    void Land();
};

// A flat primitive on the ground in layer 5, turned by its rotation channel: the bombs' rings
// and glows.
CPrimitive* SpawnFlatPrimitive(const char* texture, const D3DXVECTOR3& position, double life, float size,
                               D3DCOLOR colour);
// The bombs' pulse ring: a flat "s_ring0" over the centre growing from `size` to 1.8 times it
// in 0.7 s as it turns a little and fades.
void SpawnBombPulseRing(const D3DXVECTOR3& centre, float size, D3DCOLOR colour);
// A rising flame puff: the smoke puff's path in "ball_02" on layer 5.
CBillboard* SpawnRisingFlamePuff(const D3DXVECTOR3& position, D3DCOLOR colour, float size, double duration,
                                 double start_age);
// One spark shed by a falling meteor, flying out and up from beside the point.
void SpawnEmberStreak(const D3DXVECTOR3& position, float size, double time_factor);

// Sounds at 0.01 s, then on the next 0.01 s step a crystal of the rest of its life pointing
// along the direction, with cold wind, glows and a glint; it ends at the duration, when the
// crystal shatters, playing the closing sounds (by size) when asked.
class CCrushIce final : public CCatalogueEffect {
public:
    CCrushIce(double duration, const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size, bool closing);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t made = 0;
    std::uint8_t closing;
};

} // namespace efEffect
