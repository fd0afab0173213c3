#include "effect/catalogue/drill.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float drill_turn = 6.2831855f;

CPrimitive* drill_quad(const char* texture, double lifetime, const D3DXVECTOR3& at, float rotation, D3DCOLOR colour,
                       const D3DXVECTOR3& axis)
{
    return SpawnParticle<CPrimitive>(texture, lifetime, Desc(at, 0, 0, rotation, colour), 5, std::uint8_t(1), &axis);
}

void ring_at(const char* texture, const D3DXVECTOR3& p, float size, D3DCOLOR colour, double delay)
{
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt(texture, p, 0.4, size, colour)) ring->age -= delay;
}

} // namespace

CSkillHit10::CSkillHit10(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, bool sounds_, float size_)
    : position(position_), direction(direction_), length(12 * size_), size(size_), sounds(sounds_)
{
}

float CSkillHit10::Reach(double t)
{
    return float(std::min(0.35, t) / 0.35);
}

bool CSkillHit10::Update(double dt)
{
    const double t0 = time - dt;
    const D3DXVECTOR3& d = direction;
    const float l = length, w = size;
    if (time >= 0.01 && t0 < 0.01) {
        for (int k = 0; k < 2; ++k) {
            auto* m = new CEffectModel(
                0.42, TubeDesc(position + 0.8f * d, D3DXVECTOR3(0, -2, 0), 0, 0x64c83232, D3DXVECTOR4(0, 0, 4, 1)), 5);
            if (!BuildTube(*m, 16, 1.4f, 0.1f, "effect06")) continue;
            m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(l, -2, l));
            const float turn = 3.1415927f / 4 * Uniform();
            m->channels.angle.Set(AnimLerp1D, EaseLinear, k == 0 ? turn : -turn);
            m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 0.4f);
            GradeTube(*m, 0xc83232, 0xffffff);
            SetRingAlphas(*m, 100, 50);
            AlignTube(*m, d);
        }
        if (sounds)
            for (const char* name : {"se910", "se911", "ef060", "ef073", "ef704"})
                PlayEffectSound(name, 100, 0);
    }
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.08); k < n; ++k) {
        const float g = Reach(t0 + 0.08 * k);
        const D3DXVECTOR3 tip = position + 0.9f * l * g * d;
        const float rest = std::sqrt(1 - g);
        auto* m = new CEffectModel(
            0.37, TubeDesc(tip, D3DXVECTOR3(0, -1, 0), drill_turn * Uniform(), 0x641e91ff, D3DXVECTOR4(0, 0, 6, 1)), 5);
        if (!BuildTube(*m, 16, 1.0f, 0.4f, "effect06")) {
            delete m;
            return false;
        }
        m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(rest * l, -1, rest * l));
        m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.35f, 0.4f);
        GradeTube(*m, 0x1e91ff, 0xffffff);
        SetRingAlphas(*m, 100, 150);
        AlignTube(*m, d);
        if (auto* ring = drill_quad("circle_11", 0.37, tip - 0.2f * w * d, 0, 0xc83232c8, d)) {
            ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(7.2f * w * rest, 7.2f * w * rest));
            FadeInOut(*ring, 0.35f, 0.4f);
        }
    }
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.015); k < n; ++k) {
        const float g = Reach(t0 + 0.01 * k);
        const D3DXVECTOR3 tip = position + 0.9f * l * g * d;
        const double lifetime = std::sqrt(1 - g) * (0.3 + 0.7 * RandomFraction());
        const float rotation = drill_turn * Uniform();
        const std::uint32_t alpha = 100 + IntegerDraw() % 50;
        if (auto* swirl = drill_quad("wind_00", lifetime, tip, rotation, WithAlpha(0xc83232, alpha), d)) {
            swirl->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.75f * l, 0.75f * l));
            FadeInOut(*swirl, 0.2f, 0.45f);
        }
    }
    if (time < 0.3)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.08); k < n; ++k) {
            auto* m = new CEffectModel(0.29,
                                       TubeDesc(position, D3DXVECTOR3(0.35f * l, 0, 0.35f * l), drill_turn * Uniform(),
                                                0x3287cdeb, D3DXVECTOR4(0, 0, 3, 0.8f)),
                                       5);
            if (!BuildTube(*m, 16, 1.0f, 1.0f, "effect01")) {
                delete m;
                return false;
            }
            m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(0, 2 * l, 0));
            m->channels.uvRect.Set(AnimLerp4D, EaseSqrt, D3DXVECTOR4(0, 0, 1, 1));
            m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 0.6f);
            GradeTube(*m, 0x87cdeb, 0xc85032);
            SetRingAlphas(*m, 50, 100);
            AlignTube(*m, d);
            if (auto* ring = drill_quad("Circle_11", 0.29, position, 0, 0x64c89664, d)) {
                ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.4f * l, 0.4f * l));
                FadeInOut(*ring, 0.2f, 0.3f);
            }
        }
    // Steps of 0.045 s placed at 0.08 s apart along the reach: the sparks run ahead of the tip.
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.045); k < n; ++k) {
        const D3DXVECTOR3 at = position + 0.9f * l * Reach(t0 + 0.08 * k) * d;
        for (int i = 0; i < 8; ++i) {
            const double lifetime = 0.2 + 0.15 * RandomFraction();
            SpawnFlyingGlowBall(at, 0xffc86432, lifetime, 0.5f * l, 0.25f + 0.1f * Uniform(), true);
        }
    }
    return 0.35 > time;
}

