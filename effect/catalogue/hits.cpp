#include "effect/catalogue/hits.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"
#include "graphics/model/rotation.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float hit_turn = 6.2831855f;
constexpr float hit_half_turn = 3.1415927f;

struct impact_t {
    D3DCOLOR flash, glow;
    float streak_factor;
    bool streaks;
    D3DCOLOR ball_colour;
    float ball_size, spread;
    int balls;
    // 0: no hit sparks.
    D3DCOLOR spark_colour;
};

constexpr impact_t impact_166{0xA0C85032, 0xDCC85032, 1.2f, true, 0x8CC86432, 0.15f, 1.1f, 8, 0};
constexpr impact_t impact_orange{0xA0C85032, 0xDCC85032, 1.2f, true, 0x8CC86432, 0.15f, 1.1f, 8, 0xF0C85032};
constexpr impact_t impact_169{0x78DC4669, 0xC8DC4669, 2.0f, false, 0x8CC86496, 0.3f, 1.1f, 6, 0xF0C83232};
constexpr impact_t impact_170{0x8C5A5AE6, 0xC85A5AE6, 1.0f, true, 0x8C6464C8, 0.15f, 0.8f, 4, 0};
constexpr impact_t impact_blue{0x8C5A5AE6, 0xC85A5AE6, 1.0f, true, 0x8C6464C8, 0.15f, 1.1f, 8, 0xF03232C8};

void impact(const impact_t& k, const D3DXVECTOR3& p, float s, float rotation, double delay)
{
    SpawnImpactFlash(p, k.flash, s, rotation, k.glow, k.streak_factor, k.streaks, delay);
    SpawnSparkBalls(p, k.ball_colour, k.balls, k.ball_size, k.spread * s, 0.6, delay);
    if (k.spark_colour) SpawnHitSparks(p, k.spark_colour, 0.5f, 1.2f * s, 0.8, delay);
}

// One blood sprite: a 4 × 4 sheet stepping through four cells from `first`, holding the last.
void blood_sprite(const D3DXVECTOR3& p, float size, float anchor, float rotation, int first, double delay)
{
    BillboardDesc d = Desc(p, size, size, rotation, 0xFFFFFFFF);
    d.anchorY = anchor;
    auto* b = SpawnParticle<CBBSprite>("blood_00", 0.5, d, 2);
    if (!b) return;
    b->age = -delay;
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2 * size, 2 * size));
    if (anchor != 0) b->anchorChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 1.1f));
    FadeInOut(*b, 0.1f, 0.8f);
    b->zEnable = 0;
    HoldingSheet(*b, 4, 4, first, 0.5);
}

void blood_splashes(const D3DXVECTOR3& p, float s, int (*first_cell)(int))
{
    for (int i = 0; i < 12; ++i) {
        const float z = (0.3f + 0.3f * Uniform()) * s;
        const float theta = hit_turn * Uniform();
        blood_sprite(p, z, 0.9f, theta, first_cell(i), 0.005 * i);
    }
}

// A particle of the slash hit: lifetime 0.2 s on layer 5, depth test off.
CBillboard* slash_part(const char* texture, const BillboardDesc& d, double delay, float in)
{
    CBillboard* b = SpawnParticle<CBillboard>(texture, 0.2, d, 5);
    if (!b) return nullptr;
    b->age = -delay;
    FadeInOut(*b, in, 0.7f);
    b->zEnable = 0;
    return b;
}

} // namespace

void SpawnEffectId166(const D3DXVECTOR3& position, float scale, float rotation)
{
    impact(impact_166, position, scale, rotation, 0);
}

void SpawnHitImpactOrange(const D3DXVECTOR3& position, float scale, float rotation, double delay)
{
    impact(impact_orange, position, scale, rotation, delay);
}

void SpawnEffectId169(const D3DXVECTOR3& position, float scale, float rotation)
{
    impact(impact_169, position, scale, rotation, 0);
}

void SpawnEffectId170(const D3DXVECTOR3& position, float scale, float rotation)
{
    impact(impact_170, position, scale, rotation, 0);
}

void SpawnHitImpactBlue(const D3DXVECTOR3& position, float scale, float rotation)
{
    impact(impact_blue, position, scale, rotation, 0);
}

void SpawnEffectId173(const D3DXVECTOR3& position, float scale)
{
    blood_splashes(position, scale, [](int i) { return i % 4 == 0 ? 4 : 12; });
}

void SpawnEffectId174(const D3DXVECTOR3& position, float scale)
{
    blood_splashes(position, scale, [](int i) { return i % 2 == 0 ? 4 : 12; });
    blood_sprite(position, 0.9f * scale, 0, 0, 0, 0);
}

void SpawnSlashStreak(const D3DXVECTOR3& position, float length, float width_factor, double lifetime, float rotation)
{
    const float c = 1.5f * length;
    const float d = 0.2f * c * width_factor;
    for (int i = 0; i < 2; ++i) {
        BillboardDesc desc = Desc(position, d / 3, c, rotation, 0xC8C85032);
        desc.anchorY = -2 - 0.1f * float(i);
        CBillboard* b = SpawnParticle<CBillboard>("hit2", lifetime, desc, 5);
        if (!b) continue;
        b->age = -0.02 * i;
        b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(d, 0.1f * c));
        FadeInOut(*b, 0.1f, 0.9f);
        b->zEnable = 0;
    }
}

