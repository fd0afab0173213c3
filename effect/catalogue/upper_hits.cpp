#include "effect/catalogue/upper_hits.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/thunder.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr float upper_hit_turn = 2 * std::numbers::pi_v<float>;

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
    for (std::uint32_t i = 0; i < n; ++i)
        SpawnBlowStreak(p, 0.4, 0.1, length_unit, rgb, turn);
}

D3DXVECTOR3 RequestPoint(const halvex::core::EffectRequest& r)
{
    return D3DXVECTOR3(r.position[0], r.position[1], r.position[2]);
}

// How a fan of white streaks differs from one spawn to the next.
struct streak_fan_t {
    double life, life_spread;
    float rotation;
    // The length of a streak before its draw, × the scale.
    float length_unit;
    double delay_spread;
    // The centre of the disc the streaks start from.
    D3DXVECTOR3 centre;
    bool across; // the disc stands across the x axis, else it lies flat
};

// Twelve white streaks from a disc of radius 3 about the centre.
void SpawnStreakFan(const streak_fan_t& f)
{
    for (int i = 0; i < 12; ++i) {
        const double life = f.life + f.life_spread * RandomFraction();
        const float length = (1.6f + Uniform()) * f.length_unit;
        const float thickness = (0.002f + 0.018f * Uniform()) * length;
        const std::uint32_t alpha = 160 + IntegerDraw() % 80;
        const float theta = upper_hit_turn * Uniform();
        const float rho = 3 * Uniform();
        const float reach = 2.7f + 0.5f * Uniform();
        const D3DXVECTOR3 at = f.across ? f.centre + D3DXVECTOR3(0, rho * std::sin(theta), rho * std::cos(theta))
                                        : f.centre + D3DXVECTOR3(rho * std::cos(theta), 0, rho * std::sin(theta));
        CBillboard* streak =
            SpawnSparkStreak(at, WithAlpha(0xffffff, alpha), life, length, thickness, f.rotation, reach);
        if (streak) streak->age = -f.delay_spread * RandomFraction();
    }
}

// The cylinders, smoke and streaks of 130 and 132, the streaks at `degrees` to the facing.
void SpawnAngledFan(const halvex::core::EffectRequest& r, float degrees, bool smoke)
{
    const float s = r.scale, f = r.orientation[0];
    const D3DXVECTOR3 q = RequestPoint(r) + D3DXVECTOR3(0, 0.3f, 0);
    SpawnEffectCylinderTinted(q, 0x506464c8, 3 * s, 0x64c85032, 1.0f, 0.4);
    if (CEffectModel* late = SpawnEffectCylinderTinted(q, 0x506464c8, 3 * s, 0x64c85032, 1.0f, 0.4)) late->time = -0.07;
    if (smoke) SpawnEffectId578(q + D3DXVECTOR3(0, 0.125f * s, 0), 0xa0f0f0f0, 0.8f * s);
    const float alpha = f * degrees * std::numbers::pi_v<float> / 180;
    SpawnStreakFan(
        {0.4, 0.1, alpha, (1 - 0.4f * alpha) * 1.6f * 0.35f * s, 0.2, q + D3DXVECTOR3(1.5f * f, 0, 0), false});
    PlaySounds({"ef061", "ef933"});
}

} // namespace

void SpawnBlowStreak(const D3DXVECTOR3& p, double life, double life_spread, float length_unit, D3DCOLOR rgb, float turn)
{
    const double lifetime = life + life_spread * RandomFraction();
    const float m = (1.6f + Uniform()) * 1.6f;
    const float v = Uniform();
    const float v2 = v * v;
    const float length = (1 - 0.4f * v2) * m * length_unit;
    const float thickness = (0.002f + 0.018f * Uniform()) * length;
    const std::uint32_t alpha = 160 + IntegerDraw() % 80;
    const float delta = (IntegerDraw() & 1) ? -std::numbers::pi_v<float> / 5 : std::numbers::pi_v<float> / 5;
    const float reach = 2.7f + 0.5f * Uniform();
    SpawnSparkStreak(p, WithAlpha(rgb, alpha), lifetime, length, thickness, turn + delta * v2, reach);
}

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
    if (upward) SpawnEffectId578(position + D3DXVECTOR3(0, 0.125f * size, 0), 0xa0f0f0f0, size);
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
    SpawnEffectId578(position + D3DXVECTOR3(0, size / 3, 0), 0xa0c8c8c8, 2 * size);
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

void SpawnEffectId130(const halvex::core::EffectRequest& r)
{
    SpawnAngledFan(r, 25, true);
}

void SpawnEffectId132(const halvex::core::EffectRequest& r)
{
    SpawnAngledFan(r, 115, false);
}

