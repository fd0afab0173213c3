#include "effect/catalogue/laser_curse.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/railgun.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/in_place.h"

#include <cmath>
#include <cstdint>

namespace efEffect {
namespace {

constexpr float curse_pi = 3.14159265f;
constexpr D3DCOLOR curse_dark = 0xff141450;
constexpr D3DCOLOR curse_dim = 0xc8141450;

// True when `at` lies in (t - dt, t].
bool crosses(double t, double dt, double at)
{
    return t >= at && t - dt < at;
}

CBillboard* curse_glow(const char* texture, double lifetime, const D3DXVECTOR3& at, float w, float h)
{
    auto* b = SpawnParticle<CBillboard>(texture, lifetime, Desc(at, w, h, 0, curse_dark), 2);
    if (b) b->zEnable = 0;
    return b;
}

void curse_gather(const CLastCurse& curse)
{
    const float s = curse.size;
    const double life = 0.8 + 0.2 * RandomFraction();
    const float w = (1.8f + 1.8f * Uniform()) * s;
    const float d = (10 + 5 * Uniform()) * s;
    const float a = 2 * curse_pi * Uniform();
    const float b = 2 * curse_pi * Uniform();
    const D3DXVECTOR3 u(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
    auto* spark = SpawnParticle<CBillboard>("ball_02", life, Desc(curse.position + d * u, w, w, 0, curse_dim), 2);
    if (!spark) return;
    spark->positionChannel.Set(AnimLerp3D, EaseSquare, curse.position);
    FadeInOut(*spark, 0.2f, 0.9f);
    spark->zEnable = 0;
}

void curse_swirl(const CLastCurse& curse, double t, int k)
{
    const float s = curse.size;
    const float reach = (float(t - 1) / 6 + s) * 2.5f;
    const double life = 1.0 + 0.3 * RandomFraction();
    const float h = (0.9f + 0.2f * Uniform()) * reach;
    BillboardDesc d = Desc(curse.position - D3DXVECTOR3(0, 2 * s, 0), 0.5f * h, 0, 0, curse_dim);
    d.anchorY = -1;
    auto* streak = static_cast<CBillboard*>(AddParticle("ball_02", new CBillboard(life, d, 2)));
    if (!streak) return;
    streak->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.25f * h, 5 * h));
    streak->rotationChannel.Set(AnimLerp1D, EaseSqrt, k % 2 == 0 ? -curse_pi : curse_pi);
    FadeInOut(*streak, 0.4f, 0.9f);
    streak->zEnable = 0;
}

void curse_ring(const CLastCurse& curse)
{
    const float s = curse.size;
    auto* ring = new CEffectModel(
        0.5, TubeDesc(curse.position, D3DXVECTOR3(40 * s, 0, 40 * s), 0, curse_dark, D3DXVECTOR4(0, 0, 8, 1)), 2);
    ring->initial.bottomColor = ring->bottomColor = 0x00141450;
    if (!BuildTube(*ring, 32, 0.3f, 1.0f, "effect06")) {
        delete ring;
    } else {
        ring->channels.scale.Set(AnimLerp3D, EaseSquare, D3DXVECTOR3(0, 0, 0));
        ring->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 1.0f);
        ring->mesh.SetColorGradient(D3DXVECTOR4(20 / 255.0f, 20 / 255.0f, 80 / 255.0f, 1),
                                    D3DXVECTOR4(20 / 255.0f, 20 / 255.0f, 80 / 255.0f, 0), EaseLinear);
        ring->faceCamera = 1;
        ring->zEnable = 0;
    }
    PlayEffectSound("ef082", 100, 0);
}

