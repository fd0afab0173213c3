#include "effect/catalogue/dark_magic.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/blizzard.h"
#include "effect/catalogue/curves.h"
#include "effect/catalogue/pillar.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/velmic_bomb.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float dark_turn = 6.2831855f;
constexpr float dark_pi = 3.1415927f;

// A billboard growing from nothing to `size` along a square root, without the depth test,
// `delay` seconds late.
CBillboard* GrowingGlow(const char* texture, const D3DXVECTOR3& at, double life, float size, D3DCOLOR colour, int layer,
                        float in, float out, double delay)
{
    auto* b = SpawnParticle<CBillboard>(texture, life, Desc(at, 0, 0, 0, colour), layer);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(size, size));
    FadeInOut(*b, in, out);
    b->zEnable = 0;
    b->age = -delay;
    return b;
}

void Delay(CBillboard* b, double delay)
{
    if (b) b->age = -delay;
}

} // namespace

CBrenthBomb::CBrenthBomb(const D3DXVECTOR3& position_, float size_, double duration_)
    : CCatalogueEffect(16), duration(duration_), position(position_), size(size_)
{
    const float s = size;
    for (float a : {dark_pi / 3, -dark_pi / 3, dark_pi}) {
        const D3DXVECTOR3 from = position + D3DXVECTOR3(6 * s * std::cos(a), 0.1f, 6 * s * std::sin(a));
        CPrimitive* ring = SpawnFlatPrimitive("s_ring0", from, duration, s, 0x8C141450);
        if (!ring) continue;
        ring->positionChannel.Set(AnimLerp3D, EaseSqrtIn20, position + D3DXVECTOR3(0, 0.1f, 0));
        ring->rotationChannel.Set(AnimLerp1D, EaseLinear, 0.07f * dark_pi);
        ring->colorChannel.Set(AnimLerpColor, EaseRamp20To50, D3DXVECTOR4(80.0f / 255, 50.0f / 255, 200.0f / 255, 1));
        FadeInOut(*ring, 0.2f, 0.9f);
    }
}

bool CBrenthBomb::Update(double dt)
{
    const float s = size;
    const D3DXVECTOR3 c = position;
    const double pulse = 0.2 * duration, launch = 0.3 * duration;
    if (time >= pulse && time - dt < pulse) SpawnBombPulseRing(c, s, 0x64141450);
    if (!(time >= launch && time - dt < launch)) return true;
    for (int i = 0; i < 16; ++i) {
        const float theta = float(i) * dark_pi / 8;
        const D3DCOLOR colour = i % 2 ? 0xC83232C8 : 0xC85032C8;
        const D3DXVECTOR3 out(std::cos(theta), 0, std::sin(theta));
        const double outer = (0.3 + 0.4 * RandomFraction()) * duration;
        new CBrenthBombFire(outer, c + s * out, 0.1f * s, colour);
        const double inner = (0.3 + 0.4 * RandomFraction()) * duration;
        new CBrenthBombFire(inner, c + 0.5f * s * out, 0.1f * s, colour);
    }
    const struct {
        double start;
        float angle;
        bool up;
        float size;
    } chain[] = {
        {0.30, dark_pi / 3, false, 0.4f},
        {0.36, dark_pi, false, 0.4f},
        {0.42, -dark_pi / 3, false, 0.4f},
        {0.48, 2 * dark_pi / 3, false, 0.4f},
        {0.54, 0, false, 0.4f},
        {0.62, -2 * dark_pi / 3, false, 0.4f},
        {0.82, 0, true, 0.6f},
    };
    for (const auto& row : chain) {
        const D3DXVECTOR3 v = row.up ? D3DXVECTOR3(0, 0, 0) : D3DXVECTOR3(std::cos(row.angle), 0, std::sin(row.angle));
        D3DXVECTOR3 d(-v.x, 2, -v.z);
        D3DXVec3Normalize(&d, &d);
        const double start = row.start * duration;
        auto* spike = new CCrushIce(duration - start, c - 0.5f * s * v, d, row.size * s, row.up);
        spike->time = -start;
    }
    PlaySounds({"ef063", "ef064", "ef077"});
    return false;
}

CBrenthBombFire::CBrenthBombFire(double duration_, const D3DXVECTOR3& position_, float particle_size, D3DCOLOR colour_)
    : CCatalogueEffect(16), duration(duration_), position(position_), particleSize(particle_size), colour(colour_)
{
}

bool CBrenthBombFire::Update(double dt)
{
    if (time - dt < duration) {
        const std::uint32_t n = EmissionCount(time, dt, 0.05);
        for (std::uint32_t i = 0; i < n; ++i)
            SpawnRisingFlamePuff(position, colour, particleSize, 0.7, 0);
    }
    return time < duration;
}

