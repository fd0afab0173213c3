#include "effect/catalogue/debris.h"

#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/area_heal.h"
#include "effect/catalogue/poison.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"

#include <cmath>

bool AnimQuadBezier3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                      const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const float f = CurveOf(user, age / duration);
    *out = *start + (*p1 - *start) * (2 * f) + (*p2 - *p1 * 2.0f + *start) * (f * f);
    return true;
}

namespace efEffect {
namespace {

constexpr float debris_pi = 3.14159265f;
constexpr float debris_turn = 6.2831855f;

} // namespace

void SpawnEffectId80(const D3DXVECTOR3& p, float s)
{
    const float w = (0.4f + 0.2f * Uniform()) * s;
    const float rotation = 0.4f * Uniform() - 0.2f;
    if (auto* heart = SpawnParticle<CBillboard>("heart_01", 0.4, Desc(p, w, w, rotation, 0xC8C86496), 5)) {
        heart->zEnable = 0;
        heart->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(3 * w, 3 * w));
        FadeInOut(*heart, 0.1f, 0.8f);
    }
    SpawnShineFlash(p, 0xC86496, 1.5f * s, 0.5, 0xC86496, 0);
}

void SpawnEffectId401(const D3DXVECTOR3& p, float s)
{
    struct point_t {
        float x, z;
        double delay;
    };
    static constexpr point_t points[12] = {
        {1, 0, 0},   {-1, 0, 0},    {0, 1, 0},   {0, -1, 0},   {1, -1, 0.1}, {-1, 1, 0.1},
        {1, 1, 0.1}, {-1, -1, 0.1}, {2, 0, 0.2}, {-2, 0, 0.2}, {0, 2, 0.2},  {0, -2, 0.2},
    };
    for (const point_t& pt : points) {
        const D3DXVECTOR3 at = p + D3DXVECTOR3(5 * pt.x, 0, 5 * pt.z);
        SpawnImpactFlash(at, 0xA0C85032, s, 3.9269910f, 0xDCC85032, 1.2f, true, pt.delay);
        SpawnSparkBalls(at, 0x8CC86432, 8, 0.15f, 1.1f * s, 0.6, pt.delay);
        SpawnShockRings(at, 0xDCC85032, s, 1, 1.0f, pt.delay);
    }
    PlaySounds({"ef044", "sb001", "sb022", "ef703"});
}

void SpawnEffectId430(const D3DXVECTOR3& p, float s)
{
    const float angle = debris_turn * Uniform();
    SpawnHitImpactBlueRings(p, 0.5f * s, angle);
    PlaySounds({"ef014"});
}

void SpawnEffectId430Part2(const D3DXVECTOR3& p, float s)
{
    new CRotateHit(p, 0xC86464C8, 0.3, s);
    PlaySounds({"ef810", "ef061"});
}

void SpawnEffectId404(const D3DXVECTOR3& p, float q, float R, float H, double L, double D)
{
    const int_range_t any{0, 2147483647};
    for (int k = 0; k < 30; ++k) {
        const double life = (0.8 + 0.4 * RandomFraction()) * L;
        const float w = (0.8f + 0.4f * Uniform()) * q;
        const float phi = debris_turn * Uniform();
        const int cell = random_between(any) % 4;
        const float theta = debris_turn * Uniform();
        const D3DXVECTOR3 out(std::cos(theta), 0, std::sin(theta));
        const float h = 0.5f * (0.9f + 0.2f * Uniform()) * R;
        const float rise = (1.4f + 0.2f * Uniform()) * H;
        const D3DXVECTOR3 S = p + h * out + D3DXVECTOR3(0, rise, 0);
        const float pull = (0.8f + 0.4f * Uniform()) * R;
        const D3DXVECTOR3 C = p + pull * out;
        const float reach = (1.3f + 0.4f * Uniform()) * R;
        const float land = (0.4f + 0.2f * Uniform()) * H;
        const D3DXVECTOR3 E = p + reach * out + D3DXVECTOR3(0, land, 0);
        const float turn = (2 * Uniform() - 1) * debris_pi / 3;
        const double wait = 0.6 * RandomFraction() - 0.6 - D;
        const float u0 = 0.25f * float(cell);
        auto* piece = SpawnParticle<CBillboard>(
            "kyper0", life, Desc(S, w, w, phi, 0xFFFFFFFF, D3DXVECTOR4(u0, 0.25f, u0 + 0.25f, 0.5f)), 2);
        if (!piece) continue;
        piece->positionChannel.Set(AnimQuadBezier3D, EaseLinear, C, E);
        piece->rotationChannel.Set(AnimLerp1D, EaseLinear, phi + turn);
        FadeInOut(*piece, 0.2f, 0.8f);
        piece->age = wait;
    }
}

