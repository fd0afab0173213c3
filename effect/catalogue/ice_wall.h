#pragma once
// Ice in other shapes, built from the glaciation's crystal, glints and wind: a wall of three
// lanes and six rows advancing from a point, a cluster of up to nine crystals, five icicles that
// drop and stick in the ground, and two swelling ice balls.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

float EaseRiseSquare50(double t);

// Six rows of crystals, one row every 0.01 s, each one spacing further along the direction,
// in lanes on the middle and one spacing to either side; all shatter at 0.8 s.
class CIce final : public CCatalogueEffect {
public:
    CIce(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float spacing, float size);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    D3DXVECTOR3 side;
    float size;
    float spacing;
    std::int32_t rows = 0;
    std::int32_t tilts = 0;

private:
    void Lane(const D3DXVECTOR3& base);
};

// A wall aimed along the angle (radians about the vertical).
CIce* SpawnEffectId534(const D3DXVECTOR3& position, float angle, float size, float spacing);
// `count` crystals of the nine-place cluster (more than nine are cut to nine, logged once);
// from level 1 the closing sound "ef806".
void SpawnEffectId336(const D3DXVECTOR3& position, int count, float size, int level);
// Five icicles dropping onto the point and around it; `count` is not used.
void SpawnEffectId654(const D3DXVECTOR3& position, int count, float size, int level);
// Two ice balls swelling at the point, with glows and glints.
void SpawnEffectId673(const D3DXVECTOR3& position, float size);

} // namespace efEffect
