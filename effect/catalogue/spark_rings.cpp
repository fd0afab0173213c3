#include "effect/catalogue/spark_rings.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"

#include <array>
#include <cmath>
#include <string>

namespace efEffect {
namespace {

constexpr float ring_turn = 6.2831855f;

struct spark_t {
    D3DCOLOR start, end;
    int layer;
};

// Ten sparks at random points of the circle, `lift` above its plane, each one or two sparks.
void spark_ring(const D3DXVECTOR3& q, float radius, float scale, float lift, const spark_t& first,
                const spark_t* second)
{
    for (int i = 0; i < 10; ++i) {
        const float a = ring_turn * Uniform();
        const D3DXVECTOR3 s(q.x + radius * std::cos(a), q.y + lift, q.z + radius * std::sin(a));
        SpawnRingParticle(s, scale, first.start, first.end, first.layer, 1.0);
        if (second) SpawnRingParticle(s, scale, second->start, second->end, second->layer, 1.0);
    }
}

D3DXVECTOR4 colour_floats(D3DCOLOR c)
{
    return D3DXVECTOR4(float((c >> 16) & 0xFF) / 255, float((c >> 8) & 0xFF) / 255, float(c & 0xFF) / 255,
                       float(c >> 24) / 255);
}

constexpr std::array<D3DCOLOR, 8> ring_palette{0x00000000, 0xB43232C8, 0x64C86432, 0x78643296,
                                               0x6432C832, 0x64000000, 0x64969632, 0x78C85032};

} // namespace

void SpawnRingParticle(const D3DXVECTOR3& position, float s, D3DCOLOR start, D3DCOLOR end, int layer, double d)
{
    const float w = (0.8f + 0.2f * Uniform()) * s;
    const float rotation = ring_turn * Uniform();
    CBillboard* b = SpawnParticle<CBillboard>("ball_02", d, Desc(position, w, w, rotation, start), layer);
    const float a = ring_turn * Uniform();
    const float r = 5 * Uniform();
    const float g = -1.3f - 0.3f * Uniform();
    const float k = 7.5f + 4.5f * Uniform();
    if (!b) return;
    const float fd = float(d);
    const D3DXVECTOR3 v(r * s * std::cos(a), 0, r * s * std::sin(a));
    b->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(v.x / fd, s / fd, v.z / fd),
                           D3DXVECTOR3(g * v.x / (fd * fd), k * s / (fd * fd), g * v.z / (fd * fd)));
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.6f * w, 1.6f * w));
    b->colorChannel.Set(AnimLerpColor, EaseLinear, colour_floats(end));
    FadeInOut(*b, 0.2f, 0.6f);
}

void HitSparkRing(const D3DXVECTOR3& centre, float radius, float scale)
{
    spark_ring(centre, radius, scale, 0, {0x3CC85032, 0, 5}, nullptr);
}

void HitSparkRingBlueDouble(const D3DXVECTOR3& centre, float radius, float scale)
{
    const spark_t second{0x1E6464C8, 0, 5};
    spark_ring(centre, radius, scale, 0.6f, {0x646464C8, 0x32000000, 2}, &second);
}

void HitSparkRingBlue(const D3DXVECTOR3& centre, float radius, float scale)
{
    spark_ring(centre, radius, scale, 0, {0x506464C8, 0, 5}, nullptr);
}

void HitSparkRingDeepBlueDouble(const D3DXVECTOR3& centre, float radius, float scale)
{
    const spark_t second{0x1E3232C8, 0, 5};
    spark_ring(centre, radius, scale, 0.6f, {0x643232C8, 0x32000000, 2}, &second);
}

void HitSparkRingColored(const D3DXVECTOR3& centre, int index, float radius, float scale)
{
    if (index < 0 || index >= int(ring_palette.size())) {
        LogOnce("HitSparkRingColored:index", "HitSparkRingColored: warning: colour index(" + std::to_string(index) +
                                                 ") outside 0..7, colour 0 used");
        index = 0;
    }
    const D3DCOLOR c = ring_palette[std::size_t(index)];
    spark_ring(centre, radius, scale, 0, {c, 0, c == 0x64000000 ? 2 : 5}, nullptr);
}

CPrimitive* SpawnWindPuff(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float start_size,
                          float end_size, int layer)
{
    const D3DXVECTOR3 up(0, 1, 0);
    const BillboardDesc d = Desc(position, start_size, start_size, ring_turn * Uniform(), colour);
    auto* p = SpawnParticle<CPrimitive>("wind_00", lifetime, d, layer, std::uint8_t(1), &up);
    if (!p) return nullptr;
    p->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(end_size, end_size));
    const float sign = (IntegerDraw() & 1u) ? 1.0f : -1.0f;
    p->rotationChannel.Set(AnimDrift1D, EaseLinear, sign * (0.5f + 0.5f * Uniform()));
    FadeInOut(*p, 0.2f, 0.6f);
    p->zEnable = 1;
    return p;
}

CBillboard* SpawnBallGlow(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double lifetime)
{
    CBillboard* b = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(from, size, size, 0, WithAlpha(colour, 0)), 5);
    if (!b) return nullptr;
    b->positionChannel.Set(AnimLerp3D, EaseSqrt, to);
    b->alphaChannel.Set(AnimLerp1D, EaseFlicker, float(AlphaOf(colour)) / 255);
    return b;
}

CBBAfter* SpawnCrossStreak(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double lifetime)
{
    auto* b = SpawnParticle<CBBAfter>("cross_00", lifetime, Desc(from, size, size, 0, WithAlpha(colour, 0)), 5);
    if (!b) return nullptr;
    b->afterImageInterval = 0.1;
    b->afterImageDuration = lifetime;
    b->positionChannel.Set(AnimLerp3D, EaseSqrt, to);
    b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, float(AlphaOf(colour)) / 255);
    b->zEnable = 0;
    return b;
}

float EaseAbsSin10Pi(double t)
{
    return float(std::fabs(std::sin(t * 31.415928f)));
}

} // namespace efEffect
