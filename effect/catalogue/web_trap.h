#pragma once
// Lasting ground effects: the spider-web trap, which ages and draws its shadow, web and ring
// itself until it is told to go and then fades them out over half a second; the web's flash
// and the burst of wind rings and sparks that go with it; and a patch of burning ground that
// puffs smoke every 0.06 s until it is switched off. Both lasting effects go back to whoever
// asked for them; the ground fire is left out of the table for its owner to register.
#include "effect/catalogue/catalogue_effect.h"

#include <memory>
#include <vector>

class CPrimitive;

namespace efEffect {

// √(t / 0.15) up to 0.15, then 1.
float EaseSqrtRiseHold(double t);

class CSetTrap final : public CCatalogueEffect {
public:
    CSetTrap(const D3DXVECTOR3& position, float size);
    ~CSetTrap() override;
    // 0 starts the half-second fade; any other value changes nothing.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;
    // In list order under the world identity; the shadow darkens what lies under it.
    bool Draw() override;

    // Owned: drawn and aged by the trap, in list order.
    std::vector<std::unique_ptr<CPrimitive>> held;
    double fadeDuration = 0;
    double fadeTime = 0;
    D3DCOLOR shadowColour = 0x64ffffff;
    D3DCOLOR webColour = 0xc86464c8;
};

void SpawnEffectId279(const D3DXVECTOR3& position, float size);
// A wind ring every 0.1 s of `duration` (none below 0.1 s) and twenty thrown sparks.
void SpawnEffectId280(const D3DXVECTOR3& position, float size, float duration);

// Smoke every 0.06 s, 0.6 s puffs in front (layer 5) or 3 s ones behind (layer 2), each as old
// as `preRunAge` says; ends at the update after a stop.
class CGroundFire final : public CCatalogueEffect {
public:
    CGroundFire(const D3DXVECTOR3& position, D3DCOLOR colour, bool front, float spread, float rise);
    // A colour whose alpha byte is 0 stops the fire.
    void SetParam(int colour) override;
    // 0 stops the fire.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float spread;
    float rise;
    D3DCOLOR colour;
    bool front;
    bool stopped = false;
};

} // namespace efEffect
