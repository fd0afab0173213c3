#pragma once
// The laser, a long beam shot along a horizontal direction with rings and spinning tubes
// pulsing at its mouth; and the last curse's Update (the dispatcher builds the curse itself).
#include "effect/catalogue/catalogue_effect.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

class CLaser final : public CCatalogueEffect {
public:
    // The beam is made at once; the mouth pulses every 0.05 s until 90 % of the duration.
    CLaser(const D3DXVECTOR3& origin, float width, double duration, float facing, float length);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 origin;
    D3DXVECTOR3 direction;
    float length;
    float width;
};

} // namespace efEffect