void SpawnEffectId405(const D3DXVECTOR3& p, float q, float R, double D)
{
    for (int k = 0; k < 30; ++k) {
        const float w = (0.7f + 0.7f * Uniform()) * q;
        const float h = (0.9f + 0.1f * Uniform()) * R;
        const float theta = debris_turn * Uniform();
        const D3DXVECTOR3 out(std::cos(theta), 0, std::sin(theta));
        const D3DXVECTOR3 S = p + h * out;
        const float rise = (3.2f + 0.8f * Uniform()) * R;
        const D3DXVECTOR3 E = p + 1.25f * h * out + D3DXVECTOR3(0, rise, 0);
        D3DXVECTOR3 axis = E - S;
        // Nothing to rise along with a spread of 0: the streak stands upright.
        if (D3DXVec3Length(&axis) > 0)
            D3DXVec3Normalize(&axis, &axis);
        else
            axis = D3DXVECTOR3(0, 1, 0);
        const double wait = 0.6 * RandomFraction() - 0.6 - D;
        auto* streak = SpawnParticle<CPrimitive>("ball_03", 0.5, Desc(S, 0.3f * w, 4 * w, 0, 0x7864FA14), 5,
                                                 std::uint8_t(1), &axis);
        if (!streak) continue;
        streak->faceCamera = 1;
        streak->positionChannel.Set(AnimLerp3D, EaseLinear, E);
        FadeInOut(*streak, 0.2f, 0.8f);
        streak->age = wait;
    }
}

void SpawnEffectId466(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 3; ++i) {
        const float step = 0.1f * float(i);
        SpawnEffectId404(p + D3DXVECTOR3(0, 0.4f * k * float(i), 0), 0.6f, 1.3f * (k + step), k + step, 0.6, 0.3 * i);
    }
    const float G = 1.1f * k + 3.3f;
    const D3DXVECTOR3 up(0, 1, 0);
    for (int j = 0; j < 20; ++j) {
        const float height = G * float(j) / 20;
        const float w = (0.6f + 0.3f * Uniform()) * k;
        for (int m = 0; m < 2; ++m) {
            const float rotation = debris_turn * Uniform();
            const float rate = 0.5f + 0.5f * Uniform();
            const float spin = (IntegerDraw() & 1u) ? -rate : rate;
            auto* disc = SpawnParticle<CPrimitive>("wind_00", 0.5,
                                                   Desc(p + D3DXVECTOR3(0, height, 0), w, w, rotation, 0x3CFFFFFF), 5,
                                                   std::uint8_t(1), &up);
            if (!disc) continue;
            disc->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(4 * w, 4 * w));
            disc->rotationChannel.Set(AnimOffset1D, EaseLinear, spin);
            FadeInOut(*disc, 0.2f, 0.6f);
            disc->age = -(double(j) / 20 + 0.3 * m);
        }
    }
    SpawnEffectId35(p, k, G, 0.2);
    PlaySounds({"ef073", "ef810", "ef098", "ef703"}, 0.2);
}

} // namespace efEffect