CDarkMagic::CDarkMagic(const D3DXVECTOR3& position_, float size_, bool loud_, int holes_, double duration_)
    : CCatalogueEffect(16), duration(duration_), position(position_), size(size_), loud(loud_ ? 1 : 0), holes(holes_)
{
    const float s = size;
    const D3DXVECTOR3 c = position;
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0)
            GrowingGlow("ball_05", c, duration, 0.4f * s, 0xB4643296, 5, 0.1f, 0.9f, 0.3 * duration);
        else
            GrowingGlow("ball_03", c, duration, 0.5f * s, 0xF0F0F0F0, 6, 0.1f, 0.9f, 0.3 * duration);
    }
    for (int i = 0; i < 60; ++i) {
        D3DXVECTOR3 d;
        RandomUnitVector(&d);
        const float distance = (0.5f + 0.5f * Uniform()) * s;
        const float w = (0.1f - 0.05f * Uniform()) * s;
        const bool even = i % 2 == 0;
        auto* b =
            SpawnParticle<CBillboard>(even ? "ball_05" : "ball_03", 0.3 * duration,
                                      Desc(c + distance * d, w, w, 0, even ? 0xC8643296 : 0xF0F0F0F0), even ? 5 : 6);
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseLinear, c);
        FadeInOut(*b, 0.2f, 0.9f);
        b->zEnable = 0;
        b->age = -double(i) * 0.7 * duration / 60;
    }
    PlayEffectSound("ef075", 90, 0);
    PlayEffectSound("ef109", 100, 0);
}

bool CDarkMagic::Update(double dt)
{
    if (!(time >= duration && time - dt < duration)) return true;
    const float s = size;
    const D3DXVECTOR3 c = position;
    if (auto* ring = SpawnParticle<CBillboard>("circle_11", 0.7, Desc(c, 0, 0, 0, 0xA0643296), 5)) {
        ring->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(1.5f * s, 1.5f * s));
        FadeInOut(*ring, 0, 0.7f);
        ring->zEnable = 0;
    }
    D3DXVECTOR3 w = GetEffectCamera().forward;
    if (D3DXVec3LengthSq(&w) > 0) D3DXVec3Normalize(&w, &w);
    // The disc of small holes faces the camera.
    const D3DXMATRIX m = PillarCameraTurn(w);
    for (int i = 0; i < holes; ++i) {
        const float hole = (0.3f + 0.1f * Uniform()) * s;
        const float reach = std::sqrt(Uniform()) * s;
        const float phi = dark_turn * Uniform();
        const D3DXVECTOR3 flat(std::cos(phi), 0, std::sin(phi));
        D3DXVECTOR3 turned;
        D3DXVec3TransformCoord(&turned, &flat, &m);
        new CBlackHole(c + reach * turned, -0.05 * i, hole, 1.0);
    }
    new CBlackHole(c, 0, s, 2.0);
    PlaySounds({"ef098", "ef153", "ef073"});
    if (loud) PlaySounds({"ef931", "ef077b"});
    return false;
}

void SpawnBurstSparks(const D3DXVECTOR3& c, float s, D3DCOLOR colour)
{
    for (int i = 0; i < 32; ++i) {
        D3DXVECTOR3 d;
        RandomUnitVector(&d);
        const float reach = 0.8f * s * std::sqrt(Uniform());
        const float g = 0.15f + 1.05f * Uniform();
        auto* b =
            SpawnParticle<CBillboard>("ball_02", 0.4, Desc(c + 0.5f * reach * d, 0.5f * g, 0.5f * g, 0, colour), 5);
        if (!b) continue;
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(g, g));
        b->positionChannel.Set(AnimLerp3D, EaseLinear, c + 0.9f * reach * d);
        FadeInOut(*b, 0.1f, 0.7f);
        b->zEnable = 0;
        b->age = RandomRealInRange({-0.2, 0});
    }
}

void SpawnEffectId663(const D3DXVECTOR3& c, float s)
{
    SpawnHitSparkCircle(c, 0xC8643296, 0.7f * s, 12, 0.1f, 1.0, 0.1);
    for (int i = 0; i < 6; ++i) {
        Delay(SpawnGrowingBillboardSqrt("circle_11", c, 0.4, 1.54f * s, 0x50644BC8, 5), 0.05 * i);
        Delay(SpawnGrowingBillboardSqrt("circle_02", c, 0.4, 1.54f * s, 0x80808080, 6), 0.05 * i);
    }
    for (int i = 0; i < 4; ++i)
        Delay(SpawnGrowingBillboardSqrt("circle_04", c, 0.4, 1.82f * s, 0x50FFFFFF, 5), 0.08 * i);
    for (int i = 0; i < 3; ++i)
        Delay(SpawnGrowingBillboardSqrt("circle_30", c, 0.3, 1.6f * s, 0x64C86496, 5), 0.05 * i);
    SpawnBurstSparks(c, s, 0xC8643296);
}

} // namespace efEffect
