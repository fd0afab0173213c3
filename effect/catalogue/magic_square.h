#pragma once
// The marks of a unit casting or using a skill: a magic circle at its feet renewed every 0.1 s,
// and a short aura of rising streaks and four pulses; with the growing ring other effects use.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// Ends at its duration while timed; `SetAlpha` with a non-zero value makes it renew until its
// owner sets it back with 0.
class CMagicSquare final : public CCatalogueEffect {
public:
    CMagicSquare(const D3DXVECTOR3& position, D3DCOLOR colour, float spin, double duration, float size);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    std::uint8_t timed = 1;
    double duration;
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    // Radians per second; the sign sets the direction.
    float spin;
};

// For each 0.1 s step crossed this frame, a flat "s_ring0" ring 0.3 over the position, turned by
// time × spin and turning on by a fifth of the spin over its 0.5 s.
void LayTurningRings(const D3DXVECTOR3& position, float size, D3DCOLOR colour, float spin, double time, double dt);

// Streaks rising from a ring around the unit and four pulses; every interval and lifetime is
// divided by the speed. Ends on its fourth pulse, or at the update after `SetAlpha(0)`.
class CSkill final : public CCatalogueEffect {
public:
    CSkill(const D3DXVECTOR3& position, D3DCOLOR colour, double speed, float size, float height);
    void SetPosition(const D3DXVECTOR3& position) override;
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    std::uint8_t stopped = 0;
    D3DXVECTOR3 position;
    float size;
    float height;
    std::int32_t pulses = 0;
    D3DCOLOR colour;
    double speed;

private:
    void Streak();
    void Pulse();
};

// A flat "circle_18" ring growing from one size to the other; false when it was not added.
bool SpawnCircleRing(const D3DXVECTOR3& position, double lifetime, float start_size, float end_size, D3DCOLOR colour,
                     int layer, bool depth_test);

} // namespace efEffect
