#pragma once
// The tempest (a tornado model over the darkened field, with lightning and stones rising from
// the ground), the spiral of fires that closes in on its centre, and the wind-ring bursts.
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/camera.h"
#include "effect/mesh/effect_mesh.h"

#include <optional>

namespace efEffect {

// Holds the effect camera path from construction to destruction. The tornado fades in from the
// top down over 2 s, stands for 3 s and fades from the bottom up; the field darkens while it
// stands and brightens again when the tempest goes. Without its model it ends on its first
// update.
class CTempest final : public CCatalogueEffect {
public:
    CTempest(const D3DXVECTOR3& position, float scale);
    ~CTempest() override;
    bool Update(double dt) override;

    EffectMesh mesh;
    D3DXVECTOR3 position;
    float scale;
    // Half the model's horizontal diagonal and its height, both scaled.
    float radius = 0;
    float height = 0;

private:
    void Strike();
    void Stone();

    std::optional<EffectCameraPathUse> cameraUse;
};

// The fire spiral: 51 pairs of fires closing in on the centre, then a wind flare. Every delay
// is divided by the speed (a speed that is not above 0 counts as 1).
void SpawnEffectId428(const D3DXVECTOR3& position, float scale, float speed);
// `count` waves of wind swirls with a halo, and a white glow unless the glow factor is 0.
void SpawnEffectId441(const D3DXVECTOR3& position, D3DCOLOR colour, float scale, int count, float glow);
// The same burst lying flat on the ground, three waves in fixed colours.
void SpawnEffectId443(const D3DXVECTOR3& position, float scale, float glow);

} // namespace efEffect
