#include "effect/catalogue/flying_bursts.h"

#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/dark_magic.h"
#include "effect/catalogue/knife.h"
#include "effect/catalogue/petals.h"
#include "effect/catalogue/rotate_blow.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/strike_burst.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"
#include "graphics/texture/texture.h"

#include <array>
#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr float flying_turn = 2 * std::numbers::pi_v<float>;

// The rotation that lays the local up axis onto the direction toward the eye.
D3DXMATRIX FacingTheEye()
{
    D3DXVECTOR3 v = GetEffectCamera().forward;
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    if (D3DXVec3Length(&v) == 0) return m;
    D3DXVec3Normalize(&v, &v);
    D3DXQUATERNION q;
    RotationBetween(&q, D3DXVECTOR3(0, 1, 0), -v);
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

} // namespace

CSmokeBall* CSmokeBall::Create(const D3DXVECTOR3& c)
{
    auto* ball = new CSmokeBall(c);
    PlayEffectSound("ef072", 100, 0);
    const D3DXMATRIX m = FacingTheEye();
    // The ball holds the picture for its life: each puff takes a reference of it, not a lookup.
    D3DTexture* picture = ball->resources.textures.empty() ? nullptr : ball->resources.textures.front();
    for (int i = 0; i < 200; ++i) {
        const float u = float(i) / 200;
        const float reach = 30 * std::sqrt(u);
        const float g = 1 + u;
        for (int n = 0; n < 3; ++n) {
            const float theta = flying_turn * Uniform();
            const float rho = Uniform() * reach;
            D3DXVECTOR3 offset(rho * std::cos(theta), 10, rho * std::sin(theta));
            D3DXVec3TransformNormal(&offset, &offset, &m);
            const std::uint32_t alpha = 140 + IntegerDraw() % 60;
            const D3DCOLOR colour = WithAlpha(i % 2 == 0 ? ball->secondColour : ball->firstColour, alpha);
            const double life = (0.8 + 0.4 * RandomFraction()) / 0.7;
            const float q = (0.4f + 0.2f * Uniform()) * 5 * g;
            const float spin = flying_turn * Uniform();
            CBillboard* b = AddBillboard(new CBillboard(life, Desc(c + offset, q, q, spin, colour), 2));
            const float drift = flying_turn * Uniform();
            const float speed = 0.75f + 0.5f * Uniform();
            const float lift = 15 * Uniform();
            const float twist = std::numbers::pi_v<float> * Uniform() / 2;
            if (!b) continue;
            if (picture) {
                picture->AddRef();
                b->texture = picture;
            }
            b->positionChannel.Set(AnimBallistic3D, EaseLinear,
                                   D3DXVECTOR3(5 * speed * std::cos(drift), 0, 5 * speed * std::sin(drift)),
                                   D3DXVECTOR3(0, lift, 0));
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * q, 2.4f * q));
            b->rotationChannel.Set(AnimLerp1D, EaseLinear, spin + twist - std::numbers::pi_v<float> / 4);
            FadeInOut(*b, 0.2f, 0.7f);
            b->zEnable = 0;
            b->age = -(0.5 + 0.005 * i);
        }
    }
    return ball;
}

CReppa::CReppa(const D3DXVECTOR3& position_, float scale_, double delay)
    : CCatalogueEffect(effect_layer_none, -delay), position(position_), scale(scale_)
{
}

bool CReppa::Update(double)
{
    const D3DXVECTOR3& c = position;
    const float s = scale;
    for (int i = 0; i < 3; ++i)
        DelayElement(SpawnGrowingBillboardSqrt("circle_11", c, 0.4, 2.2f * s, 0x50644BC8, 5), 0.05 * i);
    for (int i = 0; i < 2; ++i)
        DelayElement(SpawnGrowingBillboardSqrt("circle_04", c, 0.4, 2.6f * s, 0x50FFFFFF, 5), 0.08 * i);
    PlaySounds({"ef933", "ef044", "ef703", "sb020"});
    SpawnShineBurst(c, 0xC8C86432, s, 0);
    for (int i = 0; i < 3; ++i)
        DelayElement(SpawnGrowingBillboardSqrt("circle_30", c, 0.3, 1.6f * s, 0x64C86496, 5), 0.05 * i);
    SpawnHitStreaks(c, 0x646464C8, 1.4f * s, 24, 1.0f, 1.2, 0);
    SpawnBurstSparks(c, s, 0xC86464C8);
    return false;
}

void SpawnEffectId64(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, D3DCOLOR colour, double flight_time,
                     double delay)
{
    const D3DXVECTOR3 up(0, 1, 0);
    auto* swirl = SpawnParticle<CPrimitive>("wind_00", flight_time,
                                            Desc(start, size, size, std::numbers::pi_v<float>, colour), 5, 0, &up);
    if (!swirl) return;
    swirl->rotationChannel.Set(AnimLerp1D, EaseLinear, -5 * std::numbers::pi_v<float>);
    swirl->positionChannel.Set(AnimLerp3D, EaseLinear, end);
    swirl->anchorChannel.Set(AnimPolarAnchor, EaseLinear, D3DXVECTOR2(0.5f, 0.5f));
    FadeInOut(*swirl, 0.1f, 0.9f);
    swirl->zEnable = 0;
    swirl->age = -delay;
}

