#pragma once
// Four sword techniques and the slash they share: a red pillar with rings turning at its foot
// and smoke boiling up; a double spiral of smoke winding outward, opened by rings, a spinning
// attack, tinted cylinders and a volley of sounds, or by ball lightning and running bolts; a
// smoke opening; three impact flashes along a line across the screen; and a whirl of smoke
// puffs in the screen plane that ends in that slash.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// Rings every 0.1 s (the sixth ends it, 0.6 s in) and smoke every 0.01 s; the pillar and its
// glows stand for the whole second.
class CSwordSkill04 final : public CCatalogueEffect {
public:
    CSwordSkill04(const D3DXVECTOR3& position, float size);
    bool Update(double dt) override;

    double duration = 1.0;
    D3DXVECTOR3 position;
    float size;
    std::int32_t rings = 0;

    static constexpr int ring_total = 6;
};

// Two smoke puffs every 0.005 s on opposite sides of a spiral of two turns whose radius grows
// from half the size to the size over the second.
class CSwordSkill05 final : public CCatalogueEffect {
public:
    CSwordSkill05(const D3DXVECTOR3& position, float size);
    // The opening (rings, the spinning attack, six cylinders, the sounds) and the spiral.
    static void Create(const D3DXVECTOR3& position, float size);
    bool Update(double dt) override;

    double duration = 1.0;
    D3DXVECTOR3 position;
    float size;
    float smokeSize;
    float turns = 2.0f;
    std::int32_t emissions = 0;
};

// Two "circle_11" rings of that size and colour 0.08 s apart and a white "circle_04" of twice the
// size, lying flat or facing along the axis.
void SpawnOpeningRings(const D3DXVECTOR3& position, float size, D3DCOLOR colour, const D3DXVECTOR3* axis = nullptr);
// The opening of the spiral in blue, with a ball of lightning and thirty running bolts.
void SpawnEffectId202(const D3DXVECTOR3& position, float size);
// A drill burst and two smoke clouds already 0.2 s into their lives.
void SpawnEffectId61(const D3DXVECTOR3& position, float size);
// Three impact flashes along a line across the screen at `angle`, 0.025 s apart; answers the
// delay the caller's follow-up bursts start at.
double SpawnSlashFlashes(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float angle, D3DCOLOR glow);
// 160 smoke puffs sweeping half a turn outward in the screen plane, then the slash.
void SpawnEffectId609(const D3DXVECTOR3& position, float size, float angle);

} // namespace efEffect
