#include "effect/catalogue/rotate_attack.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

namespace efEffect {
namespace {

// 4π as the single-precision value the sweep has always turned by.
constexpr float sweep_turns = 12.566370964f;

} // namespace

CRotateAttack::CRotateAttack(const D3DXVECTOR3& position_, D3DCOLOR colour_a, D3DCOLOR colour_b, D3DCOLOR colour_c,
                             double duration_, float size_, float band_size)
    : duration(duration_), position(position_), size(size_), sparkColour(colour_a)
{
    const float turn = sweep_turns * float(duration);
    SpawnSpinCylinder(position, colour_b, size, 1.5f * size, turn, duration);
    SpawnSpinCylinder(position, colour_b, 1.5f * size, size, -turn, duration);
    new CRotateHit(position, colour_c, duration - 0.3, band_size);
}

bool CRotateAttack::Update(double dt)
{
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.1); k < n; ++k)
        SpawnHitSparks(position, sparkColour, size / 50, 1.5f * size, 0.8, 0);
    return duration - 0.3 > time;
}

CEffectModel* SpawnSpinCylinder(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, float height, float turn,
                                double lifetime)
{
    const D3DXVECTOR3 scale(radius, height, radius);
    auto* m = new CEffectModel(lifetime, TubeDesc(position, scale, 0, colour, D3DXVECTOR4(0, 0, 3, 1)), 5);
    if (!BuildTube(*m, 12, 1.0f, 0.1f, "effect09")) return m;
    SetRingAlphas(*m, 0, AlphaOf(colour));
    m->channels.scale.Set(AnimLerp3D, EaseLinear, scale);
    m->channels.angle.Set(AnimLerp1D, EaseLinear, turn);
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.1f, 0.9f);
    return m;
}

void SpawnEffectId182(const D3DXVECTOR3& p, float s)
{
    SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, 2 * s, 0x64c86432);
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, 2 * s, 0x64c86432)) ring->age -= 0.08;
    SpawnGrowingPrimitiveSqrt("circle_04", p, 0.4, 4 * s, 0x64ffffff);
    new CRotateAttack(p, 0xc8c83232, 0xc8c84132, 0xc8c83232, 1.3, s / 3, s);
    for (const char* name : {"ef060", "ef073", "ef704", "ef810"})
        PlayEffectSound(name, 100, 0);
    PlayEffectSound("ef810", 100, 0.3);
}

void SpawnEffectId241(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId182(p, s);
    new CRotateAttack(p, 0xc8c83232, 0xc8c84132, 0xc8c83232, 1.3, 0.7f * s, 1.5f * s);
    PlayEffectSound("ef810", 100, 0.6);
    PlayEffectSound("ef933", 100, 0);
}

} // namespace efEffect
