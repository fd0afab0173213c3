#include "effect/catalogue/fatal_hit.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <cstdlib>

namespace efEffect {
namespace {
namespace fatal_hit {

void delay_element(CBillboard* b, double delay)
{
    if (b) b->age = -delay;
}

// The grid bursts: points with |i| + |j| <= reach (a square when `square`), 5 × s / 10 apart.
void burst_grid(const D3DXVECTOR3& c, int reach, bool square, float s, double e)
{
    const float step = s / 10;
    for (int i = -reach; i <= reach; ++i)
        for (int j = -reach; j <= reach; ++j) {
            if (!square && std::abs(i) + std::abs(j) > reach) continue;
            const D3DXVECTOR3 q = c + D3DXVECTOR3(5 * float(j) * step, 0, 5 * float(i) * step);
            SpawnMagicBurst(q, false, 4 * step, 8 * step, 0.3, -(0.02 * i + e));
        }
}

} // namespace fatal_hit
} // namespace

CFatalHit::CFatalHit(const D3DXVECTOR3& position_, float length_, D3DCOLOR colour_, float angle_, float width_)
    : position(position_), length(length_), colour(colour_), angle(angle_), width(width_)
{
}

CFatalHit* CFatalHit::Create(const D3DXVECTOR3& c, D3DCOLOR colour, float size, D3DCOLOR sparks)
{
    const float b = 0.8f * size;
    const std::uint32_t a0 = AlphaOf(colour);
    for (int i = 0; i < 2; ++i) {
        fatal_hit::delay_element(SpawnGrowingBillboardSqrt("ball_03", c, 0.4, 2 * b, 0x78F0F0F0, 6), 0.05 * i);
        fatal_hit::delay_element(SpawnGrowingBillboardSqrt("circle_11", c, 0.4, 2 * b, WithAlpha(colour, a0 / 2), 5),
                                 0.05 * i);
    }
    for (int j = 0; j < 2; ++j) {
        auto* flash = SpawnParticle<CBillboard>("hit1", 0.2, Desc(c, 0, 0, 0, WithAlpha(colour, 4 * (a0 / 5))), 5);
        if (!flash) continue;
        flash->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(2 * b, 2 * b));
        FadeInOut(*flash, 0, 0.7f);
        flash->zEnable = 0;
        flash->age = -0.05 * j;
    }
    SpawnHitSparkCircle(c, sparks, 1.5f * b, 12, 0.1f, 1.0, 0);
    auto* hit = new CFatalHit(c, 7.5f * b, WithAlpha(colour, 3 * (a0 / 5)), -0.1f, 1.0f);
    PlayEffectSound("sb021", 100, 0);
    PlayEffectSound("sb023", 100, 0);
    return hit;
}

bool CFatalHit::Update(double dt)
{
    for (std::uint32_t n = EmissionCount(time, dt, 0.04); n > 0; --n) {
        for (int j = 0; j < 2; ++j) {
            const float turn = angle + effect_half_turn / 4 + float(j) * effect_half_turn / 2;
            auto* streak =
                SpawnParticle<CBillboard>("ball_03", 0.2, Desc(position, 0, length / 20 * width, turn, colour), 5);
            if (!streak) continue;
            // The streak stretches out while it thins.
            streak->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(length, 0));
            FadeInOut(*streak, 0.1f, 0.7f);
            streak->zEnable = 0;
        }
        if (++emitted >= 3) return false;
    }
    return true;
}

bool SpawnMagicBurst(const D3DXVECTOR3& c, bool depth_test, float a, float b, double life, double age)
{
    const std::uint8_t z = depth_test ? 1 : 0;
    BillboardDesc column = Desc(c, 2 * a, 0, 0, 0x64C86432);
    column.anchorY = 1;
    if (auto* e = SpawnParticle<CBillboard>("ball_05", life, column, 5)) {
        // A column that shoots up as it narrows.
        e->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(0, b));
        FadeInOut(*e, 0, 0.7f);
        e->zEnable = z;
        e->age = age;
    }
    if (auto* ring = SpawnGrowingPrimitive("circle_02", c, 1.2 * life, 1.7f * a, 0xFFC89664, 5)) {
        ring->zEnable = z;
        ring->age = age;
    }
    for (int n = 0; n < 8; ++n) {
        const float w = (0.1f + 0.4f * Uniform()) * a;
        const std::uint32_t alpha = 140 + IntegerDraw() % 115;
        const double spark_life = 0.8 + 0.4 * RandomFraction();
        D3DXVECTOR3 v;
        RandomUnitVector(&v);
        const float k = 5 - 4 * Uniform();
        const float q = (1 + Uniform()) * b / 18;
        const float rise = (20 + 20 * Uniform()) * b / 18;
        auto* spark = SpawnParticle<CBillboard>("ball_02", spark_life, Desc(c, w, w, 0, WithAlpha(0xC86432, alpha)), 5);
        if (!spark) continue;
        spark->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(k * q * v.x, rise + k * v.y, k * q * v.z),
                                   D3DXVECTOR3(0, -10, 0));
        FadeInOut(*spark, 0, 0.7f);
        spark->zEnable = z;
        spark->age = age;
    }
    if (auto* ring = SpawnGrowingPrimitive("circle_04", c, 1.1 * life, 1.2f * a, 0x64C89664, 5)) {
        ring->zEnable = z;
        ring->age = age;
    }
    return true;
}

void SpawnEffectId456(const D3DXVECTOR3& c, int n, float s, double e)
{
    fatal_hit::burst_grid(c, n - 1, false, s, e);
}

void SpawnEffectId708(const D3DXVECTOR3& c, float s, double e)
{
    fatal_hit::burst_grid(c, 1, true, s, e);
}

void SpawnEffectId55(const D3DXVECTOR3& c, float s)
{
    SpawnEffectId456(c, 3, s, 0);
    new CRotateHit(c, 0xC8C85032, 0.3, 1.2f * s);
    for (const char* name : {"ef060", "ef061", "ef073", "ef810"})
        PlayEffectSound(name, 100, 0);
}

} // namespace efEffect
