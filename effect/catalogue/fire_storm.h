#pragma once
// Two large effects built from other spawners: the fire storm, a pillar of flame with tinted
// cylinders at its foot, a double spiral of wind flames, rising smoke and six ember bursts on a
// ring (in orange or blue); and god power, a beam of light along a direction that charges in a
// row of narrowing cylinders, then fires a thrust, rainbow balls and three widening cylinders.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// A pillar of flame of radius 6·s and height 12·s; it ends 0.4 s after its spiral of wind
// flames is complete.
class CFireStorm final : public CCatalogueEffect {
public:
    CFireStorm(const D3DXVECTOR3& position, bool blue, float scale);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    float radius;
    float height;
    std::int32_t groupsEmitted = 0;
    std::int32_t groupTotal;
    std::int32_t emberBursts = 0;
    std::uint8_t blue;
    std::uint8_t started = 0;

private:
    void WindGroup();
    void SmokePuff();
    void EmberBurst();
};

// A fire storm at the request's point, a seventh of its scale.
void SpawnEffectId210(const halvex::core::EffectRequest& request);

// A beam of light from the point along the direction: `count` cylinders charge 0.15 s apart,
// then it fires and ends once its 24 balls and 3 widening cylinders are out.
class CGodPower final : public CCatalogueEffect {
public:
    CGodPower(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, int count, float size);
    bool Update(double dt) override;

    double chargeTime;
    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t balls = 0;
    std::int32_t cylinders = 0;

private:
    void Fire();
    void Ball();
    void WideningCylinder();
};

} // namespace efEffect
