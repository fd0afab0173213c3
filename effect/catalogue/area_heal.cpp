#include "effect/catalogue/area_heal.h"

#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/heal.h"
#include "effect/catalogue/hits.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float area_turn = 6.2831855f;
constexpr float area_quarter_turn = 0.7853982f;

// A point over the disc of that reach around the centre: θ = 2πu, then d = √u × reach.
D3DXVECTOR3 DiscPoint(const D3DXVECTOR3& centre, float reach)
{
    const float theta = area_turn * Uniform();
    const float d = std::sqrt(Uniform()) * reach;
    return centre + D3DXVECTOR3(std::cos(theta) * d, 0, std::sin(theta) * d);
}

void HealingColumn(const D3DXVECTOR3& position, D3DCOLOR colour, float s, float v, double delay)
{
    auto* column = new CHealing(position, 0.9f, colour, 0, 0, s, v);
    column->time = -delay;
}

} // namespace

CAreaHealing::CAreaHealing(const D3DXVECTOR3& position_, float size_factor, float radius_, float height_,
                           float glint_size)
    : CCatalogueEffect(16), position(position_), radius(radius_), height(height_),
      particleSize(size_factor * (1 + std::max(0.0f, radius_ - 3) / 6)), glintSize(glint_size)
{
    Preload({"cross_00", "cross_01", "circle_01"});
    PlayEffectSound("ef071", 100, 0);
}

void CAreaHealing::SetPosition(const D3DXVECTOR3& p)
{
    MoveAnchor(position, p);
}

void CAreaHealing::SetAlpha(int a)
{
    alpha = a;
}

void CAreaHealing::RisingCross()
{
    const double life = 2 * (0.5 + 0.3 * Uniform());
    const float s = (0.4f + 0.6f * Uniform()) * particleSize;
    const float rho = area_turn * Uniform();
    D3DXVECTOR3 at = DiscPoint(position, radius);
    at.y += Uniform() * height / 2;
    CBillboard* b = SpawnHealCross(at, life, s, rho, rgb);
    if (!b) return;
    const float rise = height / 2 + Uniform() * height / 2;
    b->speed = 1.5;
    b->positionChannel.Set(AnimLerp3D, EaseSquare, at + D3DXVECTOR3(0, rise, 0));
    SpinHealCross(*b, rho);
    b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, FlickerAlpha(alpha));
}

void CAreaHealing::GlintBurst()
{
    for (float m : {2.6f, 4.0f}) {
        const double life = (1 + 0.5 * RandomFraction()) / 1.5;
        const float theta = area_turn * Uniform();
        const float d = (0.6f + 0.7f * Uniform()) * radius;
        const D3DXVECTOR3 at(position.x + std::cos(theta) * d, position.y + height / 2,
                             position.z + std::sin(theta) * d);
        const float s = (0.8f + 0.4f * Uniform()) * m * particleSize;
        SpawnCrossGlint(at, WithAlpha(rgb, 0xFF), life, s, area_quarter_turn, 0);
    }
}

bool CAreaHealing::Update(double dt)
{
    constexpr double rising = 7.0 / 15;
    const double t0 = time - dt;
    if (t0 < rising) {
        const double n = std::max(0.0, std::trunc(time * 150) - std::trunc(std::max(0.0, t0) * 150));
        for (int i = 0; i < 2 * int(n); ++i)
            RisingCross();
    }
    if (t0 < rising && rising <= time) {
        if (burstCount == 0) return false;
        if (glintSize > 0) {
            const D3DXVECTOR3 at(position.x, position.y + height / 2, position.z);
            SpawnCrossGlint(at, WithAlpha(rgb, 0xFF), 5.0 / 6, glintSize, area_quarter_turn, 0);
            if (soundOn) PlayEffectSound("ef112", 100, 0);
        } else {
            PlayEffectSound("ef108", 100, 0);
        }
    }
    if (time >= rising) {
        burstClock += dt;
        const double n = std::trunc(burstClock / 0.05) - std::trunc((burstClock - dt) / 0.05);
        for (int i = 0; i < int(n); ++i) {
            GlintBurst();
            if (++burstsDone >= burstCount) return false;
        }
    }
    return true;
}

void SpawnEffectId23(const D3DXVECTOR3& position, float s, float v)
{
    new CAreaHealing(position, 1.0f, s, v, 1.2f * s);
}

void SpawnEffectId20(const D3DXVECTOR3& position, float s, float v)
{
    HealingColumn(position, 0xC86464C8, s, v, 0);
}

void SpawnEffectId24(const D3DXVECTOR3& position, float s, float v)
{
    HealingColumn(position, 0xC8A050F0, s, v, 0);
}

