#pragma once
// Layered explosions: a dome of textured sphere caps with twisting cylinders, rolling wind puffs
// and an optional flash, and the bursts of the explosion ids that add a hit glow, sparks,
// smoke and an explosion of sprites before it.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Builds its dome on its first update, emits a pair of wind puffs every 0.1 s and ends at
// 0.75 s; what it built lives on to 1.5 s.
class CExplosion final : public CCatalogueEffect {
public:
    // A flash alpha of 0 makes no flash; the variants 1, 4, 5 and 7 have colours of their own,
    // every other value the green ones.
    CExplosion(const D3DXVECTOR3& position, float scale, bool sound, float flash_alpha, int variant);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    std::uint8_t sound;
    float flashAlpha;
    int variant;
    std::uint8_t built = 0;

    // The five colours of a variant.
    struct colours_t {
        D3DCOLOR c1, c2, c3, c4, c5;
    };
    static colours_t ColoursOf(int variant);

private:
    void Build();
};

// Ids 264 and 383: a growing ring, two stacked glows and the explosion.
void SpawnEffectId264(const D3DXVECTOR3& position, float scale);
// 20 smoke puffs of about size w, `age_base` - 0.4 into their life.
void SpawnEffectId285Part2(const D3DXVECTOR3& position, float w, double lifetime, double age_base);
// 20 sparks flying out to about 1.7 d; their size does not follow d.
void SpawnEffectId285Part3(const D3DXVECTOR3& position, float d);
// Ids 285 and 286 (with hit sparks): glow, sparks, circle, smoke and sparks; the sounds are the id's.
void SpawnEffectId285(const D3DXVECTOR3& position, float scale, bool sparks);
void SpawnEffectId288(const D3DXVECTOR3& position, float scale);
void SpawnEffectId289(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
