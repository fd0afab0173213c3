#pragma once
// Smoke clouds, rolling smoke balls and fire-ball explosions, with the small smoke spawners the
// other effects use.
#include "effect/catalogue/catalogue_effect.h"

class CBillboard;

namespace efEffect {

// A cloud that lives 0.6 s, emitting puffs on a ring that widens from r0 to c; each puff flies
// out, is pulled back and rises more and more as the cloud ages.
class CSmoke final : public CCatalogueEffect {
public:
    CSmoke(const D3DXVECTOR3& position, float end_radius, D3DCOLOR colour, const D3DXVECTOR3* velocity, double interval,
           float puff_scale, float start_radius);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float puffScale;
    double interval;
    float startRadius;
    float endRadius;
    D3DCOLOR colour;
    std::uint32_t peakAlpha;
    std::uint8_t hasVelocity;
    D3DXVECTOR3 velocity{0, 0, 0};
};

// A rolling ball of grey smoke: trios of puffs from random points of a ball, its two colours
// in turn (the second first), until 1 / speed seconds.
class CSmokeBall final : public CCatalogueEffect {
public:
    explicit CSmokeBall(const D3DXVECTOR3& position);
    // The ball and a disc of 600 puffs facing the camera 10 units in front of the point,
    // filling from its centre out between 0.5 and 1.5 s.
    static CSmokeBall* Create(const D3DXVECTOR3& position);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DCOLOR firstColour = 0xF0F0F0;
    D3DCOLOR secondColour = 0xB4B4B4;
    double speed = 1.0;
    std::uint8_t toggle = 0;
};

// An expanding ball (sphere) or ring of fire puffs; an end radius of FLT_MAX fills the inside
// of the start radius instead.
class CExplode final : public CCatalogueEffect {
public:
    CExplode(const D3DXVECTOR3& position, float end_radius, bool sphere, D3DCOLOR colour, std::int32_t puff_group,
             bool puff_depth_test, double duration, float puff_size, float start_radius);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float puffSize;
    float startRadius;
    float endRadius;
    std::uint8_t sphere;
    D3DCOLOR colour;
    std::int32_t puffGroup;
    // Counted whether or not the layer took the puff, so that the effect can end.
    std::int32_t emitted = 0;
    double interval;
    std::uint8_t puffDepthTest;

private:
    void Puff(const D3DXVECTOR3& at);
};

// Three puffs thrown out at 120° steps (with the base velocity added when given), starting
// `start_age` into their life (negative: later); `divisor` shortens their lifetime.
bool SpawnSmokeTrio(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                    double start_age, double divisor);
CBillboard* SpawnSmokeParticle(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity);
// Two puffs a little above the position.
bool SpawnSmokePuff(const D3DXVECTOR3* velocity, double start_age, const D3DXVECTOR3& position, D3DCOLOR colour,
                    float size);
// A smoke cloud for its last 0.4 s.
void SpawnEffectId578(const D3DXVECTOR3& position, D3DCOLOR colour, float scale);
// A smoke cloud a quarter of its size above the position, from `start_time` into its life.
bool SpawnRisingSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                      double start_time);
// Shock cylinders, two smoke clouds, a ring explosion and its sounds.
void SpawnExplosionCombo(const D3DXVECTOR3& position, D3DCOLOR colour, float scale);

} // namespace efEffect
