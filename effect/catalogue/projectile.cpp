// The arrows of ids 19, 68 and 73: the flight, the spin, the trail of the glowing kind and the
// impact of the bursting kind.
#include "effect/burst/bursts.h"
#include "effect/catalogue/arrow.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/texture.h"
#include "effect/dispatch/in_place.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace efEffect {
namespace {

constexpr float projectile_pi = 3.14159265f;

// One half of the path: P(s) = A + 2s (C - A) + s² (B - 2C + A).
D3DXVECTOR3 half_point(const D3DXVECTOR3& a, const D3DXVECTOR3& c, const D3DXVECTOR3& b, float s)
{
    return a + 2 * s * (c - a) + s * s * (b - 2 * c + a);
}

std::int64_t step_of(double t, double interval)
{
    return std::int64_t(std::floor(t / interval));
}

} // namespace

CProjectile::CProjectile(int kind_, const D3DXVECTOR3& start_, const D3DXVECTOR3& apex_, const D3DXVECTOR3& end_,
                         float scale, double flight_time)
    : CInPlaceEffect(in_place_kind_t::projectile, kind_ == 1 ? 5 : 0, 0.0, true), projectileKind(kind_),
      flightTime(flight_time), start(start_), apex(apex_), end(end_), size(scale)
{
    D3DXMatrixIdentity(&world);
    if (!LoadObjectMesh(&mesh, "arrow01", "arrow01")) {
        mesh = nullptr;
        WarnOnce("mesh", "arrow01");
    }
}

CProjectile::~CProjectile()
{
    delete glow;
    ReleaseMeshRef(&mesh);
}

CProjectile* CProjectile::Create(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float scale, double flight_time)
{
    auto* e = new CProjectile(1, start, (start + end) * 0.5f, end, 1.5f * scale, flight_time);
    const float w = 2.25f * scale;
    e->glow = new CBillboard(flight_time, Desc(start, w, w, 0, 0xFF6464C8), 5);
    if (!LoadEffectTexture(&e->glow->texture, "ball_02")) WarnOnce("picture", "ball_02");
    return e;
}

bool CProjectile::Update(double dt)
{
    const double t = time, T = flightTime;
    const float S = size;
    if (t >= 0.01 && t - dt < 0.01) {
        if (projectileKind == 1) PlaySounds({"ef933", "ef037"});
        if (projectileKind == 2) PlaySounds({"ef044", "ef037"});
    }
    if (t >= T && projectileKind == 2) {
        SpawnBallParticle(end, 0xC8C86432, 4 * S);
        new CExplode(end + D3DXVECTOR3(0, S, 0), 0, false, 0xC8C85032, 1, true, 0.1, 2.5f * S, 0);
        SpawnGrowingPrimitive("circle_04", end, 0.6, 15 * S, 0xC86464C8, 5);
        PlaySounds({"ef803"});
        return false;
    }
    if (t >= T + 0.2) return false;

    // A flight time of 0 or less (unset) lands the arrow at once rather than dividing by it.
    const float w = T > 0 ? float(std::min(1.0, t / T)) : 1.0f;
    const D3DXVECTOR3 q = (end - start) * 0.25f;
    const bool first = w < 0.5f;
    const D3DXVECTOR3 a = first ? start : apex;
    const D3DXVECTOR3 c = first ? apex - q : apex + q;
    const D3DXVECTOR3 b = first ? apex : end;
    const float s = first ? 2 * w : 2 * w - 1;
    const D3DXVECTOR3 p = half_point(a, c, b, s);
    const D3DXVECTOR3 ahead = half_point(a, c, b, s + 0.1f) - p;
    D3DXVECTOR3 h(0, 0, 1);
    // A path that does not move (start, apex and end at one point) keeps the fallback heading.
    if (D3DXVec3Length(&ahead) > 1e-6f) D3DXVec3Normalize(&h, &ahead);

    D3DXMATRIX offset, scaling, spin, placing;
    D3DXMatrixTranslation(&offset, 0, (1 - 0.8f * w) * offsetLength, 0);
    D3DXMatrixScaling(&scaling, S, S, S);
    D3DXMatrixRotationY(&spin, float(std::floor(64 * T)) * projectile_pi * w);
    const D3DXMATRIX align = AlignUpTo(h);
    D3DXMatrixTranslation(&placing, p.x, p.y, p.z);
    world = offset * scaling * spin * align * placing;

    if (projectileKind == 1 && step_of(t, 0.02) != step_of(t - dt, 0.02)) {
        const D3DXVECTOR3 at(world._41, world._42, world._43);
        if (auto* g = SpawnParticle<CBillboard>("ball_02", 0.7, Desc(at, 1.2f * S, 1.2f * S, 0, 0xC86464C8), 5)) {
            g->zEnable = 0;
            g->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 0));
        }
        for (int n = 0; n < 2; ++n) {
            const float z = (0.3f + 0.3f * Uniform()) * S;
            const double life = 0.8 + 0.2 * Uniform();
            const float angle = 2 * projectile_pi * Uniform();
            const float k = 8 - 4 * Uniform();
            const float up = 8 * Uniform() - 4;
            auto* spark = SpawnParticle<CBillboard>("cross_00", life, Desc(at, z, z, 0, 0xC86464C8), 5);
            if (!spark) continue;
            spark->zEnable = 0;
            const D3DXVECTOR3 v(k * std::cos(angle) + 6 * h.x, up + 6 * h.y, k * std::sin(angle) + 6 * h.z);
            spark->positionChannel.Set(AnimBallistic3D, EaseLinear, v * S, D3DXVECTOR3(0, -30, 0));
            spark->alphaChannel.Set(AnimLerp1D, EaseFlicker, 0.0f);
        }
    }
    return true;
}

bool CProjectile::Draw()
{
    DrawPosedArrow(mesh, glow, world);
    return true;
}

} // namespace efEffect
