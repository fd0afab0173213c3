#include "effect/catalogue/blow_bursts.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/rotate_blow.h"
#include "effect/catalogue/sword_arts.h"
#include "effect/catalogue/thrust_hits.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

const D3DXVECTOR3 blow_up(0, 1, 0);

D3DXVECTOR3 on_ground(float theta, float d)
{
    return D3DXVECTOR3(std::cos(theta) * d, 0, std::sin(theta) * d);
}

// A thin streak standing up and turning to the camera, rising from where it starts.
CPrimitive* rising_streak(const char* texture, double lifetime, const BillboardDesc& desc, float rise)
{
    auto* p = SpawnParticle<CPrimitive>(texture, lifetime, desc, 5, std::uint8_t(1), &blow_up);
    if (!p) return nullptr;
    p->faceCamera = 1;
    p->positionChannel.Set(AnimLerp3D, EaseLinear, desc.position + D3DXVECTOR3(0, rise, 0));
    return p;
}

// A stone of the rock blast flying from `from` to `to`.
void blast_stone(float size, double lifetime, float rotation, const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    const double wait = 0.2 * RandomFraction();
    auto* stone = SpawnParticle<CBillboard>("stone_01", lifetime, Desc(from, size, size, rotation, 0xc8f08c46), 5);
    if (!stone) return;
    stone->positionChannel.Set(AnimLerp3D, EaseSqrt, to);
    FadeInOut(*stone, 0.1f, 0.7f);
    stone->zEnable = 0;
    stone->age = -wait;
}

} // namespace

void SpawnEffectId188(const D3DXVECTOR3& p, float s)
{
    SpawnOpeningRings(p, 3.75f * s, 0x64c86432);
    new CRotateBlow(p, false, 0.9, s / 3, s);
    for (int n = 0; n < 40; ++n) {
        const double wait = 0.8 * RandomFraction();
        const float theta = effect_turn * Uniform();
        const float d = s - Uniform() * s / 2;
        const BillboardDesc desc = Desc(p + on_ground(theta, d), 0.03f * s, s / 4, 0, 0xc8c83232);
        if (CPrimitive* spark = rising_streak("ball_03", 0.5, desc, 6 * s)) {
            spark->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0.03f * s, s / 2));
            FadeInOut(*spark, 0.2f, 0.7f);
            spark->zEnable = 0;
            spark->age = -wait;
        }
    }
    for (int n = 0; n < 40; ++n) {
        const float width = (0.02f + 0.04f * Uniform()) * s / 2;
        const float height = (0.8f + 0.8f * Uniform()) * s / 2;
        const float theta = effect_turn * Uniform();
        const float d = 1.4f * s - 0.7f * s * Uniform();
        const long alpha = std::lround(255 * (0.6f + 0.4f * Uniform()));
        const float rise = (3 + 1.5f * Uniform()) * s;
        const double lifetime = 0.3 + 0.15 * RandomFraction();
        const double wait = 0.8 * RandomFraction();
        const D3DCOLOR colour = WithAlpha(0xc85032, std::uint32_t(std::clamp(alpha, 0L, 255L)));
        if (CPrimitive* flame =
                rising_streak("effect06", lifetime, Desc(p + on_ground(theta, d), width, height, 0, colour), rise)) {
            FadeInOut(*flame, 0.2f, 0.8f);
            flame->age = -wait;
        }
    }
    PlaySounds({"ef909", "ef933", "ef044", "ef703", "ef061", "ef810"});
    PlaySounds({"ef810"}, 0.3);
    PlaySounds({"ef931", "ef077"});
}

