#pragma once
// A character's skill hit: a burst of sparks and glows at the target, crossed by a long, thin
// flash that opens sideways three times in quick succession; in three strengths, red or yellow.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// The crossing flash: three lines 0.04 s apart, each widening from nothing to `width` while it
// thins out; it ends with the third.
class CVarneSkill1 final : public CCatalogueEffect {
public:
    CVarneSkill1(const D3DXVECTOR3& position, D3DCOLOR colour, float rotation, float width);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float width;
    D3DCOLOR colour;
    float rotation;
    int lines = 0;
};

// Shine, rings, sparks and glows ending in a crossing flash of `flash_width` tilted by
// `flash_rotation`; the yellow burst puts a spark strike in place of the rings, sparks and flash.
void SpawnSlashBurst(const D3DXVECTOR3& position, bool yellow, float size, float flash_width, float flash_rotation);
// The light hit, always at size 6.
void SpawnEffectId540(const D3DXVECTOR3& position);
// The middle and the strong hit; a size of 0 stands for 6 and 12.
void SpawnEffectId541(const D3DXVECTOR3& position, bool yellow, float size);
void SpawnEffectId545(const D3DXVECTOR3& position, bool yellow, float size);

} // namespace efEffect
