#include "effect/catalogue/explosion.h"

#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/hits.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/texture.h"
#include "effect/mesh/effect_model.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float explosion_pi = 3.14159265f;

struct cap_t {
    int layer;
    float scroll;
};
// The caps' layers and vertical scroll rates (texture heights per second), inner dark ones first.
constexpr cap_t caps[6] = {{2, -0.4f}, {2, -0.8f}, {5, 1.0f}, {5, 1.2f}, {5, 1.4f}, {5, 1.6f}};

void build_cap(const D3DXVECTOR3& position, float S, D3DCOLOR colour, const cap_t& cap)
{
    auto* m =
        new CEffectModel(1.5, TubeDesc(position, D3DXVECTOR3(0, 0, 0), 0, colour, D3DXVECTOR4(0, 0, 1, 3)), cap.layer);
    // 0.6 π: a dome rather than a ball.
    if (!m->mesh.CreateSphere(16, 16, 0, 1.884956f)) {
        delete m;
        return;
    }
    if (!LoadEffectTexture(&m->texture, "effect06")) WarnOnce("picture", "effect06");
    SetRingAlphas(*m, AlphaOf(colour), 0);
    m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(S, S, S));
    m->channels.uvRect.Set(AnimOffset4D, EaseLinear, D3DXVECTOR4(0.1f, cap.scroll, 0.1f, cap.scroll));
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.0f, 0.6f);
}

} // namespace

CExplosion::CExplosion(const D3DXVECTOR3& position_, float scale_, bool sound_, float flash_alpha, int variant_)
    : position(position_), scale(scale_), sound(sound_ ? 1 : 0), flashAlpha(flash_alpha), variant(variant_)
{
}

CExplosion::colours_t CExplosion::ColoursOf(int variant)
{
    switch (variant) {
    case 1: return {0x64C89664, 0xC8C86432, 0xFAC85032, 0x64643296, 0x7DC83232};
    case 4: return {0x64502814, 0xC8FFD700, 0xFAC86432, 0x64969632, 0x7D3C3C14};
    case 5: return {0x64502814, 0xC8C86496, 0xFAFFE6B4, 0x64643296, 0x7D28143C};
    case 7: return {0x6428143C, 0xC887CDEB, 0xFA5FBEFF, 0x646464C8, 0x7D3232C8};
    default: return {0x64145014, 0xC864FA14, 0xFA32C832, 0x6464F064, 0x7D3C3C14};
    }
}

void CExplosion::Build()
{
    const float S = scale;
    const colours_t c = ColoursOf(variant);
    const D3DCOLOR cap_colours[6] = {0x7D000000, 0x64000000, c.c4, c.c2, c.c3, c.c5};
    for (int k = 0; k < 6; ++k)
        build_cap(position, S, cap_colours[k], caps[k]);

    const D3DXVECTOR3 up(0, 1, 0);
    if (auto* ring =
            SpawnParticle<CPrimitive>("circle_18", 1.5, Desc(position, 0, 0, 0, c.c2), 5, std::uint8_t(0), &up)) {
        ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.6f * S, 1.6f * S));
        FadeInOut(*ring, 0, 0.7f);
    }

    for (int k = 0; k < 3; ++k) {
        const float a = 2 * explosion_pi * Uniform();
        const float h = float(5 - k) / 5 * S;
        auto* m = new CEffectModel(
            1.5, TubeDesc(position, D3DXVECTOR3(0, h, 0), a, WithAlpha(c.c3, 0x78), D3DXVECTOR4(0, 0, 4, 1)), 5);
        if (!BuildTube(*m, 12, 1.3f + float(k) / 15, 1.0f, "effect09")) {
            delete m;
            continue;
        }
        SetRingAlphas(*m, 0, 0x78);
        m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(S, 0.5f * h, S));
        m->channels.angle.Set(AnimLerp1D, EaseLinear, a + float(k - 1) * 0.1f * explosion_pi);
        m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.6f);
    }

    if (flashAlpha > 0) {
        const D3DCOLOR flash = WithAlpha(c.c2, std::uint32_t(flashAlpha * 255));
        SpawnGrowingBillboardSqrt("circle_11", position, 1.05, 1.65f * S, flash, 5);
        SpawnEffectCylinder(position, flash, 3.3f * S, WithAlpha(0x6464C8, std::uint32_t(flashAlpha * 60)), 1.0f, 0.9);
    }
    if (sound) PlaySounds({"ef929b", "ef078b", "ef079"});
}

