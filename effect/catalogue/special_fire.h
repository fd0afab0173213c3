#pragma once
// The special fire: a rain of fireballs along one slant, then bursts of stones, sparks and
// fire on the ground; the bursts and the explosion sprites it is made of, which other effects
// use too; the spray of textured particles thrown out and falling back; and a falling stone.
#include "core/effect_port.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/mesh/effect_mesh.h"

#include <memory>
#include <vector>

class CBillboard;

namespace efEffect {

// For 1.6 s fireballs fly in from (sin a, cos a, 0) onto a line 60 units wide; from 0.8 s to
// 2.0 s stone bursts (sparks and stones by turns) and explosion sprites go off around the
// point. Lives 3.2 s; on its way out it brings the field back to its full level.
class CSpecialFire final : public CCatalogueEffect {
public:
    CSpecialFire(const D3DXVECTOR3& position, float angle);
    ~CSpecialFire() override;
    bool Update(double dt) override;
    void CollectScreenRects(std::vector<RECT>& rects) override;

    // Owned; no layer holds it.
    std::unique_ptr<CBillboard> area;
    D3DXVECTOR3 position;
    float angle;
    // Its low bit picks the next stone burst's variant.
    std::int32_t burstsMade = 0;
};

// One fireball of the rain: `distance` along the slant onto a point 1 below the target, in
// `flight_time`, with the fireball's smoke.
class CSpFire final : public CCatalogueEffect {
public:
    CSpFire(const D3DXVECTOR3& target, double flight_time, float distance, float size, float angle);
    ~CSpFire() override;
    bool Update(double dt) override;

    double flightTime;
    D3DXVECTOR3 start;
    D3DXVECTOR3 target;
    float size;
    D3DCOLOR colour = 0xC8C85032;
    // Owned; no layer holds it.
    std::unique_ptr<CBillboard> head;
};

// A stone mesh (a private copy) that falls by `drop` along a quadratic curve and turns by
// `spin` about the vertical over `duration`. Without its mesh, or with no duration to fall
// over, it ends on its first update.
class CCatasStone final : public CCatalogueEffect {
public:
    CCatasStone(const char* mesh_name, const D3DXVECTOR3& scale, const D3DXVECTOR3& position, float drop, float spin,
                double duration);
    bool Update(double dt) override;

    EffectMesh mesh;
    double duration;
    D3DXVECTOR3 startPosition;
    D3DXVECTOR3 position;
    D3DXVECTOR3 scale;
    float drop;
    float startAngle;
    float angle;
    float spin;
    D3DXMATRIX world{};
};

// A glow column rising to `height` over a ground ring, then sixteen thrown stones and an
// explosion (variant ≠ 0) or eight sparks and a second ring (variant 0).
bool SpawnStoneBurst(const D3DXVECTOR3& position, int variant, double lifetime, float size, float height,
                     bool depth_test);
// An "explo_16" fire ball drawn twice, in layers 2 and 5; a negative start age delays it.
bool SpawnExplosionSprite(const D3DXVECTOR3& position, bool depth_test, double lifetime, float size, double start_age);
// `count` particles of the picture thrown out of a shell of `radius` round the point, rising
// by about `height` and falling back, `delay` seconds later.
bool SpawnTextureSpray(const char* texture, const D3DXVECTOR3& position, float radius, float height, float size,
                       D3DCOLOR colour, int layer, int count, bool depth_test, double delay);
// The special fire below the effect camera's look-at point at the request's depth, slanting
// in from −0.15 π.
CSpecialFire* SpawnEffectId98(const halvex::core::EffectRequest& request);

} // namespace efEffect