void curse_burst(const CLastCurse& curse)
{
    const float s = curse.size;
    const D3DXVECTOR3& p = curse.position;
    for (float h : {s, 4 * s})
        if (CBillboard* streak = curse_glow("ball_02", 2.0, p, 120 * s, h))
            streak->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(120 * s, 0));
    if (CBillboard* flash = curse_glow("ball_03", 2.0, p, 15 * s, 15 * s)) FadeInOut(*flash, 0, 0.2f);
    if (CBillboard* flash = curse_glow("ball_03", 2.0, p, 30 * s, 30 * s))
        flash->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.2f * 30 * s, 0));
    SpawnGrowingBillboard("circle_17", p, 0.6, 60 * s, curse_dim, 2);
    SpawnGrowingBillboard("ring00", p, 2.0, 50 * s, 0x64000000, 2);
    new CExplode(p + D3DXVECTOR3(0, 5 * s, 0), 40 * s, false, curse_dark, 1, true, 3.0, 10 * s, 0);
    PlaySounds({"ef929", "ef078", "ef079"});
}

} // namespace

CLaser::CLaser(const D3DXVECTOR3& origin_, float width_, double duration_, float facing, float length_)
    : duration(duration_), origin(origin_), direction(std::sin(facing), 0, std::cos(facing)), length(length_),
      width(width_)
{
    BillboardDesc d =
        Desc(origin, 0, length, 0, 0xffffffff, D3DXVECTOR4(0.75f, 0, 1, width > 0 ? 0.25f * length / width : 0));
    d.anchorY = 1;
    auto* beam =
        static_cast<CPrimitive*>(AddParticle("beam_02", new CPrimitive(duration, d, 5, std::uint8_t(1), &direction)));
    if (!beam) return;
    beam->faceCamera = 1;
    beam->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall10, D3DXVECTOR2(0.5f * width, length));
    beam->uvChannel.Set(AnimDrift4D, EaseLinear, D3DXVECTOR4(0, -5, 0, -5));
}

bool CLaser::Update(double dt)
{
    const double t0 = time - dt;
    const double last = 0.9 * duration;
    if (t0 < last) {
        const std::uint32_t pulses = EmissionCount(time, dt, 0.05);
        for (std::uint32_t k = 0; k < pulses && t0 + 0.05 * k <= last; ++k)
            SpawnMuzzlePulse(origin, direction, 0.8f * width, {0x78c86432, 0x64c86432, true, true});
    }
    return duration > time;
}

bool CLastCurse::Update(double dt)
{
    // The curse runs at twice the frame's pace: the table advanced it by dt, it adds dt again.
    time += dt;
    const double step = 2 * dt;
    const double t = time;
    const double t0 = t - step;
    if (t0 < 3.0) {
        const std::uint32_t sparks = EmissionCount(t, step, 0.03);
        for (std::uint32_t i = 0; i < sparks; ++i)
            curse_gather(*this);
        if (phase == 0 && crosses(t, step, 0.5)) {
            for (float k : {5.0f, 10.0f})
                if (CBillboard* core = curse_glow("ball_03", 4.2, position, 0, 0)) {
                    core->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(k * size, k * size));
                    FadeInOut(*core, 0.4f, 0.9f);
                }
        }
        if (crosses(t, step, 1.0)) phase = 1;
        if (phase == 1) {
            const int streaks = 2 * int(EmissionCount(t, step, 0.3));
            for (int k = 0; k < streaks; ++k)
                curse_swirl(*this, t, k);
        }
        if (crosses(t, step, 1.0) || crosses(t, step, 2.0)) PlayEffectSound("ef104", 100, 0);
        return true;
    }
    // Only the first of these that applies runs in a frame.
    if (crosses(t, step, 3.8) || crosses(t, step, 3.9) || crosses(t, step, 4.0)) {
        curse_ring(*this);
    } else if (crosses(t, step, 4.5)) {
        curse_burst(*this);
    } else if (crosses(t, step, 5.5)) {
        CScreenFade::Create(0xff000000, 1.5, 0.333, 0.666);
    } else if (t >= 6.5) {
        return false;
    }
    return true;
}

} // namespace efEffect
