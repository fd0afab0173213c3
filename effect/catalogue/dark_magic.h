#pragma once
// The blue bomb: three rings that slide together, a pulse ring, then a ring of fire emitters
// and a chain of seven ice spikes; the dark magic that gathers purple motes into a core and
// bursts into black holes; and the purple burst of rings and sparks.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Spawns its rings at once; at 0.2 D a pulse ring, at 0.3 D the fires, the ice chain and its
// sounds, and ends.
class CBrenthBomb final : public CCatalogueEffect {
public:
    CBrenthBomb(const D3DXVECTOR3& position, float size, double duration);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
};

// Flame puffs every 0.05 s until its duration.
class CBrenthBombFire final : public CCatalogueEffect {
public:
    CBrenthBombFire(double duration, const D3DXVECTOR3& position, float particle_size, D3DCOLOR colour);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float particleSize;
    D3DCOLOR colour;
};

// Motes gather into a core until the duration, when it bursts into a ring, a main black hole
// and `holes` small ones over a disc facing the camera.
class CDarkMagic final : public CCatalogueEffect {
public:
    CDarkMagic(const D3DXVECTOR3& position, float size, bool loud, int holes, double duration);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
    std::uint8_t loud;
    int holes;
};

// 32 glow sparks within 0.8 x scale of the point, each moving outward and starting up to
// 0.2 s late.
void SpawnBurstSparks(const D3DXVECTOR3& position, float scale, D3DCOLOR colour);
void SpawnEffectId663(const D3DXVECTOR3& position, float scale);

} // namespace efEffect
