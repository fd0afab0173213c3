#include "effect/catalogue/knife.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"

#include <cmath>
#include <cstdint>

namespace efEffect {
namespace {

// The colour's RGB with its alpha byte times k / 5 (integer division first).
D3DCOLOR knife_fifths(D3DCOLOR c, std::uint32_t k)
{
    return WithAlpha(c, k * (AlphaOf(c) / 5));
}

void knife_ring(const char* texture, const D3DXVECTOR3& p, float size, double lifetime, D3DCOLOR colour, int layer,
                double delay)
{
    if (CBillboard* b = SpawnGrowingBillboardSqrt(texture, p, lifetime, size, colour, layer)) b->age = -delay;
}

// A ball of the spray waits a draw of up to 0.2 s after the spray's delay.
double knife_wait(double delay)
{
    return -(delay + RandomBetween(0, 0.2));
}

// A ball of the wind blade's burst waits a draw over [0, 0.2) s, stored as a negative age.
double knife_burst_wait(double)
{
    return RandomRealInRange({-0.2, 0});
}

// The shine, rings, sparks and balls of the ball spray.
void knife_spray(const D3DXVECTOR3& p, D3DCOLOR sparks, D3DCOLOR balls, float s, double delay,
                 double (*start_age)(double delay) = knife_wait)
{
    SpawnShineBurst(p, 0xc8c86432, s, delay);
    for (int i = 0; i < 3; ++i)
        knife_ring("circle_30", p, 1.6f * s, 0.3, 0x64c86496, 5, delay + 0.05 * i);
    // 24 sparks: the burst makes 12 at a time.
    for (int n = 0; n < 2; ++n)
        SpawnHitSparks(p, sparks, 1.0f, 1.4f * s, 1.2, delay);
    SpawnSlashGlowBalls(p, balls, s, start_age, delay);
}

float knife_angle(float angle, float mirror)
{
    if (angle < 0) angle += 360;
    if (mirror < 0) angle = 360 - angle;
    return angle * 0.01745329238f;
}

void knife_ring_burst(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 6; ++i) {
        knife_ring("circle_11", p, 2.2f * s, 0.4, 0x50644bc8, 5, 0.05 * i);
        knife_ring("circle_02", p, 2.2f * s, 0.4, 0x80808080, 6, 0.05 * i);
    }
    for (int i = 0; i < 4; ++i)
        knife_ring("circle_04", p, 2.6f * s, 0.4, 0x50ffffff, 5, 0.08 * i);
}

// Three blue rings, two white ones and the burst's sounds.
void knife_opening(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 3; ++i)
        knife_ring("circle_11", p, 2.2f * s, 0.4, 0x50644bc8, 5, 0.05 * i);
    for (int i = 0; i < 2; ++i)
        knife_ring("circle_04", p, 2.6f * s, 0.4, 0x50ffffff, 5, 0.08 * i);
    PlaySounds({"ef909", "ef933", "ef044", "ef703"});
}

constexpr float knife_quarter = 1.5707964f;

} // namespace

void SpawnSlashFlash(const D3DXVECTOR3& p, D3DCOLOR colour, float size, double delay)
{
    auto* b = SpawnParticle<CBillboard>("hit1", 0.2, Desc(p, 0, 0, 0, colour), 5);
    if (!b) return;
    b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(size, size));
    FadeInOut(*b, 0, 0.7f);
    b->zEnable = 0;
    b->age = -delay;
}

bool AnimOrbit2D(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                 const D3DXVECTOR2* radii, const D3DXVECTOR2*)
{
    const float u = CurveOf(user, age / duration);
    const float angle = start->x + (start->y - start->x) * u;
    const float radius = radii->x + (radii->y - radii->x) * u;
    *out = D3DXVECTOR2(std::sin(angle) * radius, -std::cos(angle) * radius);
    return true;
}

CKnifeSkill04::CKnifeSkill04(const D3DXVECTOR3& position_, float size_)
    : CCatalogueEffect(effect_layer_none, -0.15), position(position_), size(size_)
{
}