CBillboard* SpawnFlyingGlowBall(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float distance,
                                float size, bool depth_test)
{
    const std::uint32_t alpha = 128 + IntegerDraw() % 127;
    const char* texture = (IntegerDraw() & 1u) ? "ball_05" : "ball_03";
    auto* b = SpawnParticle<CBillboard>(texture, lifetime, Desc(position, size, size, 0, WithAlpha(colour, alpha)), 5);
    if (!b) return nullptr;
    const float d = (0.8f + 0.4f * Uniform()) * distance;
    const float a = drill_turn * Uniform();
    const float c = drill_turn * Uniform();
    const D3DXVECTOR3 u(std::cos(a) * std::cos(c), std::sin(a), std::cos(a) * std::sin(c));
    b->positionChannel.Set(AnimLerp3D, EaseSqrt, position + d * u);
    b->zEnable = depth_test ? 1 : 0;
    FadeInOut(*b, 0.4f, 0.65f);
    return b;
}

void SpawnEffectId181(const D3DXVECTOR3& p, float s, double delay)
{
    for (int k = 0; k < 2; ++k)
        ring_at("circle_04", p, 2 * s, 0x64ffffff, 0.08 * k + delay);
    auto* drill = new CSkillHit10(p, D3DXVECTOR3(0, 1, 0), true, 0.1f * s);
    drill->time = -delay;
}

void SpawnEffectId224(const D3DXVECTOR3& p, float s)
{
    for (int k = 0; k < 6; ++k) {
        const float a = float(k) * 3.1415927f / 3;
        SpawnEffectId181(p + D3DXVECTOR3(s * std::cos(a), 0, s * std::sin(a)), 0.7f * s, 0.3);
    }
    SpawnEffectId181(p, s, 0);
    PlayEffectSound("ef933", 100, 0);
    for (const char* name : {"ef933", "ef073", "ef704"})
        PlayEffectSound(name, 100, 0.3);
    ring_at("circle_11", p, 2 * s, 0x64c86432, 0);
    ring_at("circle_11", p, 2 * s, 0x64c86432, 0.08);
    ring_at("circle_04", p, 4 * s, 0x64ffffff, 0);
}

void CSkillHit10::Create(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId181(p, s, 0);
    const float shares[3] = {0.8f, 0.7f, 0.6f};
    for (int k = 1; k <= 3; ++k)
        for (float side : {1.0f, -1.0f}) {
            auto* drill = new CSkillHit10(p + D3DXVECTOR3(side * 5 * float(k), 0, 0), D3DXVECTOR3(0, 1, 0), k == 1,
                                          0.1f * s * shares[k - 1]);
            drill->time = -0.15 * k;
        }
    PlayEffectSound("ef933", 100, 0);
}

} // namespace efEffect
