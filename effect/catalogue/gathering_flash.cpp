#include "effect/catalogue/gathering_flash.h"

#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/streaks.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"

#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr float gathering_turn = 2 * std::numbers::pi_v<float>;

float ScaleOr7(float scale)
{
    return scale == 0 ? 7.0f : scale;
}

} // namespace

void SpawnEffectId456Part2(const D3DXVECTOR3& p, bool dense, float s, bool vertical)
{
    const int m = dense ? 2 : 1;
    SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 5.2f * s, 0x50FFFFFF, 5);
    DelayElement(SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 5.2f * s, 0x50FFFFFF, 5), 0.08);
    new CConcentrate(p, 0x78C85032, 5, 0.15, 0.005, 7 * s, 0.2f);
    SpawnShineBurst(p, 0xC8C86432, s, 0);
    for (int j = 0; j < 3; ++j)
        for (int n = 0; n < m; ++n)
            DelayElement(SpawnGrowingBillboardSqrt("circle_30", p, 0.3, 1.6f * s, dense ? 0x4BC86496 : 0x64C86496, 5),
                         0.05 * j);
    for (int i = 0; i < 32 * m; ++i) {
        const D3DXVECTOR3 d = RandomDirection();
        const float reach = 0.8f * s * std::sqrt(Uniform());
        const float q = 0.15f + 1.05f * Uniform();
        auto* b =
            SpawnParticle<CBillboard>("ball_02", 0.4, Desc(p + 0.5f * reach * d, 0.5f * q, 0.5f * q, 0, 0xC8C85032), 5);
        const double age = RandomBetween(0, -0.2);
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseLinear, p + 0.9f * reach * d);
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(q, q));
        FadeInOut(*b, 0.1f, 0.7f);
        b->age = age;
        b->zEnable = 0;
    }
    const float f = (dense ? 10.0f : 7.5f) * s;
    const D3DXVECTOR2 from = vertical ? D3DXVECTOR2(f / 20, 0) : D3DXVECTOR2(0, f / 20);
    const D3DXVECTOR2 to = vertical ? D3DXVECTOR2(0, f) : D3DXVECTOR2(f, 0);
    for (int j = 0; j < 3; ++j)
        for (int n = 0; n < m; ++n) {
            auto* b = SpawnParticle<CBillboard>("ball_03", 0.2,
                                                Desc(p, from.x, from.y, -0.1f, dense ? 0x5AC85032 : 0x78C85032), 5);
            if (!b) continue;
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, to);
            FadeInOut(*b, 0.1f, 0.7f);
            b->age = -0.04 * (j + 1);
            b->zEnable = 0;
        }
    for (const char* name : {"ef909", "ef933", "ef044", "ef703", "sb022"})
        PlayEffectSound(name, 100, 0);
}

void SpawnEffectId87(const D3DXVECTOR3& p, float scale)
{
    SpawnEffectId456Part2(p, false, ScaleOr7(scale), false);
}

void SpawnEffectId387(const D3DXVECTOR3& p, float scale, bool vertical)
{
    const float s = ScaleOr7(scale);
    SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 3.8f * s, 0x50FF6446, 5);
    DelayElement(SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 3.8f * s, 0x50FF6446, 5), 0.08);
    new CConcentrate(p, 0x78FFFFFF, 5, 0.15, 0.005, 9 * s, 0.2f);
    SpawnHitSparks(p, 0xF0502814, 16, 0.7f, 1.5f * s, 0.8, 0);
    SpawnHitSparks(p, 0xF0502814, 16, 0.7f, 2.1f * s, 0.8, 0);
    SpawnEffectId456Part2(p, true, s, vertical);
}

void SpawnEffectId491Wave(const D3DXVECTOR3& p, float s, double delay)
{
    for (int i = 0; i < 2; ++i) {
        DelayElement(SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 3.8f * s, 0x5087CDEB, 5), 0.08 * i + delay);
        DelayElement(SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 5.2f * s, 0x50FFFFFF, 5), 0.08 * i + delay);
    }
    (new CConcentrate(p, 0x783232C8, 5, 0.15, 0.005, 7 * s, 0.2f))->time = -delay;
    (new CConcentrate(p, 0x78FFFFFF, 5, 0.15, 0.005, 9 * s, 0.2f))->time = -delay;
    for (int i = 0; i < 16; ++i) {
        const float sigma = (1.5f + 0.6f * Uniform()) * s;
        const float theta = gathering_turn * Uniform();
        const float q = (0.8f + 0.4f * Uniform()) * sigma;
        const D3DXVECTOR3 axis(std::sin(theta), std::cos(theta), 0);
        auto* streak = SpawnParticle<CPrimitive>("hit2", 0.28, Desc(p, 0.147f * q, 0, theta, 0xF03232C8), 5, 1, &axis);
        const float travel = (1.2f + 0.6f * Uniform()) * sigma;
        const double lag = 0.04 * RandomFraction();
        if (!streak) continue;
        streak->faceCamera = 1;
        streak->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0.049f * q, q));
        streak->positionChannel.Set(AnimLerp3D, EaseLinear, p - travel * axis);
        FadeInOut(*streak, 0, 0.7f);
        streak->age = -(lag + delay);
        streak->zEnable = 0;
    }
}

void SpawnEffectId491(const D3DXVECTOR3& p, bool loud, float s)
{
    for (int i = 0; i < 8; ++i)
        SpawnEffectId491Wave(p, s, 0.1 * i);
    PlayEffectSound("ef026", 95, 0);
    if (loud) PlayEffectSound("ef300", 100, 0);
}

} // namespace efEffect