void SpawnEffectId135(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p = RequestPoint(r);
    const float s = r.scale, f = r.orientation[0];
    const float z = 0.4f * r.param;
    for (int i = 0; i < 4; ++i)
        SpawnEffectId578(D3DXVECTOR3(p.x + 0.6f * float(i) * z * f, p.y - 2 + 0.05f * float(i) * z, p.z), 0xa0f0f0f0,
                         (0.7f - 0.1f * float(i)) * z);
    const D3DXVECTOR3 centre(p.x - 2 * std::max(0.0f, s - 4) * f, p.y, p.z);
    SpawnStreakFan({0.3, 0.05, f * std::numbers::pi_v<float> / 2, 1.2f * 0.35f * s, 0.1, centre, true});
    PlaySounds({"ef061", "ef933"});
}

void SpawnEffectId134(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p = RequestPoint(r);
    const float s = r.scale;
    for (int i = 0; i < 12; ++i) {
        const float z = (0.1f + 0.1f * Uniform()) * s;
        const double life = 0.4 + 0.1 * RandomFraction();
        const float turn = upper_hit_turn * Uniform();
        CBillboard* rock = SpawnParticle<CBillboard>("stone_01", life, Desc(p, z, z, turn, 0xc86464c8), 5);
        if (!rock) continue;
        const float phi = upper_hit_turn * Uniform();
        const float m = (0.8f + 0.4f * Uniform()) * s;
        rock->positionChannel.Set(AnimLerp3D, EaseSqrt, p + D3DXVECTOR3(m * std::sin(phi), m * (std::cos(phi) + 1), 0));
        FadeInOut(*rock, 0.1f, 0.7f);
        rock->zEnable = 0;
        rock->age = -0.2 * RandomFraction();
    }
    SpawnEffectId578(p + D3DXVECTOR3(0, 0.3f + 0.125f * s, 0), 0xa0f0f0f0, 0.8f * s);
    PlaySounds({"ef060", "ef061", "ef803"});
}

void SpawnEffectId136(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p = RequestPoint(r);
    const float s = r.scale, f = r.orientation[0], length = r.param;
    SpawnEffectId135(r);
    SpawnShineFlash(p, 0xc86432, 0.7f * s, 0.3, 0xc83232, 0);
    for (int i = 0; i < 2; ++i) {
        for (double wait : {0.15 * i, 0.07 + 0.15 * i})
            if (CEffectModel* ring = SpawnEffectCylinder(p, 0x50c86432, 1.3f * s, 0x64c83232, 1.0f, 0.4))
                ring->time = -wait;
    }
    // A bomb every three units along the length; none below three.
    const int bombs = int(length / 3);
    for (int i = 0; i < bombs; ++i) {
        const D3DXVECTOR3 at(p.x + length * f * float(i) / float(bombs), p.y - 0.1f * s + 0.2f * s * Uniform(), p.z);
        auto* bomb = new CTwinkleBom(at, 0x80c86432, 0.22f * s, 0.4, 0.2f * s);
        bomb->time = -0.04 * i;
    }
    // Registered: the table owns it.
    new CLightningVolt(D3DXVECTOR3(p.x, p.y, p.z - 1), 0.25f * s, true, r.start_time, f, length);
}

void SpawnEffectId151(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p = RequestPoint(r);
    const float s = 0.5f * r.scale, f = r.orientation[0], height = r.param;
    const double wait = r.param2;
    const D3DXVECTOR3 q(p.x + 2 * s * f, p.y, p.z - 1);
    SpawnShineFlash(q, 0xc86432, 3 * s, 0.5, 0xc83232, wait);
    for (int k = 1; k <= 3; ++k) {
        const float a = float(k) * std::numbers::pi_v<float> / 8;
        for (float side : {-1.0f, 1.0f}) {
            const float rho = 4 + 2 * Uniform();
            const D3DXVECTOR3 e = q + D3DXVECTOR3(side * rho * std::sin(a), rho * (std::cos(a) + 0.7f), 0);
            const D3DXVECTOR3 mid = (q + e) * 0.5f;
            CLightningRun* bolt =
                CLightningRun::Create("thunder_04", &q, &mid, &e, 0.2f * s, 0.8f * s, int(3 * s), 0.7f * s, 0.3);
            bolt->zEnable = 0;
            bolt->time = -wait;
        }
    }
    const D3DXVECTOR3 top(q.x, p.y + height, q.z);
    const D3DXVECTOR3 mid = (q + top) * 0.5f;
    for (int j = 0; j < 3; ++j) {
        CLightningRun* bolt = CLightningRun::Create("thunder_04", &q, &mid, &top, (j == 0 ? 0.35f : 0.15f) * s,
                                                    0.9f * s, int(height) / 2, 0.1f * height, 0.02 * height);
        bolt->time = -wait;
    }
    PlaySounds({"ef153", "ef931"});
    SpawnEffectId130(r);
}

} // namespace efEffect
