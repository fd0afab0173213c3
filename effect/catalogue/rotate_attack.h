#pragma once
// A spinning sword sweep: two counter-turning light cylinders, a rotating hit band and a steady
// shower of hit sparks round a point, and the sweeps of ids 182 and 241.
#include "effect/catalogue/catalogue_effect.h"

class CEffectModel;

namespace efEffect {

class CRotateAttack final : public CCatalogueEffect {
public:
    // Sparks in colour A, cylinders in colour B, the band in colour C; the cylinders live the
    // duration, the effect and its band 0.3 s less.
    CRotateAttack(const D3DXVECTOR3& position, D3DCOLOR colour_a, D3DCOLOR colour_b, D3DCOLOR colour_c, double duration,
                  float size, float band_size);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR sparkColour;
};

// A cylinder that turns by `turn` radians over its life; its model may be bare when it could
// not be built.
CEffectModel* SpawnSpinCylinder(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, float height, float turn,
                                double lifetime);
void SpawnEffectId182(const D3DXVECTOR3& position, float scale);
void SpawnEffectId241(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
