#include "effect/catalogue/upper_hits.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/streaks.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"

#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr float upper_hit_turn = 2 * std::numbers::pi_v<float>;

// A puff of hit smoke already 0.2 s along.
void SpawnHitSmoke(const D3DXVECTOR3& at, float end_radius, D3DCOLOR colour)
{
    auto* smoke = new CSmoke(at, end_radius, colour, nullptr, 0.012, 1.0f, 0);
    smoke->time = 0.2;
}

// What differs between the upper hit and the big one.
struct upper_shape_t {
    float spark_radius; // of the base disc, × size
    float spark_unit;   // Z, × size
    float side_push;    // S A c, the sideways push of the sparks
    float lift_sign;    // σ
    D3DCOLOR spark_rgb;
};

// 24 sparks thrown up (or down) from a disc around the point and falling back.
void SpawnUpperSparks(const D3DXVECTOR3& p, float size, const upper_shape_t& shape)
{
    const float z = shape.spark_unit * size;
    for (int i = 0; i < 24; ++i) {
        const float theta = upper_hit_turn * Uniform();
        const float rho = shape.spark_radius * size * Uniform();
        const D3DXVECTOR3 g = p + D3DXVECTOR3(rho * std::cos(theta), 0, rho * std::sin(theta));
        const float w = (0.15f + 0.35f * Uniform()) * z;
        const std::uint32_t alpha = 140 + IntegerDraw() % 115;
        const double life = 0.8 + 0.4 * RandomFraction();
        CBillboard* b =
            SpawnParticle<CBillboard>("ball_02", life, Desc(g, w, w, 0, WithAlpha(shape.spark_rgb, alpha)), 5);
        if (!b) continue;
        const float a = upper_hit_turn * Uniform();
        const float c = upper_hit_turn * Uniform();
        D3DXVECTOR3 d;
        DirectionFromAngles(&d, a, c);
        const float m = 1.8f - 1.4f * Uniform();
        const float k = (1 + Uniform()) * z;
        const float vy = (7 + 7 * Uniform()) * z;
        const D3DXVECTOR3 v((shape.side_push + m * d.x * k) * z, (shape.lift_sign * vy + m * d.y) * z, m * d.z * k * z);
        b->positionChannel.Set(AnimBallistic3D, EaseLinear, v, D3DXVECTOR3(0, -15 * z, 0));
        FadeInOut(*b, 0.0f, 0.7f);
    }
}

// The bombs due this frame along the blow; false once one has reached progress 1.
template <class Place>
bool UpperBombs(double time, double dt, std::int32_t& made, D3DCOLOR colour, float size, float radius, float shrink,
                Place place)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.05);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double q = 2 * (time - dt + 0.05 * double(std::uint32_t(made)));
        const float r = size * (radius - shrink * float(q));
        new CTwinkleBom(place(q), colour, 1.1f * r, 0.4, r);
        if (q >= 1) return false;
        ++made;
    }
    return true;
}

// The light streaks of the first 0.25 s, one every 0.01 s.
void UpperStreaks(const D3DXVECTOR3& p, double time, double dt, float length_unit, D3DCOLOR rgb, float turn)
{
    if (!(time - dt < 0.25)) return;
    const std::uint32_t n = EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double life = 0.4 + 0.1 * RandomFraction();
        const float m = (1.6f + Uniform()) * 1.6f;
        const float v = Uniform();
        const float v2 = v * v;
        const float length = (1 - 0.4f * v2) * m * length_unit;
        const float thickness = (0.002f + 0.018f * Uniform()) * length;
        const std::uint32_t alpha = 160 + IntegerDraw() % 80;
        const float delta = (IntegerDraw() & 1) ? -std::numbers::pi_v<float> / 5 : std::numbers::pi_v<float> / 5;
        const float reach = 2.7f + 0.5f * Uniform();
        SpawnSparkStreak(p, WithAlpha(rgb, alpha), life, length, thickness, turn + delta * v2, reach);
    }
}

} // namespace

CTwinkleBom::CTwinkleBom(const D3DXVECTOR3& position_, D3DCOLOR colour_, float spread_, double duration_, float size_)
    : CCatalogueEffect(effect_layer_none, 0), duration(duration_), position(position_), size(size_), colour(colour_),
      spread(spread_)
{
}

