#include "effect/catalogue/ring_bursts.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/arrow.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float ring_pi = 3.14159265f;

CPrimitive* flat_ring(const char* texture, const D3DXVECTOR3& at, double life, float k, D3DCOLOR colour)
{
    const D3DXVECTOR3 up(0, 1, 0);
    return SpawnParticle<CPrimitive>(texture, life, Desc(at, k, k, 0, colour), 5, std::uint8_t(0), &up);
}

struct ring_pair_t {
    D3DCOLOR first, second;
    D3DXVECTOR2 (*target)(float k);
    EaseCurve curve;
    float fadeOut;
};

void ring_pairs(const D3DXVECTOR3& p, float k, const ring_pair_t& look)
{
    for (int i = 0; i < 3; ++i) {
        const D3DXVECTOR3 at(p.x, p.y + float(i) * k / 4, p.z);
        const struct {
            const char* texture;
            D3DCOLOR colour;
        } rings[2] = {{"circle_17", look.first}, {"circle_11", look.second}};
        for (const auto& r : rings)
            if (CPrimitive* ring = flat_ring(r.texture, at, 1.4, k, r.colour)) {
                ring->sizeChannel.Set(AnimLerp2D, look.curve, look.target(k));
                FadeInOut(*ring, 0.2f, look.fadeOut);
            }
    }
}

} // namespace

bool AnimSpiral3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                  const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    const float F = CurveOf(user, age / duration);
    const float rho = F * p1->x;
    const float a = F * p1->z + p1->y;
    *out = *start + D3DXVECTOR3(rho * std::sin(a), 0, rho * std::cos(a));
    return true;
}

float EaseFall20To60(double u)
{
    if (u < 0.2) return 1;
    if (u < 0.6) return float(1 - (u - 0.2) / 0.4);
    return 0;
}

float EaseRampFrom65(double u)
{
    return u < 0.65 ? 0.0f : float((u - 0.65) / 0.35);
}

float EaseRampFrom30(double u)
{
    return u < 0.3 ? 0.0f : float((u - 0.3) / 0.7);
}

float EaseBumpThenRise(double u)
{
    const double pi = ring_pi;
    if (u < 0.2) return 0;
    if (u < 0.6) return float(std::sin(pi * (u - 0.2) / 0.4));
    if (u < 0.8) return float(std::sin(pi / 2 * (u - 0.6) / 0.2));
    return 1;
}

void SpawnEffectId388(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 3; ++i) {
        const D3DXVECTOR3 base(p.x, p.y + float(i) * k / 4, p.z);
        CPrimitive* ring = flat_ring("circle_17", base, 2.0, k, 0xFF643296);
        if (!ring) continue;
        ring->positionChannel.Set(AnimSpiral3D, EaseFall20To60,
                                  D3DXVECTOR3(2 * k, float(i) * 2 * ring_pi / 3, 2 * ring_pi));
        ring->sizeChannel.Set(AnimLerp2D, EaseRampFrom65, D3DXVECTOR2(0, 0));
        FadeInOut(*ring, 0.2f, 1.0f);
    }
    PlaySounds({"ef075"});
    PlaySounds({"ef075b"}, 0.15);
    PlaySounds({"ef075b"}, 0.3);
    PlaySounds({"ef098", "ef103"}, 1.3);
}

void SpawnEffectId638(const D3DXVECTOR3& p, float k)
{
    ring_pairs(p, k, {0xFFC86432, 0xFFC83232, [](float) { return D3DXVECTOR2(0, 0); }, EaseRampFrom30, 1.0f});
    PlaySounds({"ef098"});
    PlaySounds({"ef103"}, 0.42);
}

void SpawnEffectId648(const D3DXVECTOR3& p, float k)
{
    ring_pairs(p, k,
               {0xFFC86496, 0xFF50283C, [](float s) { return D3DXVECTOR2(s / 2, s / 2); }, EaseBumpThenRise, 0.9f});
    PlaySounds({"ef098"});
    PlaySounds({"se027"}, 0.28);
    PlaySounds({"se027"}, 0.84);
}

void SpawnEffectId588(const D3DXVECTOR3& p, float k)
{
    if (auto* flash = SpawnParticle<CBillboard>("circle_11", 0.7, Desc(p, 0, 0, 0, 0x64FFFFFF), 5)) {
        flash->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(k, k));
        FadeInOut(*flash, 0, 0.8f);
        flash->zEnable = 0;
    }
    SpawnCrossGlint(p, 0xF0FFFFFF, 1.25, 1.2f * k, ring_pi / 4, 0);

    // Up onto the direction from the look-at point toward the eye.
    const EffectCamera& camera = GetEffectCamera();
    D3DXVECTOR3 toward_eye = -camera.forward;
    if (D3DXVec3Length(&toward_eye) > 1e-6f)
        D3DXVec3Normalize(&toward_eye, &toward_eye);
    else
        toward_eye = D3DXVECTOR3(0, 1, 0);
    const D3DXMATRIX M = AlignUpTo(toward_eye);

    for (int n = 0; n < 32; ++n) {
        const double D = 0.7 + 0.4 * RandomFraction();
        const float z = (0.04f + 0.04f * Uniform()) * k;
        const float rho = (0.8f + 0.6f * Uniform()) * k;
        const D3DXVECTOR3 d = RandomDirection();
        const float alpha = 0.7f + 0.2f * Uniform();
        auto* spark = SpawnParticle<CBBAfter>("cross_00", D, Desc(p, z, z, 0, 0x00FFFFFF), 5);
        if (!spark) continue;
        spark->afterImageDuration = D / 3;
        const D3DXVECTOR3 local(d.x * rho, std::abs(d.y) * rho, d.z * rho);
        D3DXVECTOR3 offset;
        D3DXVec3TransformNormal(&offset, &local, &M);
        spark->positionChannel.Set(AnimLerp3D, EaseSqrt, p + offset);
        spark->alphaChannel.Set(AnimLerp1D, EaseFlicker, alpha);
    }
    PlaySounds({"ef906"});
    PlaySounds({"se070"}, 0.08);
}

} // namespace efEffect
