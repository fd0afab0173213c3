#include "effect/catalogue/capture.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/magic_square.h"
#include "effect/catalogue/strike_burst.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/in_place.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float capture_pi = 3.1415927f;
constexpr float capture_turn = 6.2831855f;
constexpr int resonance_pulses = 7;

void falling_mote(const D3DXVECTOR3& p, D3DCOLOR full, D3DCOLOR faint, float s, double delay)
{
    const float angle = capture_turn * Uniform();
    const float d = Uniform() * s;
    const D3DXVECTOR3 ground = p + D3DXVECTOR3(std::cos(angle) * d, 0, std::sin(angle) * d);
    const float drop = (2 + 0.5f * Uniform()) * s * 4;
    const float w = (0.2f + 0.2f * Uniform()) * s;
    auto* mote =
        SpawnParticle<CBillboard>("ball_02", 0.7, Desc(ground + D3DXVECTOR3(0, drop, 0), w, 2 * w, 0, faint), 5);
    if (!mote) return;
    mote->zEnable = 1;
    mote->age = -delay;
    mote->positionChannel.Set(AnimLerp3D, EaseSqrt, ground);
    mote->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(3 * w, 6 * w));
    mote->colorChannel.Set(AnimLerpColor, EaseLinear, UnpackColor(full));
    FadeInOut(*mote, 0.1f, 0.9f);
}

void inward_streak(const D3DXVECTOR3& p, D3DCOLOR faint, float s, double delay)
{
    const float w = (0.2f + 0.2f * Uniform()) * s;
    const float k = 0.9f + 0.1f * Uniform();
    const float theta = capture_turn * Uniform();
    const D3DXVECTOR3 out(std::cos(theta), 0, std::sin(theta));
    const D3DXVECTOR3 inner = p + out * (k * s);
    const D3DXVECTOR3 outer = p + out * (1.25f * k * s) + D3DXVECTOR3(0, (1.8f + 0.9f * Uniform()) * s, 0);
    const D3DXVECTOR3 start = outer + 3.0f * (outer - inner);
    D3DXVECTOR3 axis = start - inner;
    // At scale 0 the streak has no length: it stays upright (and has no size either).
    if (D3DXVec3Length(&axis) > 0)
        D3DXVec3Normalize(&axis, &axis);
    else
        axis = D3DXVECTOR3(0, 1, 0);
    auto* streak =
        SpawnParticle<CPrimitive>("ball_03", 0.7, Desc(start, 0.1f * w, 2 * w, 0, faint), 5, std::uint8_t(1), &axis);
    if (!streak) return;
    streak->faceCamera = 1;
    streak->zEnable = 1;
    streak->age = -delay;
    streak->positionChannel.Set(AnimLerp3D, EaseSqrt, inner);
    FadeInOut(*streak, 0.2f, 0.8f);
}

// The colour with its alpha share, each part clamped to 0..1 and rounded to a byte.
D3DCOLOR alpha_share(D3DCOLOR c, float share)
{
    const float a = std::clamp(float(AlphaOf(c)) / 255 * share, 0.0f, 1.0f);
    return WithAlpha(c, std::uint32_t(a * 255 + 0.5f));
}

void resonance_pulse(const D3DXVECTOR3& p, float s, D3DCOLOR c1, D3DCOLOR c2)
{
    if (CPrimitive* ring = SpawnWideningRing(p, 0.64f * s, 0.4, 3.2f * s, c1, 5)) {
        D3DXVECTOR4 toward = UnpackColor(c2);
        toward.w *= 0.625f;
        ring->colorChannel.Set(AnimLerpColor, EaseLinear, toward);
    }
    const float phi = capture_turn * Uniform();
    const D3DCOLOR w = alpha_share(c1, 0.625f);
    auto* m = new CEffectModel(
        0.4, TubeDesc(p, D3DXVECTOR3(0.4f * s, 0.3f * s, 0.4f * s), phi, w, D3DXVECTOR4(0, 0, 4, 1)), 5);
    if (!BuildTube(*m, 24, 1.3f, 1.0f, "effect01")) {
        delete m;
        return;
    }
    SetRingAlphas(*m, 0, AlphaOf(w));
    m->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(2 * s, 0.1f * s, 2 * s));
    m->channels.angle.Set(AnimLerp1D, EaseLinear, phi + capture_pi / 20);
    m->channels.alpha.Set(AnimFadeInOut, EaseSquare, 0.2f, 0.6f);
}

} // namespace

CHokaku::CHokaku(const D3DXVECTOR3& position_, D3DCOLOR colour_, float size_, float spin_, double duration_)
    : CCatalogueEffect(effect_layer_none), duration(duration_), position(position_), size(size_), colour(colour_),
      spin(spin_)
{
}

bool CHokaku::Update(double dt)
{
    LayTurningRings(position, size, colour, spin, time, dt);
    return duration > time;
}

void SpawnEffectId591(const D3DXVECTOR3& p, D3DCOLOR c, float s, double delay)
{
    const D3DCOLOR faint = WithAlpha(c, std::uint32_t(float(AlphaOf(c)) * 0.6f));
    for (int i = 0; i < 60; ++i) {
        const double at = 0.01 * i + delay;
        falling_mote(p, c, faint, s, at);
        inward_streak(p, faint, s, at);
    }
}

void SpawnEffectId579(const D3DXVECTOR3& p, float s)
{
    const auto flash = [&](const char* texture, D3DCOLOR colour, double delay) {
        auto* b = SpawnParticle<CBillboard>(texture, 0.13, Desc(p, s, s, 0, colour), 5);
        if (!b) return;
        b->zEnable = 0;
        b->age = -delay;
        FadeInOut(*b, 0.2f, 0.9f);
    };
    for (int i = 0; i < 3; ++i) {
        flash("circle_02", 0xFFFFFFFF, i * 0.13 / 3);
        flash("circle_11", 0xA0FFFFFF, 0.104 + i * 0.13 / 3);
    }
}

void SpawnEffectId584(const D3DXVECTOR3& p, float s, double delay)
{
    const double d = delay + 0.1;
    for (int j = 0; j < 2; ++j)
        if (CEffectModel* cylinder = SpawnEffectCylinder(p, 0x506464C8, 2 * s, 0x64969632, 1.0f, 0.4))
            cylinder->time = -(0.07 * j + d);
    for (int j = 0; j < 2; ++j) {
        auto* hit = SpawnParticle<CBillboard>("hit1", 0.2, Desc(p, 0, 0, 0, 0xC8A0A032), 5);
        if (!hit) continue;
        hit->zEnable = 0;
        hit->age = -(0.05 * j + d);
        hit->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.4f * s, 1.4f * s));
        FadeInOut(*hit, 0, 0.7f);
    }
    SpawnHitSparkCircle(p, 0xC8FFD700, 0.7f * s, 12, 0.1f, 1.0, d);
    SpawnLightningBurst(p, 0.6f * s, d, 0.1);
    PlayEffectSound("ef044", 100, d);
    PlayEffectSound("ef048", 100, d);
}

bool CResonance::Update(double dt)
{
    constexpr D3DCOLOR colours[resonance_pulses] = {0xC8C83232, 0xC8C86432, 0xC8969632, 0xC832C832,
                                                    0xC86464C8, 0xC83232C8, 0xC8643296};
    for (std::uint32_t n = EmissionCount(time, dt, 0.09); n > 0 && phase < resonance_pulses; --n) {
        resonance_pulse(position, size, colours[phase], colours[(phase + 1) % resonance_pulses]);
        ++phase;
    }
    return phase < resonance_pulses;
}

} // namespace efEffect
