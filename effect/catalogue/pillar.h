#pragma once
// The pillar of light: a tall beam with glowing disks and four bolts at its foot, then for
// 0.4 s spinning tubes, widening rings and fans of lightning in the plane facing the camera.
#include "effect/catalogue/catalogue_effect.h"
#include "platform/d3d9/d3dx9math.h"

namespace efEffect {

class CHoumeizan final : public CCatalogueEffect {
public:
    CHoumeizan(const D3DXVECTOR3& position, float size);
    // Ends in the update that makes its twentieth lightning burst.
    bool Update(double dt) override;

    double openingDuration = 1.0;
    D3DXVECTOR3 position;
    float size;
    int bursts = 0;
};

// The turn of the up axis onto the camera's view direction, with a half turn about -x for a
// view straight down (none straight up).
D3DXMATRIX PillarCameraTurn(const D3DXVECTOR3& view);

} // namespace efEffect
