#include "effect/catalogue/smoke.h"

#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace efEffect {
namespace {

constexpr float smoke_turn = 6.2831855f;
constexpr float smoke_half_turn = 3.1415927f;

D3DXVECTOR3 ring_direction(float theta)
{
    return D3DXVECTOR3(std::cos(theta), 0, std::sin(theta));
}

// A direction of the sphere from two fresh angles, or of the horizontal ring from one.
D3DXVECTOR3 puff_direction(bool sphere)
{
    D3DXVECTOR3 d;
    if (sphere) {
        const float a = smoke_turn * Uniform();
        const float b = smoke_turn * Uniform();
        DirectionFromAngles(&d, a, b);
    } else {
        d = ring_direction(smoke_turn * Uniform());
    }
    return d;
}

} // namespace

CSmoke::CSmoke(const D3DXVECTOR3& position_, float end_radius, D3DCOLOR colour_, const D3DXVECTOR3* velocity_,
               double interval_, float puff_scale, float start_radius)
    : position(position_), puffScale(puff_scale), interval(interval_), startRadius(start_radius), endRadius(end_radius),
      colour(colour_), peakAlpha(AlphaOf(colour_)), hasVelocity(velocity_ ? 1 : 0)
{
    if (velocity_) velocity = *velocity_;
    Preload({"smoke"});
}

bool CSmoke::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, interval);
    if (n > 0) {
        const float h = float(std::min(time, 0.6) / 0.6);
        const float c = endRadius;
        const float r = startRadius + (c - startRadius) * h;
        const float spread = (0.3f + 0.7f * std::sqrt(1 - h * h)) * c;
        const float k = c / 4;
        const float pull = k * std::pow(h, 1.5f);
        const float rise = k * h * h * h * h;
        const D3DXVECTOR4 start_rgba(float((colour >> 16) & 0xFF) / 255, float((colour >> 8) & 0xFF) / 255,
                                     float(colour & 0xFF) / 255, float(peakAlpha) / 255);
        for (std::uint32_t i = 0; i < n; ++i) {
            const float theta = smoke_turn * Uniform();
            float q = (1.2f * c + 0.25f * r) * (0.6f + 0.4f * Uniform()) * puffScale;
            q = (0.2f + 0.1f * Uniform()) * q;
            const std::uint32_t alpha = std::min(255u, std::uint32_t(float(peakAlpha) * (0.8f + 0.4f * Uniform())));
            const double lifetime = 0.7 + 0.2 * Uniform();
            const D3DXVECTOR3 dir = ring_direction(theta);
            CBillboard* b = SpawnParticle<CBillboard>("smoke", lifetime,
                                                      Desc(position + dir * r, q, q, 0, WithAlpha(colour, alpha)), 2);
            const float f = 0.5f + 0.3f * Uniform();
            if (!b) continue;
            D3DXVECTOR3 v = dir * spread;
            if (hasVelocity) v += velocity;
            b->positionChannel.Set(AnimBallistic3D, EaseLinear, v, D3DXVECTOR3(-pull * dir.x, rise, -pull * dir.z));
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2 * q, 2 * q));
            FadeInOut(*b, 0.15f, 0.7f);
            b->colorChannel.Set(AnimLerpColor, EaseSquare,
                                D3DXVECTOR4(start_rgba.x * f, start_rgba.y * f, start_rgba.z * f, start_rgba.w));
        }
    }
    return time < 0.6;
}

CSmokeBall::CSmokeBall(const D3DXVECTOR3& position_) : position(position_)
{
    Preload({"smoke_00"});
}

bool CSmokeBall::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.02 / speed);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float a = smoke_turn * Uniform();
        const float b = smoke_turn * Uniform();
        D3DXVECTOR3 d;
        DirectionFromAngles(&d, a, b);
        const D3DXVECTOR3 o = d * (4 - 3 * Uniform());
        const float s = 1.5f + 1.5f * Uniform();
        const std::uint32_t alpha = 70 + IntegerDraw() % 70;
        const float vy = 3 + 2 * Uniform();
        const D3DCOLOR rgb = toggle == 0 ? secondColour : firstColour;
        const D3DXVECTOR3 base(-o.x / 2, vy, -o.z / 2);
        SpawnSmokeTrio(position + o, WithAlpha(rgb, alpha), s, &base, 0, speed);
        toggle = toggle ? 0 : 1;
    }
    return time < 1 / speed;
}

CExplode::CExplode(const D3DXVECTOR3& position_, float end_radius, bool sphere_, D3DCOLOR colour_,
                   std::int32_t puff_group, bool puff_depth_test, double duration_, float puff_size, float start_radius)
    : duration(duration_), position(position_), puffSize(puff_size), startRadius(start_radius), endRadius(end_radius),
      sphere(sphere_ ? 1 : 0), colour(colour_), puffGroup(puff_group), interval(sphere_ ? 0.05 : 0.1),
      puffDepthTest(puff_depth_test ? 1 : 0)
{
    Preload({"explo_00"});
}

void CExplode::Puff(const D3DXVECTOR3& at)
{
    const std::uint32_t q = global_xorshift_next();
    const float theta = smoke_turn * Uniform();
    const double lifetime = 0.6 + 0.3 * Uniform();
    const std::uint32_t alpha = AlphaOf(colour) * (100 + q % 100) / 255;
    ++emitted;
    auto* puff = new CBillboard(lifetime, Desc(at, 0, 0, theta, WithAlpha(colour, alpha)), 5);
    // The puffs follow the group the explosion was asked for (-1: all groups), except that a
    // given group becomes 2 while an effect of group 2 is advanced.
    puff->updateGroups =
        EffectCreationGroupFlag && puffGroup != -1 ? halvex::core::effect_group_actors : std::uint32_t(puffGroup);
    puff->drawGroups = std::uint32_t(puffGroup);
    puff->current.color = WithAlpha(puff->current.color, 0);
    CBillboard* b = AddParticle("explo_00", puff);
    const float rise = 0.4f * puffSize * Uniform();
    const float m = (0.7f + 0.7f * Uniform()) * puffSize;
    if (!b) return;
    b->positionChannel.Set(AnimDrift3D, EaseLinear, D3DXVECTOR3(0, rise, 0));
    b->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(m, m));
    FadeInOut(*b, 0, 0.6f);
    b->zEnable = puffDepthTest;
}

