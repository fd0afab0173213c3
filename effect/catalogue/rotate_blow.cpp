#include "effect/catalogue/rotate_blow.h"

#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/drill.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/upper_hits.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/curves.h"

#include <algorithm>

namespace efEffect {
namespace {

constexpr float blow_turn = 6.2831855f;
// 0.3 π and 0.1 π radians a second.
constexpr float blow_band_spin = 0.94247788f;
constexpr float skill_ring_spin = 0.31415927f;

void flat_ring(const char* texture, const D3DXVECTOR3& p, float size, D3DCOLOR colour, double delay)
{
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt(texture, p, 0.4, size, colour)) ring->age -= delay;
}

// A ring of the skill hit facing the camera; false when its mesh cannot be built.
bool skill_ring(const D3DXVECTOR3& p, float reach, D3DCOLOR colour, float spin)
{
    const float turn = blow_turn * Uniform();
    auto* m = new CEffectModel(
        0.25, TubeDesc(p, D3DXVECTOR3(0.3f * reach, 0, 0.3f * reach), turn, colour, {0, 0, 5, 0.75f}), 5);
    if (!BuildTube(*m, 16, 1.0f, 0.3f, "effect06")) {
        delete m;
        return false;
    }
    m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(reach, 0, reach));
    m->channels.angle.Set(AnimDrift1D, EaseLinear, spin);
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.6f);
    // Opaque at the outer edge, clear at the inner one.
    SetRingAlphas(*m, AlphaOf(colour), 0);
    AlignTube(*m, GetEffectCamera().forward);
    m->zEnable = 0;
    return true;
}

} // namespace

CRotateBlow::CRotateBlow(const D3DXVECTOR3& position_, bool blue_, double duration_, float burst_size, float band_size)
    : duration(duration_), position(position_), burstSize(burst_size), bandSize(band_size),
      colour(blue_ ? 0xc83232c8 : 0xc8c83232), blue(blue_ ? 1 : 0)
{
    SpawnSpinBand(position, colour, bandSize, blow_band_spin, 1.2f);
    SpawnSpinBand(position, colour, bandSize, -blow_band_spin, 1.2f);
    const D3DXVECTOR3 ring_at = position + D3DXVECTOR3(0, 0.1f, 0);
    const D3DCOLOR a = blue ? 0x644b4bdc : 0x64dc4b4b;
    const D3DCOLOR b = blue ? 0x64644b96 : 0x64964b64;
    SpawnEffectCylinderTinted(ring_at, a, 8 * burstSize, b, 0.3f, 0.5);
    if (CEffectModel* late = SpawnEffectCylinderTinted(ring_at, a, 8 * burstSize, b, 0.3f, 0.5)) late->time = -0.05;
    SpawnEffectId578(position + D3DXVECTOR3(0, 0.8f * burstSize, 0), 0x50dcdcdc, 4 * burstSize);
}

bool CRotateBlow::Update(double dt)
{
    const std::uint32_t winds = EmissionCount(time, dt, 0.025);
    for (std::uint32_t i = 0; i < winds; ++i) {
        const double f = std::clamp((time - dt + 0.025 * i) / duration, 0.0, 1.0);
        SpawnWhirlStreak(position + D3DXVECTOR3(0, 1 + 2 * bandSize * float(f), 0), bandSize);
    }
    if (time - dt < duration / 2) {
        const std::uint32_t sparks = EmissionCount(time, dt, 0.01);
        for (std::uint32_t i = 0; i < sparks; ++i)
            SpawnBlowStreak(position, 0.3, 0.05, 0.7f * burstSize, blue ? 0x4641c8 : 0xc84146, 0);
    }
    return time < duration - 0.3;
}

void SpawnEffectId205(const D3DXVECTOR3& p, float s)
{
    flat_ring("circle_11", p, 3.75f * s, 0x646464c8, 0);
    flat_ring("circle_11", p, 3.75f * s, 0x646464c8, 0.08);
    flat_ring("circle_04", p, 7.5f * s, 0x64ffffff, 0);
    new CRotateBlow(p, true, 0.9, s / 3, s);
    PlaySounds({"ef909", "ef933", "ef044", "ef703", "ef061", "ef810"});
    PlaySounds({"ef810"}, 0.3);
}

CSkillHit1::CSkillHit1(const D3DXVECTOR3& position_, float size) : position(position_), reach(7 * size)
{
    if (size >= 2.5f) SpawnEffectCylinder(position, 0xa06464c8, 30 * size, 0xc8c86432, 1.0f, 0.7);
}

bool CSkillHit1::Update(double)
{
    if (!skill_ring(position, reach, colourA, -skill_ring_spin)) return false;
    if (!skill_ring(position, reach, colourA, skill_ring_spin)) return false;
    if (auto* disc = SpawnParticle<CBillboard>("circle_18", 0.25, Desc(position, 0, 0, 0, colourA), 5)) {
        disc->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(0.6f * reach, 0.6f * reach));
        FadeInOut(*disc, 0.2f, 0.65f);
        disc->zEnable = 0;
    }
    for (int i = 0; i < 10; ++i) {
        const double life = 0.4 + 0.1 * RandomFraction();
        const float size = 0.3f + 0.2f * Uniform();
        SpawnFlyingGlowBall(position, colourB, life, reach, size, false);
    }
    const float base = blow_turn * Uniform();
    for (int i = 0; i < 5; ++i) {
        BillboardDesc d = Desc(position, 0.3f, 0, base + 1.2566371f * float(i), WithAlpha(colourA, 255));
        d.anchorY = 0.8f;
        auto* flare = SpawnParticle<CBillboard>("ball_05", 0.3, d, 5);
        if (!flare) continue;
        flare->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(0.3f, 1.1f * reach));
        flare->anchorChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(0, 1.2f));
        FadeInOut(*flare, 0, 0.7f);
        flare->zEnable = 0;
    }
    return false;
}

} // namespace efEffect
