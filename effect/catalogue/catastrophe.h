#pragma once
// The catastrophe: for over four seconds boulders break out of the ground round the target and
// rise spinning into the sky, while eruptions of fire and stone and explosions burst across the
// area and the ground rumbles.
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/camera.h"

#include <cstdint>

namespace efEffect {

// Holds a use of the effect camera path for its whole life and keeps the explosion picture
// loaded for its sprites; on its way out it brings the field back to full brightness. Draws
// nothing itself.
class CCatastrophe final : public CCatalogueEffect {
public:
    CCatastrophe(const D3DXVECTOR3& centre, float size);
    ~CCatastrophe() override;
    bool Update(double dt) override;

    D3DXVECTOR3 centre;
    float size;
    // Eruptions so far; every second one throws stones.
    std::int32_t bursts = 0;

private:
    EffectCameraPathUse cameraUse;
};

} // namespace efEffect