void CKnifeSkill04::Create(const D3DXVECTOR3& p, float s, float a)
{
    const D3DXVECTOR3 up(0, 1, 0);
    BillboardDesc desc = Desc(p, 0.3f * s, 0.3f * s, a + knife_quarter, 0xc86464c8);
    desc.anchorX = knife_quarter;
    desc.anchorY = 5 * knife_quarter;
    if (auto* blade = SpawnParticle<CPrimitive>("wind_00", 0.3, desc, 5, std::uint8_t(0), &up)) {
        blade->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(s, s));
        // One full turn backwards while the anchor circles once forwards.
        blade->rotationChannel.Set(AnimLerp1D, EaseLinear, a + knife_quarter - 4 * knife_quarter);
        blade->anchorChannel.Set(AnimOrbit2D, EaseLinear, D3DXVECTOR2(0.5f, 0.5f));
        FadeInOut(*blade, 0.1f, 0.7f);
        blade->zEnable = 0;
    }
    new CKnifeSkill04(p + 0.8f * s * D3DXVECTOR3(std::sin(a), 0, std::cos(a)), s);
    PlaySounds({"ef907"});
}

bool CKnifeSkill04::Update(double)
{
    knife_opening(position, size);
    knife_spray(position, 0x646464c8, 0xc86464c8, size, 0, knife_burst_wait);
    return false;
}

void SpawnKnifeSlash(const D3DXVECTOR3& p, int count, float s, bool sparks, D3DCOLOR c, double interval)
{
    const D3DCOLOR faded = WithAlpha(c, AlphaOf(c) * 3 / 4);
    for (int k = 0; k < count; ++k) {
        const double d = k * interval;
        const float theta = 4 * knife_quarter * Uniform();
        const D3DXVECTOR3 q = p + D3DXVECTOR3(1.4f * s * std::cos(theta), 0.7f * s, 1.4f * s * std::sin(theta));
        for (int j = 0; j < 2; ++j)
            SpawnSlashFlash(q, c, 2 * s, d + 0.05 * j);
        SpawnHitSparkCircle(q, 0xc8c86432, s, 12, 0.1f, 1.0, d);
        if (sparks) SpawnHitSparks(q, faded, 16, 0.7f, 0.8f * s, 0.8, d);
        auto* slash = new CKnifeSkill(q, faded, 4 * knife_quarter * Uniform(), 0.7f, 7.5f * s);
        slash->time = -d;
        PlayEffectSound("ef908", 100, d);
    }
}

namespace {

// A count that truncates to 0 or less takes the preset's own, as does an interval of 0 or less.
void counted_slash(const D3DXVECTOR3& p, float s, float count, float interval, int own_count, double own_interval)
{
    const int n = count > 0 ? int(count) : 0;
    SpawnKnifeSlash(p, n > 0 ? n : own_count, s, false, 0xa06464c8, interval > 0 ? interval : own_interval);
}

} // namespace

void SpawnEffectId229(const D3DXVECTOR3& p, float s, float count, float interval)
{
    counted_slash(p, s, count, interval, 6, 0.06);
}

void SpawnEffectId230(const D3DXVECTOR3& p, float s, float count, float interval)
{
    counted_slash(p, s, count, interval, 16, 0.03);
}

void SpawnEffectId207(const D3DXVECTOR3& p, float s)
{
    SpawnKnifeSlash(p, 16, s, false, 0xa06464c8, 0.03);
}

CKnifeSkill::CKnifeSkill(const D3DXVECTOR3& position_, D3DCOLOR colour_, float rotation_, float thickness_,
                         float length_)
    : position(position_), length(length_), colour(colour_), rotation(rotation_), thickness(thickness_)
{
}

CKnifeSkill* CKnifeSkill::Create(const D3DXVECTOR3& p, int count, float s, double interval)
{
    if (count <= 0) count = 2;
    if (interval <= 0) interval = 0.2;
    CKnifeSkill* first = nullptr;
    for (int k = 0; k < count; ++k) {
        const double d = k * interval;
        for (int j = 0; j < 2; ++j)
            SpawnSlashFlash(p, 0xa06464c8, 2 * s, 0.05 * j + d);
        SpawnHitSparkCircle(p, 0xc8c86432, s, 12, 0.1f, 1.0, d);
        auto* slash = new CKnifeSkill(p, 0x786464c8, float(k) * 1.57079633f + 0.7853982f, 0.7f, 7.5f * s);
        slash->time = -d;
        if (!first) first = slash;
        PlayEffectSound("ef908", 100, d);
    }
    return first;
}

bool CKnifeSkill::Update(double dt)
{
    return SlashLines(time, dt, lines, position, colour, rotation, length / 20 * thickness, length);
}