bool CTwinkleBom::Update(double dt)
{
    if (!started) {
        started = 1;
        for (int i = 0; i < 2; ++i) {
            const float turn = upper_hit_turn * Uniform();
            if (CBillboard* b = SpawnParticle<CBillboard>("explo_00", duration,
                                                          Desc(position, 0.5f * size, 0.5f * size, turn, colour), 5)) {
                b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(size, size));
                FadeInOut(*b, 0.2f, 0.7f);
                b->zEnable = 0;
            }
        }
    }
    // The fractions of the life are single precision, as they have always been.
    if (time >= double(0.6f) * duration) {
        const std::uint32_t k = EmissionCount(time, dt, double(0.15f) * duration);
        for (std::uint32_t i = 0; i < 20 * k; ++i) {
            const float a = upper_hit_turn * Uniform();
            const float b = upper_hit_turn * Uniform();
            D3DXVECTOR3 d;
            DirectionFromAngles(&d, a, b);
            const float r = std::sqrt(Uniform()) * spread;
            const float w = (0.05f + 0.35f * Uniform()) * size;
            if (CBillboard* s =
                    SpawnParticle<CBillboard>("ball_02", double(0.6f) * duration,
                                              Desc(position + d * (0.5f * r), 0.5f * w, 0.5f * w, 0, colour), 5)) {
                s->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(w, w));
                s->positionChannel.Set(AnimLerp3D, EaseLinear, position + d * (0.9f * r));
                FadeInOut(*s, 0.1f, 0.7f);
                s->zEnable = 0;
            }
        }
    }
    return time < double(0.9f) * duration;
}

CUpperHitEx::CUpperHitEx(const D3DXVECTOR3& position_, bool upward_, bool orange, float facing_, float size_)
    : CCatalogueEffect(), position(position_), facing(facing_), size(size_), upward(upward_ ? 1 : 0),
      variant(orange ? 1 : 0)
{
    SpawnGrowingBillboard("circle_11", position, 0.7, 3 * size, variant ? 0xc8c86432 : 0xc8643296, 5);
    if (upward) SpawnHitSmoke(position + D3DXVECTOR3(0, 0.125f * size, 0), size, 0xa0f0f0f0);
    SpawnUpperSparks(
        position, size,
        {0.5f, 0.25f, size * facing * (upward ? 0.7f : 1.0f), upward ? 1.0f : -1.0f, variant ? 0xc86432u : 0x643296u});
    for (const char* sound : {"ef073", "ef060", "ef061", "ef064", "ef933"})
        PlayEffectSound(sound, 100, 0);
}

bool CUpperHitEx::Update(double dt)
{
    const float sigma = upward ? 1.0f : -1.0f;
    const float h = upward ? 0.55f : 1.5f;
    const bool going = UpperBombs(time, dt, bombs, variant ? 0x80c84146 : 0x80964b96, size, 0.75f, 0.4f, [&](double q) {
        const float e = EaseSqrt(q);
        return D3DXVECTOR3(position.x + size * facing * h * float(q), position.y + sigma * 1.5f * size * e, position.z);
    });
    if (!going) return false;
    const float g = (upward ? 20.0f : 140.0f) * std::numbers::pi_v<float> / 180;
    UpperStreaks(position, time, dt, 0.35f * size, variant ? 0xc84146u : 0x964b96u, g * facing);
    return true;
}

CUpperHitEx2::CUpperHitEx2(const D3DXVECTOR3& position_, bool blue, float size_)
    : CCatalogueEffect(), position(position_), size(size_), variant(blue ? 1 : 0)
{
    SpawnGrowingBillboard("circle_11", position, 0.7, 10 * size, variant ? 0xc86464c8 : 0xc8c86432, 5);
    SpawnHitSmoke(position + D3DXVECTOR3(0, size / 3, 0), 2 * size, 0xa0c8c8c8);
    SpawnUpperSparks(position, size, {1.0f, 0.5f, 0, 1.0f, variant ? 0x6464c8u : 0xc86432u});
    for (const char* sound : {"ef073", "ef060", "ef061", "ef803", "ef064", "ef077"})
        PlayEffectSound(sound, 100, 0);
}

bool CUpperHitEx2::Update(double dt)
{
    const bool going = UpperBombs(time, dt, bombs, variant ? 0x804641c8 : 0x80c84146, size, 1.5f, 0.8f, [&](double q) {
        return D3DXVECTOR3(position.x, position.y + 3 * size * float(q), position.z);
    });
    if (!going) return false;
    UpperStreaks(position, time, dt, 0.7f * size, variant ? 0x4641c8u : 0xc84146u, 0);
    return true;
}

} // namespace efEffect