void SpawnEffectId63(const D3DXVECTOR3& start, const D3DXVECTOR3& q, float s, bool blue, bool strike, double d)
{
    D3DCOLOR tail = blue ? 0xC86464C8 : 0xC8C86496;
    if (strike) {
        SpawnSparkStrike(q, true, s, NoStreakAngle(), NoStreakAngle(), 3.0f, 2 * s, true, 4, d);
        tail = 0xC8969632;
    } else {
        const D3DCOLOR glow = blue ? 0xC85A5AE6 : 0xC8C86496;
        const D3DCOLOR line = blue ? 0x8C5A5AE6 : 0x8CC86496;
        const D3DCOLOR streak = blue ? 0xF03232C8 : 0xF0643296;
        SpawnImpactFlash(q, line, s, flying_turn * Uniform(), glow, 1.0f, true, d);
        SpawnSparkBalls(q, 0x8C6464C8, 8, 0.15f, 1.1f * s, 0.6, d);
        SpawnHitStreaks(q, streak, 1.2f * s, 12, 0.5f, 0.8, d);
        SpawnShineFlash(q, 0xC86432, 1.5f * s, 0.2, 0xC83232, d);
        SpawnShineFlash(q, 0xC86432, 2 * s, 0.2, 0xC83232, d);
        const D3DCOLOR halved = WithAlpha(glow, 0x64);
        for (int j = 0; j < 2; ++j)
            DelayElement(SpawnGrowingBillboardSqrt("circle_11", q, 0.3, 1.5f * s, halved, 5), 0.05 * j + d);
        for (int j = 0; j < 2; ++j)
            DelayElement(SpawnGrowingBillboardSqrt("circle_30", q, 0.3, 2.8f * s, halved, 5), 0.05 * j + d);
        PlaySounds({"ef061", "ef044", "sb020"}, d);
    }
    SpawnEffectId64(start, q, 3.0f, tail, d, 0);
    PlayEffectSound("ef907", 100, 0);
}

void SpawnEffectId612(const D3DXVECTOR3& start, const D3DXVECTOR3& target, float size, bool strike, double delay)
{
    SpawnEffectId63(start, target, size == 0 ? 5.0f : size, true, strike, delay);
}

void SpawnEffectId709(const D3DXVECTOR3& c)
{
    SpawnKnifeSlash(c, 24, 8.0f, true, 0xC8C83232, 0.03);
}

void SpawnEffectId587(const D3DXVECTOR3& c)
{
    constexpr std::array<D3DCOLOR, 4> streaks = {0xF0C86496, 0xF0643296, 0xF0C83232, 0xF0FFFFFF};
    for (int i = 0; i < 24; ++i) {
        const double d = 0.03 * i;
        const std::size_t k = std::size_t(i % 4);
        const D3DCOLOR sparks = WithAlpha(streaks[k], 0x96);
        const float theta = flying_turn * Uniform();
        const D3DXVECTOR3 p = c + D3DXVECTOR3(11.2f * std::cos(theta), 5.6f, 11.2f * std::sin(theta));
        for (int j = 0; j < 2; ++j)
            SpawnSlashFlash(p, streaks[k], 16, 0.05 * j + d);
        SpawnHitSparkCircle(p, 0xC8C86432, 8.0f, 12, 0.1f, 1.0, d);
        SpawnHitSparks(p, sparks, 16, 0.7f, 6.4f, 0.8, d);
        auto* slash = new CKnifeSkill(p, sparks, flying_turn * Uniform(), 0.7f, 60.0f);
        slash->time = -d;
        new CSakura("sakura", p + D3DXVECTOR3(0, 1.6f, 0), streaks[k], 16.0f, 20, p.y - 8.0f, 5, false, 2.0, d, 0.4f);
        PlayEffectSound("ef908", 100, d);
    }
}

void SpawnEffectId586(const D3DXVECTOR3& c)
{
    for (int i = 0; i < 2; ++i)
        if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_11", c, 0.4, 22.5f, 0x64C86496)) ring->age = -0.08 * i;
    SpawnGrowingPrimitiveSqrt("circle_04", c, 0.4, 45.0f, 0x64FFFFFF);
    new CRotateBlow(c, false, 0.9, 2.0f, 6.0f);
    for (int i = 0; i < 8; ++i) {
        const float h = 0.9f * float(i);
        new CSakura("sakura", c + D3DXVECTOR3(0, h, 0), 0xF0C86496, 14.4f, 40, c.y + h - 6.0f, 5, false, 1.5, 0.07 * i,
                    0.3996f);
    }
    PlaySounds({"ef909", "ef933", "ef044", "ef703", "ef061", "ef810"});
    PlayEffectSound("ef810", 100, 0.3);
}

} // namespace efEffect