bool SlashLines(double time, double dt, int& lines, const D3DXVECTOR3& position, D3DCOLOR colour, float rotation,
                float height, float width)
{
    const std::uint32_t due = EmissionCount(time, dt, 0.04);
    for (std::uint32_t n = 0; n < due; ++n) {
        auto* line = SpawnParticle<CBillboard>("ball_03", 0.2, Desc(position, 0, height, rotation, colour), 5);
        if (line) {
            line->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(width, 0));
            FadeInOut(*line, 0.1f, 0.7f);
            line->zEnable = 0;
        }
        if (++lines >= 3) return false;
    }
    return true;
}

void SpawnSlashGlowBalls(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double (*start_age)(double delay),
                         double delay)
{
    for (int n = 0; n < 32; ++n) {
        D3DXVECTOR3 v;
        RandomUnitVector(&v);
        const float rr = std::sqrt(Uniform()) * 0.8f * s;
        const float w = 0.15f + 1.05f * Uniform();
        auto* ball =
            SpawnParticle<CBillboard>("ball_02", 0.4, Desc(p + 0.5f * rr * v, 0.5f * w, 0.5f * w, 0, colour), 5);
        const double age = start_age(delay);
        if (!ball) continue;
        ball->positionChannel.Set(AnimLerp3D, EaseLinear, p + 0.9f * rr * v);
        ball->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(w, w));
        FadeInOut(*ball, 0.1f, 0.7f);
        ball->zEnable = 0;
        ball->age = age;
    }
}

void SpawnEffectId157(const D3DXVECTOR3& p, D3DCOLOR c, float s)
{
    for (int i = 0; i < 2; ++i)
        knife_ring("circle_11", p, 1.6f * s, 0.4, WithAlpha(c, AlphaOf(c) / 2), 5, 0.05 * i);
    for (int j = 0; j < 2; ++j)
        SpawnSlashFlash(p, knife_fifths(c, 4), 1.6f * s, 0.05 * j);
    SpawnHitSparkCircle(p, 0xc8c86432, 0.8f * s, 12, 0.1f, 1.0, 0);
    new CKnifeSkill(p, knife_fifths(c, 3), -0.1f, 1.0f, 7.5f * 0.8f * s);
    PlaySounds({"ef908", "sb020"});
}

void SpawnEffectId203(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId157(p, 0xc86464c8, s);
}

void SpawnEffectId435(const D3DXVECTOR3& p, D3DCOLOR c, float s, float h, float r)
{
    knife_spray(p, WithAlpha(c, AlphaOf(c) / 2), c, s, 0);
    new CKnifeSkill(p, knife_fifths(c, 3), r, 1.0f, h);
}

void SpawnEffectId641(const D3DXVECTOR3& p, float s, double delay)
{
    knife_spray(p, 0x646464c8, 0xc86464c8, s, delay);
}

void SpawnEffectId65(const D3DXVECTOR3& p, D3DCOLOR c, float s, float r)
{
    knife_opening(p, s);
    SpawnEffectId435(p, c, s, 7.5f * s, r);
}

void SpawnEffectId204(const D3DXVECTOR3& p, float s, float angle, float mirror)
{
    SpawnEffectId65(p, 0xc86464c8, s, knife_angle(angle, mirror));
}

void SpawnEffectId707(const D3DXVECTOR3& p, float s, float angle, float mirror)
{
    SpawnEffectId65(p, 0xdcc85032, s, knife_angle(angle, mirror));
}

void SpawnEffectId710(const D3DXVECTOR3& p, float s)
{
    knife_ring_burst(p, s);
    for (int n = 0; n < 2; ++n) {
        SpawnBallBurst(p, 0xc8c86432, 0.6f * s);
        SpawnShockRings(p, 0xf0c83232, 0.6f * s, 2, 1.4f, 0);
        SpawnHitSparks(p, 0xf0c83232, 1.0f, 0.72f * s, 0.8, 0);
    }
    PlaySounds({"sb005", "sb001", "sb006", "ef933", "ef044", "ef703"});
}

void SpawnEffectId159(const D3DXVECTOR3& p, float s)
{
    knife_ring_burst(p, s);
    for (int n = 0; n < 2; ++n)
        SpawnEffectId435(p, 0xc8643296, s, 7.5f * s, -1.6707964f);
    PlaySounds({"sb006", "ef908", "ef909", "ef933", "ef044", "ef703"});
}

} // namespace efEffect