bool CExplode::Update(double dt)
{
    if (duration == 0) return false;
    const std::uint32_t n = EmissionCount(time, dt, interval);
    if (endRadius == FLT_MAX) {
        for (std::uint32_t i = 0; i < 4 * n; ++i) {
            const float rho = std::sqrt(Uniform()) * startRadius;
            Puff(position + puff_direction(sphere) * rho);
        }
    } else {
        for (std::uint32_t j = 0; j < n; ++j) {
            const float r = startRadius + (endRadius - startRadius) * float((j * interval + time - dt) / duration);
            for (int k = 0; k < 4; ++k) {
                const D3DXVECTOR3 dir = puff_direction(sphere);
                const float m = 1.2f - 0.4f * Uniform();
                Puff(position + dir * (r * m));
            }
        }
    }
    return emitted == 0 || duration > time;
}

bool SpawnSmokeTrio(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                    double start_age, double divisor)
{
    const float phi = smoke_turn * Uniform();
    for (int i = 0; i < 3; ++i) {
        const float q = (0.4f + 0.2f * Uniform()) * size;
        const float rho = smoke_turn * Uniform();
        const double lifetime = (0.8 + 0.4 * RandomFraction()) / divisor;
        const float alpha_dir = phi + float(i) * smoke_turn / 3;
        const float v = 1.5f + Uniform();
        const float g = Uniform();
        const float t = Uniform();
        auto* puff = new CBillboard(lifetime, Desc(position, q, q, rho, colour), 2);
        puff->age = start_age;
        puff->current.color = WithAlpha(puff->current.color, 0);
        CBillboard* b = AddParticle("smoke_00", puff);
        if (!b) continue;
        D3DXVECTOR3 speed = ring_direction(alpha_dir) * (v * size);
        if (velocity) speed += *velocity;
        b->positionChannel.Set(AnimBallistic3D, EaseLinear, speed, D3DXVECTOR3(0, 3 * g * size, 0));
        b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * q, 2.4f * q));
        b->rotationChannel.Set(AnimLerp1D, EaseLinear, rho + (smoke_half_turn / 2) * t - smoke_half_turn / 4);
        FadeInOut(*b, 0.2f, 0.7f);
        b->zEnable = 0;
    }
    return true;
}

CBillboard* SpawnSmokeParticle(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity)
{
    const float q = (0.4f + 0.2f * Uniform()) * size;
    const double lifetime = 0.7 + 0.2 * RandomFraction();
    CBillboard* b = SpawnParticle<CBillboard>("smoke", lifetime, Desc(position, q, q, 0, colour), 2);
    if (!b) return nullptr;
    if (velocity) b->positionChannel.Set(AnimDrift3D, EaseLinear, *velocity);
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2 * q, 2 * q));
    FadeInOut(*b, 0.15f, 0.7f);
    return b;
}

bool SpawnSmokePuff(const D3DXVECTOR3* velocity, double start_age, const D3DXVECTOR3& position, D3DCOLOR colour,
                    float size)
{
    const D3DXVECTOR3 p1 = position + D3DXVECTOR3(0, size / 4, 0);
    if (CBillboard* b = SpawnSmokeParticle(p1, colour, size, velocity)) b->age = start_age;
    const float theta = smoke_turn * Uniform();
    const float d = 0.7f - 0.2f * Uniform();
    const float m = 0.5f + 0.2f * Uniform();
    if (CBillboard* b = SpawnSmokeParticle(p1 + ring_direction(theta) * (d * size), colour, m * size, velocity))
        b->age = start_age;
    return true;
}

void SpawnEffectId578(const D3DXVECTOR3& position, D3DCOLOR colour, float scale)
{
    auto* smoke = new CSmoke(position, scale, colour, nullptr, 0.012, 1.0f, 0);
    smoke->time = 0.2;
}

bool SpawnRisingSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, const D3DXVECTOR3* velocity,
                      double start_time)
{
    auto* smoke = new CSmoke(position + D3DXVECTOR3(0, size / 4, 0), size, colour, velocity, 0.015, 1.0f, 0);
    smoke->time = start_time;
    return true;
}

void SpawnExplosionCombo(const D3DXVECTOR3& position, D3DCOLOR colour, float scale)
{
    SpawnEffectCylinderTinted(position, 0x506464C8, 2.4f * scale, 0x64C85032, 1.0f, 0.6);
    if (CEffectModel* later = SpawnEffectCylinderTinted(position, 0x506464C8, 2.4f * scale, 0x64C85032, 1.0f, 0.6))
        later->time = -0.07;
    for (int i = 0; i < 2; ++i) {
        auto* smoke =
            new CSmoke(position + D3DXVECTOR3(0, scale / 8, 0), 1.2f * scale, 0x78F0F0F0, nullptr, 0.012, 1.0f, 0);
        smoke->time = 0.2;
    }
    new CExplode(position, scale, false, colour, -1, false, std::min(0.8f, 0.1f * scale),
                 std::max(3.8f, std::min(6.5f, 0.7f * scale)), 0);
    PlayEffectSound("ef060", 100, 0);
    PlayEffectSound("ef061", 100, 0);
}

} // namespace efEffect