void SpawnEffectId390(const D3DXVECTOR3& position, float s, float v)
{
    const D3DXVECTOR3 up(0, 1, 0);
    for (int i = 0; i < 40; ++i) {
        const D3DXVECTOR3 p = DiscPoint(position, s * 1.3f);
        const D3DXVECTOR3 from = p + D3DXVECTOR3(0, (1.4f + 0.35f * Uniform()) * v, 0);
        const float z = (0.02f + 0.02f * Uniform()) * s * 3;
        auto* ball = SpawnParticle<CPrimitive>("ball_02", 1.6, Desc(from, z, z, 0, 0xC8FFFFFF), 5, 1, &up);
        if (!ball) continue;
        ball->faceCamera = 1;
        ball->positionChannel.Set(AnimLerp3D, EaseLinear, p);
        FadeInOut(*ball, 0.1f, 0.9f);
        ball->age = -0.02 * i;
    }
    for (int i = 0; i < 40; ++i) {
        const D3DXVECTOR3 p = DiscPoint(position, s * 1.3f);
        const float reach = 1.4f + 0.35f * Uniform();
        const float lift = (0.4f * Uniform() - 0.2f + 1 - 0.6f * float(i) / 40) * reach * v;
        const float z = (0.15f + 0.15f * Uniform()) * s;
        const D3DXVECTOR3 at = p + D3DXVECTOR3(0, lift, 0);
        auto* cross = SpawnParticle<CBillboard>("cross_01", 0.3, Desc(at, z, z, area_quarter_turn, 0xFFFFFFFF), 5);
        if (!cross) continue;
        FadeInOut(*cross, 0.4f, 0.6f);
        cross->zEnable = 0;
        cross->age = -0.02 * i;
    }
    HealingColumn(position, 0xC8A050F0, s, v, 0.3);
}

void SpawnEffectId5(const D3DXVECTOR3& position, float s, int kind)
{
    struct pair_t {
        D3DCOLOR disc, streak;
    };
    static constexpr pair_t kinds[] = {{0x64C85050, 0x78C83232}, {0x646464C8, 0x783232C8}, {0x5064FA14, 0x60145014},
                                       {0x64969632, 0x783C3C14}, {0x78643296, 0x9028143C}, {0x64C86432, 0x78502814},
                                       {0x646464C8, 0x783232C8}};
    const pair_t grey{0x46A0A0A0, 0x54808080};
    const pair_t& c = kind >= 1 && kind <= 7 ? kinds[kind - 1] : grey;
    // Switched off afterwards rather than put back: the caller restores its own value.
    EffectCreationGroupFlag = 1;
    new CCombo(position, c.disc, c.streak, true, 5, s);
    EffectCreationGroupFlag = 0;
}

void SpawnHitImpactBlueRings(const D3DXVECTOR3& position, float s, float v)
{
    SpawnImpactFlash(position, 0x8C5A5AE6, s, v, 0xC85A5AE6, 1.0f, true, 0);
    SpawnSparkBalls(position, 0x8C6464C8, 4, 0.15f, 0.8f * s, 0.6, 0);
    SpawnShockRings(position, 0xC85A5AE6, s, 1, 1.0f, 0);
}

void SpawnEffectId14(const D3DXVECTOR3& position, float s, float v)
{
    SpawnHitImpactBlue(position, s, v);
    SpawnShockRings(position, 0xC85A5AE6, s, 2, 1.0f, 0);
}

void SpawnEffectId15(const D3DXVECTOR3& position, float s, float v)
{
    SpawnImpactFlash(position, 0xA0C85032, s, v, 0xDCC85032, 1.2f, true, 0);
    SpawnSparkBalls(position, 0x8CC86432, 8, 0.15f, 1.1f * s, 0.6, 0);
    SpawnShockRings(position, 0xDCC85032, s, 1, 1.0f, 0);
}

void SpawnEffectId16(const D3DXVECTOR3& position, float s, float v)
{
    SpawnHitImpactOrange(position, s, v, 0);
    SpawnShockRings(position, 0xDCC85032, s, 2, 1.0f, 0);
}

void SpawnRedSparkBurst(const D3DXVECTOR3& position, float size)
{
    // A spark's length is the circle's speed factor and its width the size factor, as the
    // other catalogue bursts pass them.
    SpawnHitSparkCircle(position, 0xC8C83232, 1.4f * size, 12, 0.15f, 0.6, 0);
    SpawnShineFlash(position, 0xC86432, 1.5f * size, 0.2, 0xC83232, 0);
    SpawnShineFlash(position, 0xC86432, 2.0f * size, 0.2, 0xC83232, 0);
}

void SpawnHitSparksRedRings(const D3DXVECTOR3& position, float s)
{
    SpawnRedSparkBurst(position, s);
    SpawnShockRings(position, 0xF0C85032, s, 1, 1.0f, 0);
}

} // namespace efEffect