bool CExplosion::Update(double dt)
{
    if (!built) {
        built = 1;
        Build();
    }
    const colours_t c = ColoursOf(variant);
    const std::uint32_t n = EmissionCount(time, dt, 0.1);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double life = 1.4 + 0.4 * RandomFraction();
        const float w = (0.9f + 0.3f * Uniform()) * 1.5f * scale;
        SpawnWindPuff(position, WithAlpha(c.c3, 0x64), life, 0.2f * w, w, 5);
        SpawnWindPuff(position, c.c1, life, 0.2f * w, 1.2f * w, 2);
    }
    return time < 0.75;
}

void SpawnEffectId264(const D3DXVECTOR3& p, float s)
{
    SpawnGrowingPrimitive("circle_11", p, 0.7, 2 * s, 0xC8C85032, 5);
    const D3DXVECTOR3 up(0, 1, 0);
    for (int i = 0; i < 2; ++i)
        if (auto* glow = SpawnParticle<CPrimitive>("ball_03", 0.66, Desc(p, 0.28f * s, 0.28f * s, 0, 0xFFC86432), 5,
                                                   std::uint8_t(0), &up))
            FadeInOut(*glow, 0.1f, 0.8f);
    new CExplosion(p, s, true, 1.0f, 1);
}

void SpawnEffectId285Part2(const D3DXVECTOR3& position, float w, double lifetime, double age_base)
{
    const float_range_t range{0.8f, 1.2f};
    for (int i = 0; i < 20; ++i) {
        const float size = w * random_float_in_range(range);
        SpawnSmokeRing(position, 0xA0C85032, size, lifetime, false, age_base - 0.4, 5, 5);
    }
}

void SpawnEffectId285Part3(const D3DXVECTOR3& position, float d)
{
    for (int i = 0; i < 20; ++i) {
        float z = (1.4f + 0.7f * Uniform()) * 0.2f;
        if (i >= 10) z /= 2;
        const float reach = (1.2f + 0.6f * Uniform()) * 1.4f * d;
        const D3DXVECTOR3 u = RandomDirection();
        const double delay = 0.07 * RandomFraction();
        auto* b = SpawnParticle<CBillboard>("ball_02", 0.49, Desc(position, z, z, 0, 0xA0C85032), 5);
        if (!b) continue;
        b->zEnable = 0;
        b->positionChannel.Set(AnimLerp3D, EaseSqrt, position - u * reach);
        FadeInOut(*b, 0, 0.9f);
        b->age = -delay;
    }
}

void SpawnEffectId285(const D3DXVECTOR3& p, float s, bool sparks)
{
    SpawnHitGlow(p, s, 0xDCC83232, 0);
    SpawnSparkBalls(p, 0x8CC85032, 8, 0.15f, 1.1f * s, 0.6, 0);
    if (sparks) SpawnHitSparkCircle(p, 0xF0C83232, 1.2f * s, 12, 0.5f, 0.8, 0);
    SpawnGrowingCircle(p, 0.8f * s, 0xC8C85032, 0);
    SpawnEffectId285Part2(p - D3DXVECTOR3(0, 0.15f * s, 0), 0.3f * s, 0.5, 0.3);
    SpawnEffectId285Part3(p, 0.6f * s);
}

namespace {

void explosion_288(const D3DXVECTOR3& p, float S, bool sparks)
{
    SpawnHitGlow(p, S, 0xDCC83232, 0);
    SpawnSparkBalls(p, 0x8CC85032, 8, 0.15f, 1.1f * S, 0.6, 0);
    if (sparks) SpawnHitSparkCircle(p, 0xF0C83232, 1.2f * S, 12, 0.5f, 0.8, 0);
    SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 1.2f * S, 0x64C85032, 5);
    if (CBillboard* late = SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 1.2f * S, 0x64C85032, 5)) late->age = -0.05;
    SpawnEffectId285Part3(p, 0.6f * S);
    // Fast puffs of every group, depth-tested.
    new CExplode(p, 0.8f * S, true, 0x00C85032, -1, true, 0.4, 0.3f * S, 0.3f * S);
    PlaySounds({"sb002", "sb005", "ef061"});
    if (sparks) PlaySounds({"ef060"});
}

} // namespace

void SpawnEffectId288(const D3DXVECTOR3& p, float S)
{
    explosion_288(p, S, false);
}

void SpawnEffectId289(const D3DXVECTOR3& p, float S)
{
    explosion_288(p, S, true);
}

} // namespace efEffect
