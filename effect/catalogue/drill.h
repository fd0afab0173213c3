#pragma once
// The drill of light that bores from a point along a direction for 0.35 s, the ground bursts
// built on it, and the spark it throws.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

class CSkillHit10 final : public CCatalogueEffect {
public:
    // Its length is 12 × size; with `sounds` it plays its five start sounds once.
    CSkillHit10(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, bool sounds, float size);
    bool Update(double dt) override;
    // One burst and three pairs of drills spreading sideways, 0.15 s apart.
    static void Create(const D3DXVECTOR3& position, float scale);

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float length;
    float size;
    bool sounds;

private:
    // The share of the length reached at a time.
    static float Reach(double t);
};

// A glow thrown out from the point in a random direction; null when refused.
CBillboard* SpawnFlyingGlowBall(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float distance,
                                float size, bool depth_test);
// Two ground rings and an upward drill, `delay` seconds later.
void SpawnEffectId181(const D3DXVECTOR3& position, float scale, double delay);
// Seven of those in a flower, and rings.
void SpawnEffectId224(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
