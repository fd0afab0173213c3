#include "effect/catalogue/piercing_thrust.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "graphics/model/rotation.h"

#include <cmath>

namespace efEffect {

CErmidSkill7::CErmidSkill7(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, float size_)
    : position(position_), direction(direction_), size(size_)
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 axis;
    float angle = 0;
    RotationBetweenVectors(&axis, &angle, &up, &direction);
    D3DXMatrixRotationAxis(&orientation, &axis, angle);
    const float z = size;
    const D3DXVECTOR3& n = direction;
    SpawnThrustCone(0.56, 0, position + 0.5f * z * n, D3DXVECTOR3(0.3f * z, -0.5f * z, 0.3f * z), n,
                    position + 2 * z * n, D3DXVECTOR3(0, -2 * z, 0));
    PlaySounds({"ef073", "ef044", "ef082", "ef703", "ef810", "ef933"});
}

void CErmidSkill7::Streak()
{
    const double lifetime = 0.3 * (0.4 + 0.2 * RandomFraction());
    const float q = 0.3f * size;
    const float w = (0.02f + 0.04f * Uniform()) * q;
    const float h = (0.8f + 0.8f * Uniform()) * q;
    const float ring = 1 + 0.2f * Uniform();
    const float a = effect_turn * Uniform();
    const D3DXVECTOR3 flat(std::cos(a), 0, std::sin(a)), up(0, 1, 0);
    D3DXVECTOR3 e;
    D3DXVec3TransformNormal(&e, &flat, &orientation);
    const D3DXVECTOR3 start = position + ring * q * e;
    auto* streak =
        SpawnParticle<CPrimitive>("effect06", lifetime, Desc(start, w, h, 0, 0x78C86432), 5, std::uint8_t(0), &up);
    if (!streak) return;
    D3DXVECTOR3 along;
    D3DXVec3TransformNormal(&along, &up, &orientation);
    FlyStreak(*streak, start, start + (2 + Uniform()) * q * along, 0.2f, 0.8f);
}

bool CErmidSkill7::Update(double dt)
{
    const std::uint32_t streaks = EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < streaks; ++i)
        Streak();
    const std::uint32_t steps = EmissionCount(time, dt, 0.02);
    const float z = size;
    const D3DXVECTOR3& n = direction;
    for (std::uint32_t i = 0; i < steps; ++i) {
        const D3DXVECTOR3 base = position + float(stepsMade + 2) * z / 10 * n;
        for (const float f : {0.7f, 0.35f})
            if (!SpawnThrustCone(0.4, 0.6f, base + 0.4f * z * n, D3DXVECTOR3(0.2f * z * f, -8 * f, 0.2f * z * f), n,
                                 base, D3DXVECTOR3(1.2f * z * f, -2 * f, 1.2f * z * f)))
                return false;
        if (++stepsMade >= 10) return false;
    }
    return true;
}

namespace {

// One glow ball of the line, `f` of the way out, drifting up and aside from a point near it.
D3DXVECTOR3 glow_ball(const D3DXVECTOR3& on_line, float s, float f)
{
    D3DXVECTOR3 e;
    RandomUnitVector(&e);
    const float rho = 1.7f * s * std::sqrt(Uniform());
    const float g = 0.5f + 1.5f * Uniform();
    const D3DXVECTOR3 at = on_line + rho * e;
    auto* ball = SpawnParticle<CBillboard>("ball_02", 0.3, Desc(at, 0.5f * g, 0.5f * g, 0, 0xC8C83232), 5);
    if (!ball) return at;
    const float m = (0.6f + 1.8f * Uniform()) * g;
    const float phi = effect_turn * Uniform();
    const float d = 2 * Uniform();
    ball->positionChannel.Set(AnimLerp3D, EaseLinear, at + D3DXVECTOR3(d * std::cos(phi), m, d * std::sin(phi)));
    ball->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(g, g));
    FadeInOut(*ball, 0.1f, 0.7f);
    ball->age = RandomBetween(-0.1, 0) - 0.2 * f;
    ball->zEnable = 0;
    return at;
}

} // namespace

void SpawnEffectId554(const D3DXVECTOR3& position, bool smoke, float facing, float size)
{
    const float s = size == 0 ? 6.0f : size;
    const D3DXVECTOR3 v(std::sin(facing), 0, std::cos(facing));
    for (int i = 0; i < 2; ++i)
        if (CPrimitive* disc = SpawnGrowingPrimitiveSqrt("circle_11", position, 0.4, 3 * s, 0x64ff6446, &v))
            disc->age = -0.08 * i;
    SpawnGrowingPrimitiveSqrt("circle_04", position, 0.4, 6 * s, 0x64FFFFFF, &v);
    for (int i = 0; i < 256; ++i) {
        const float f = float(i) / 256;
        const D3DXVECTOR3 at = glow_ball(position + 5 * s * f * v, s, f);
        if (!smoke || i % 8 != 0) continue;
        if (CBillboard* puff = SpawnSmokeRing(at, 0xC8C85032, s, 0.4, false, 0, 5, 5)) puff->age = -0.2 * f;
    }
    new CErmidSkill7(position, v, 5 * s);
}

} // namespace efEffect