void SpawnEffectId62(const D3DXVECTOR3& p, float s, float a)
{
    const D3DXVECTOR3 facing(std::sin(a), 0, std::cos(a));
    // A quarter turn about the level axis across the facing takes up onto it.
    const D3DXVECTOR3 across(facing.z, 0, -facing.x);
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &across, effect_half_turn / 2);
    for (int n = 0; n < 12; ++n) {
        const float size = (0.05f - 0.03f * Uniform()) * s;
        const double lifetime = 0.4 + 0.1 * RandomFraction();
        const float theta = effect_turn * Uniform();
        const D3DXVECTOR3 flat(std::cos(theta) * 0.6f * s, 0, std::sin(theta) * 0.6f * s);
        D3DXVECTOR3 v;
        D3DXVec3TransformCoord(&v, &flat, &m);
        const float rotation = effect_turn * Uniform();
        const float reach = (1.2f + 1.2f * Uniform()) * s;
        blast_stone(size, lifetime, rotation, p + v, p + v + reach * facing);
    }
    for (int n = 0; n < 12; ++n) {
        const float size = (0.07f + 0.13f * Uniform()) * s;
        const double lifetime = 0.4 + 0.1 * RandomFraction();
        const float rotation = effect_turn * Uniform();
        const float theta = effect_turn * Uniform();
        const float k = 0.8f + 0.4f * Uniform();
        blast_stone(size, lifetime, rotation, p, p + k * s * D3DXVECTOR3(std::sin(theta), std::cos(theta), 0));
    }
    SpawnOpeningRings(p, 2 * s, 0x64c86432, &facing);
    SpawnEffectId255(p, 0, s);
    new CHitThrust2(p, facing, false, 0.5f * s);
    PlaySounds({"ef703", "ef095", "ef704", "ef933", "ef061", "ef806", "ef060", "ef073", "ef803"});
}

void SpawnRingStack(const D3DXVECTOR3& p, const char* texture, float z, float h)
{
    for (int i = 0; i < 10; ++i) {
        const D3DXVECTOR3 at(p.x, p.y + h * float(i) / 10, p.z);
        const float rotation = 0.06f * float(i);
        auto* ring =
            SpawnParticle<CPrimitive>(texture, 1.4, Desc(at, z, z, rotation, 0x502828c8), 5, std::uint8_t(0), &blow_up);
        if (!ring) continue;
        ring->rotationChannel.Set(AnimLerp1D, EaseLinear, rotation + 0.4f);
        FadeInOut(*ring, 0.1f, 0.7f);
        ring->age = -0.06 * i;
    }
}

void SpawnRisingGlowStreak(const D3DXVECTOR3& p, float s, float h, float w, double delay)
{
    const double lifetime = 0.8 + 0.4 * RandomFraction();
    const float theta = effect_turn * Uniform();
    const float k = 1 + 0.2f * Uniform();
    const float d = std::sqrt(Uniform()) * k * s;
    const D3DXVECTOR3 at = p + on_ground(theta, d) + D3DXVECTOR3(0, h / 5, 0);
    auto* glow = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(at, 0, 0, 0, 0x646464c8), 5);
    const float rise = (0.8f + 0.8f * Uniform()) * h;
    if (!glow) return;
    glow->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(w, 4 * w));
    glow->positionChannel.Set(AnimLerp3D, EaseLinear, at + D3DXVECTOR3(0, rise, 0));
    FadeInOut(*glow, 0.1f, 0.8f);
    glow->age = -delay;
}

void SpawnEffectId235(const D3DXVECTOR3& p, float s)
{
    SpawnRingStack(p, "s_ring0", s, 9);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 2; ++j)
            SpawnRisingGlowStreak(p, s, 9, s / 6, 0.05 * i);
    PlaySounds({"ef805", "ef071", "ef108"});
}

void SpawnEffectId236(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 5; ++i) {
        const float phi = float(i) * effect_turn / 5;
        SpawnRingStack(p + D3DXVECTOR3(std::sin(phi) * 0.6f * s, 0, std::cos(phi) * 0.6f * s), "s_ring0", 0.4f * s, 9);
    }
    SpawnRingStack(p, "circle_04", s, 9);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 3; ++j)
            SpawnRisingGlowStreak(p, s, 9, s / 6, 0.05 * i);
    PlaySounds({"ef805", "ef071", "ef108", "ef107"});
}

} // namespace efEffect
