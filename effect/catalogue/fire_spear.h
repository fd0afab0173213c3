#pragma once
// Thrown weapons: a spear sprite that rises to a turn point, hangs there and flies to its
// target (with a smoke trail, rings at the turn and an impact by style), the fan of fire
// spears, the single weapon, the sky and charge volleys, and the flash burst of the cylinders.
#include "effect/catalogue/catalogue_effect.h"

class CPRSprite;

namespace efEffect {

class CFireSpear final : public CCatalogueEffect {
public:
    // A launch time below 0 is the plain style: no launch sounds, no trail, a red spark impact.
    CFireSpear(const char* texture, const D3DXVECTOR3& start, const D3DXVECTOR3& turn, const D3DXVECTOR3& target,
               float spear_size, float impact_size, int rings, double rise_time, double hold_time, double flight_time,
               double launch_time);
    ~CFireSpear() override;
    // False on the frame it reaches the target, which is also the frame of its impact.
    bool Update(double dt) override;
    bool Draw() override;

    // The spear's point at the share u (0..1) of its life.
    D3DXVECTOR3 PointAt(double u) const;

    double duration;
    double launchTime;
    float riseEnd;
    float flightStart;
    D3DXVECTOR3 start;
    D3DXVECTOR3 turn;
    D3DXVECTOR3 target;
    D3DXVECTOR3 direction;
    float spearSize;
    float impactSize;
    int rings;
    std::uint8_t fireStyle;
    // Owned: aged, moved and drawn here, not by a layer.
    CPRSprite* sprite = nullptr;
};

// The direction along the ground from one point to another, (0, 0, 1) when the second stands
// straight above or below the first.
D3DXVECTOR3 GroundDirection(const D3DXVECTOR3& from, const D3DXVECTOR3& to);

// The rings across the flight line at the spear's turn point.
void SpawnFireSpearRings(const CFireSpear& spear, double delay, D3DCOLOR colour);
// Nine fire spears fanned behind the caster, launched together and flying one by one.
void SpawnEffectId439(const D3DXVECTOR3& caster, const D3DXVECTOR3& target, float scale);
// One weapon of that picture, quick and plain.
void SpawnEffectId448(const char* texture, const D3DXVECTOR3& caster, const D3DXVECTOR3& target);
// 30 weapons spreading out above the centre and striking down round it.
void SpawnEffectId438(const D3DXVECTOR3& centre, float scale);
// 60 weapons gathering behind the caster and striking round the target.
void SpawnEffectId440(const D3DXVECTOR3& caster, const D3DXVECTOR3& target, float scale);
// The gathering flash with turning cylinders and wind streaks, raised by the height.
void SpawnEffectId444(const D3DXVECTOR3& position, float height, float scale);

} // namespace efEffect