D3DXMATRIX SlashFacing(const D3DXVECTOR3& view_direction)
{
    D3DXMATRIX r;
    D3DXMatrixIdentity(&r);
    D3DXVECTOR3 c(view_direction.x, view_direction.y, 0);
    // Below this length the camera looks along z and its view gives no direction to turn to.
    if (D3DXVec3Length(&c) < 1e-6f) return r;
    D3DXVec3Normalize(&c, &c);
    const D3DXVECTOR3 z(0, 0, 1);
    D3DXVECTOR3 axis;
    float angle = 0;
    RotationBetweenVectors(&axis, &angle, &z, &c);
    D3DXMatrixRotationAxis(&r, &axis, angle);
    return r;
}

void SpawnEffectId600(const D3DXVECTOR3& p, float s, float a)
{
    const D3DXMATRIX r = SlashFacing(GetEffectCamera().forward);
    const D3DXVECTOR3 local(std::sin(a - 0.4f * hit_half_turn), std::cos(a - 0.4f * hit_half_turn), 0);
    D3DXVECTOR3 d;
    D3DXVec3TransformNormal(&d, &local, &r);
    const D3DXVECTOR3 o = d * (0.6f * s);
    for (float angle : {a, a + hit_half_turn})
        for (const D3DXVECTOR3& at : {p - o, p, p + o})
            SpawnSlashStreak(at, s, 1.2f, 0.2, angle);
    SpawnSparkBalls(p, 0x8CC86432, 8, 0.15f, 1.1f * s, 0.6, 0.2);
    SpawnShockRings(p, 0xDCC85032, s, 1, 1.1f, 0.2);
    SpawnShineFlash(p - o, 0x00C86432, 1.65f * s, 0.2, 0x00C83232, 0.2);
    SpawnShineFlash(p - o, 0x00C86432, 2.2f * s, 0.2, 0x00C83232, 0.2);
    SpawnShineFlash(p + o, 0x00C86432, 1.65f * s, 0.2, 0x00C83232, 0.2);
    SpawnShineFlash(p + o, 0x00C86432, 2.2f * s, 0.2, 0x00C83232, 0.2);
}

void SpawnEffectId154(const halvex::core::EffectRequest& request, double delay)
{
    static constexpr D3DCOLOR streak_colours[] = {0xB4C83232, 0xB43232C8, 0x7864F064,
                                                  0x64969632, 0xA0643296, 0x6EC86432};
    static constexpr D3DCOLOR glow_colours[] = {0xFFC83232, 0xFF3232C8, 0xC864F064, 0xC8969632, 0xF0643296, 0xDCC86432};
    const int k = int(request.param2);
    const bool known = k >= 1 && k <= 6;
    const D3DCOLOR streak = known ? streak_colours[k - 1] : 0x786464C8;
    const D3DCOLOR glow = known ? glow_colours[k - 1] : 0xC86464C8;
    float degrees = request.param;
    if (degrees < 0) degrees += 360;
    if (request.orientation[0] < 0) degrees = 360 - degrees;
    const float phi = degrees * hit_half_turn / 180;
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    const float s = request.scale;

    if (CBillboard* b = slash_part("ball_03", Desc(p, 0.25f * s, 0, phi, streak), delay, 0.1f))
        b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 5 * s));
    if (CBillboard* b = slash_part("ball_02", Desc(p, 0, 0, phi, glow), delay, 0))
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.9f * s, 0.9f * s));
    if (CBillboard* b = slash_part("hit1", Desc(p, 0, 0, 0, glow), delay, 0))
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.2f * s, 1.2f * s));
    if (CBillboard* b = slash_part("hit2", Desc(p, 0.225f * s, 0, phi, glow), delay, 0)) {
        b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0.075f * s, 1.5f * s));
        b->positionChannel.Set(AnimLerp3D, EaseLinear, p + D3DXVECTOR3(std::sin(phi), std::cos(phi), 0) * (4 * s));
    }
}

void SpawnEffectId291(const halvex::core::EffectRequest& request)
{
    SpawnEffectId154(request, 0);
    PlayEffectSound("sb024", 100, 0);
}

void SpawnHitGlow(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, double delay)
{
    const struct {
        const char* texture;
        float size;
    } parts[] = {{"ball_02", 0.4f}, {"ball_02", 0.9f}, {"hit1", 1.2f}};
    for (const auto& part : parts) {
        CBillboard* b = SpawnParticle<CBillboard>(part.texture, 0.2, Desc(position, 0, 0, 0, colour), 5);
        if (!b) continue;
        b->age = -delay;
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(part.size * scale, part.size * scale));
        FadeInOut(*b, 0, 0.7f);
        b->zEnable = 0;
    }
}

void SpawnGrowingCircle(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, double delay)
{
    const D3DCOLOR halved = ((colour >> 1) & 0x7F000000u) | (colour & 0xFFFFFFu);
    for (double start : {delay, delay + 0.05})
        if (CBillboard* b = SpawnGrowingBillboardSqrt("circle_11", position, 0.4, 1.5f * scale, halved, 5))
            b->age = -start;
}

} // namespace efEffect
