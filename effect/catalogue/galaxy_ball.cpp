#include "effect/catalogue/galaxy_ball.h"

#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/in_place.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr int_range_t any_integer{0, 2147483647};

struct swirl_t {
    const char* texture;
    int layer;
    float size;
    float spin;
};
// The galaxy's swirls: a dark disc under three turning spirals of different sizes.
constexpr swirl_t swirls[4] = {
    {"circle_02", 2, 1.0f, 0.0f},
    {"galaxy01", 5, 0.8f, 1.0f},
    {"galaxy01", 5, 1.0f, -0.8f},
    {"galaxy01", 5, 1.2f, 0.6f},
};

constexpr galaxy_colours_t with_derived(galaxy_colours_t c)
{
    const std::uint32_t a = AlphaOf(c.core);
    c.half = WithAlpha(c.core, a / 2);
    c.ring = WithAlpha(c.core, 4 * a / 6);
    return c;
}

constexpr galaxy_colours_t bright_colours = with_derived(
    {0xB46450DC, 0xF06464C8, 0, 0, {0xC84B4BDC, 0xC8644B96}, {0xC8000000, 0xB46464C8, 0xB4643296, 0xB43232C8}});
constexpr galaxy_colours_t dark_colours = with_derived(
    {0xB4C8B450, 0xA0969632, 0, 0, {0xC8DC644B, 0xC8964B4B}, {0xC8000000, 0xB4FFD700, 0xA0C86432, 0x8C969632}});

constexpr energy_colours_t energy_rows[5] = {
    {0xC6C85032, {0xC8000000, 0xB4C85032, 0xA0C83232, 0x8CC86432}},
    {0xB4C86432, {0xC8000000, 0xB4FFD700, 0xA03C3C14, 0x8CC86432}},
    {0xC6C86496, {0xC8000000, 0xB4C86496, 0xA028143C, 0x8C643296}},
    {0xB46464C8, {0xC8000000, 0xB487CDEB, 0xA03232C8, 0x8C6464C8}},
    {0xB432C832, {0xC8000000, 0xB464FA14, 0xA0145014, 0x8C32C832}},
};

// A volt from one point through another to a third, its segments 4 to 7 at random; the dark
// set takes the gold bolt picture.
void Volt(const D3DXVECTOR3& from, const D3DXVECTOR3& through, const D3DXVECTOR3& to, float width, float unit,
          double life, bool dark, double delay)
{
    const float jitter = (1.8f + 0.4f * Uniform()) * unit;
    const int segments = 4 + random_between(any_integer) % 4;
    auto* bolt = new ::CLightningVolt(&from, &through, &to, width, jitter, segments, life);
    bolt->taperEnds = 1;
    bolt->time = -delay;
    if (dark && !LoadEffectTexture(&bolt->texture, "thunder_04")) WarnOnce("picture", "thunder_04");
}

// Four swirls at the point, each growing to its share of `size` within `share` of its life and
// the spiralling ones turning by 4π times their spin.
void SpawnSwirls(const D3DXVECTOR3& at, const D3DCOLOR (&colours)[4], float size, double life, float share,
                 float fade_out, bool depth_test, double age)
{
    for (int n = 0; n < 4; ++n) {
        const swirl_t& s = swirls[n];
        const float turn = float(n) * effect_half_turn / 4;
        auto* b = SpawnParticle<CBillboard>(s.texture, life, Desc(at, 0, 0, turn, colours[n]), s.layer);
        if (!b) continue;
        const float final_size = s.size * size;
        b->sizeChannel.Set(AnimLerp2DEarly, EaseLinear, D3DXVECTOR2(final_size, final_size), D3DXVECTOR2(share, 0));
        if (s.spin != 0) b->rotationChannel.Set(AnimLerp1D, EaseLinear, turn + 2 * effect_turn * s.spin);
        FadeInOut(*b, 0, fade_out);
        b->zEnable = depth_test ? 1 : 0;
        b->age = age;
    }
}

} // namespace

const galaxy_colours_t& GalaxyColours(bool bright)
{
    return bright ? bright_colours : dark_colours;
}

const energy_colours_t& EnergyBallColours(int variant)
{
    switch (variant) {
    case 1: return energy_rows[0];
    case 4: return energy_rows[1];
    case 5: return energy_rows[2];
    case 7: return energy_rows[3];
    default: return energy_rows[4];
    }
}

CGalaxyBall::CGalaxyBall(const D3DXVECTOR3& centre_, float radius_, bool bright_, double duration_)
    : CCatalogueEffect(effect_layer_none), duration(duration_), centre(centre_), radius(radius_),
      bright(bright_ ? 1 : 0)
{
}

void CGalaxyBall::Create(const D3DXVECTOR3& p, bool bright, float k, double T)
{
    const galaxy_colours_t& colour = GalaxyColours(bright);
    const D3DXVECTOR3 c = p + D3DXVECTOR3(0, 12, 0);
    const double G = 0.7 * T / 3;
    const double E = 0.9 * T;

    for (int i = 0; i < 100; ++i) {
        const float reach = (5 + 2.5f * Uniform()) * k;
        const D3DXVECTOR3 d = RandomDirection();
        const float s = (0.3f + 0.3f * Uniform()) * k;
        auto* b = SpawnParticle<CBillboard>("ball_05", G, Desc(c + reach * d, s, s, 0, colour.gathering), 5);
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseSquare, c);
        FadeInOut(*b, 0.2f, 0.98f);
        b->zEnable = 0;
        b->age = -double(i) * T / 150;
    }

    const D3DXVECTOR3 up(0, 1, 0);
    if (auto* core = SpawnParticle<CPrimitive>("ball_05", T, Desc(p, 0, 0, 0, colour.core), 5, std::uint8_t(0), &up)) {
        core->sizeChannel.Set(AnimLerp2DEarly, EaseLinear, D3DXVECTOR2(7.5f * k, 7.5f * k), D3DXVECTOR2(0.6f, 0));
        FadeInOut(*core, 0.6f, 0.98f);
        core->age = -G;
    }

    auto* galaxy = new CGalaxyBall(c, 5 * k, bright, T);
    galaxy->time = -G;

    for (int n = 0; n < 3; ++n)
        if (CEffectModel* ring = SpawnEffectCylinder(c, colour.cylinder[0], 32 * k, colour.cylinder[1], 0.3f, 0.5))
            ring->time = -(E + 0.05 * n);
    for (D3DCOLOR streaks : {D3DCOLOR(0x78FFFFFF), colour.half}) {
        auto* gather = new CConcentrate(c, streaks, 5, 0.15, 0.005, 24 * k, 0.2f);
        gather->time = -E;
    }

    for (int o = 0; o < 8; ++o)
        for (int h = 0; h < 2; ++h) {
            const double delay = E + 0.2 * RandomFraction();
            const float a = (float(o) + 0.5f * float(h)) * effect_half_turn / 4;
            const float reach = h == 0 ? 10.0f : 20.0f;
            const D3DXVECTOR3 Q = p + D3DXVECTOR3(reach * std::cos(a), 0, reach * std::sin(a));
            const D3DXVECTOR3 bend = Q + D3DXVECTOR3(0, 8.4f, 0);
            for (int j = 0; j < 3; ++j)
                Volt(c, bend, Q, j == 0 ? 1.5f * k : 0.75f * k, 1.5f * k, 0.7, !bright, delay);
            if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_11", Q, 0.7, 9 * k, colour.ring, 5))
                ring->age = -delay;
            auto* ball = new CThunderBall(&Q, 9 * k, 1.2f * k, bright, 1.1);
            ball->time = -delay;
        }

    PlaySounds({"ef075", "ef104", "ef077"});
    PlaySounds({"ef940"}, G + 0.1);
    PlaySounds({"ef146b", "ef930", "ef931", "ef933"}, E);
}

bool CGalaxyBall::Update(double dt)
{
    const galaxy_colours_t& colour = GalaxyColours(bright != 0);
    if (CueDue(time, dt, 0.01)) SpawnSwirls(centre, colour.swirl, radius, duration, sizeShare, fadeOut, false, time);
    if (time < double(fadeOut) * duration - 0.2) {
        // A galaxy without a life is full-grown at once (no 0 / 0).
        const double growth = 0.6 * duration;
        const float v = growth > 0 ? float(std::min(time / growth, 1.0)) : 1.0f;
        const float reach = (0.05f + 0.3f * v) * radius;
        for (std::uint32_t n = EmissionCount(time, dt, 0.3 - 0.15 * v), i = 0; i < n; ++i)
            for (int j = 0; j < 3; ++j) {
                const D3DXVECTOR3 d = RandomDirection();
                const D3DXVECTOR3 from = centre + 0.5f * reach * d;
                const D3DXVECTOR3 to = centre + 2.2f * reach * d;
                const D3DXVECTOR3 half = 0.5f * (from + to);
                Volt(from, half, to, j == 0 ? reach : 0.5f * reach, reach, 0.4, bright == 0, 0);
            }
    }
    return time < duration;
}

// The charges a puppet holds: they follow the point and scale their holder gives them and
// never end by themselves.

void CEnergyBall::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CEnergyBall::SetScale(float scale)
{
    size = scale;
}

bool CEnergyBall::Update(double dt)
{
    const energy_colours_t& colour = EnergyBallColours(variant);
    const D3DXVECTOR3 x = position;
    const float k = size;
    for (std::uint32_t n = EmissionCount(time, dt, 0.02), i = 0; i < n; ++i) {
        const float reach = (4 + 2 * Uniform()) * 0.3f * k;
        const D3DXVECTOR3 d = RandomDirection();
        const float s = (0.3f + 0.3f * Uniform()) * 0.3f * k;
        auto* b = SpawnParticle<CBillboard>("ball_05", 0.4, Desc(x + reach * d, s, s, 0, colour.particles), 5);
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseSquare, x);
        FadeInOut(*b, 0.2f, 0.98f);
    }
    for (std::uint32_t n = EmissionCount(4 * time, 4 * dt, 1), i = 0; i < n; ++i)
        SpawnSwirls(x, colour.swirl, k, 0.5, 0.45f, 0.55f, true, 0);
    return true;
}

void CMagma::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CMagma::SetScale(float scale)
{
    size = scale;
}

bool CMagma::Update(double dt)
{
    const D3DXVECTOR3 x = position;
    const float k = size;
    for (std::uint32_t n = EmissionCount(time, dt, 0.1), i = 0; i < n; ++i) {
        SpawnGrowingPrimitive("circle_02", x, 0.5, 0.7f * k * 1.7f, 0xFFC89664, 5);
        SpawnGrowingPrimitive("circle_02", x, 0.5, 0.7f * k * 1.7f, 0xC8000000, 2);
        for (int blob = 0; blob < 8; ++blob) {
            const float b = (0.1f + 0.4f * Uniform()) * 0.7f * k;
            const std::uint32_t alpha = 140 + IntegerDraw() % 115;
            const double life = 0.8 + 0.4 * RandomFraction();
            const D3DXVECTOR3 d = RandomDirection();
            const float rise = (20 + 20 * Uniform()) * k / 9;
            const float e = 5 - 4 * Uniform();
            const float m = e * (2 + Uniform()) * k / 9;
            const D3DXVECTOR3 velocity(m * d.x, rise + e * d.y, m * d.z);
            auto* drop = SpawnParticle<CBillboard>("ball_02", life, Desc(x, b, b, 0, WithAlpha(0xC86432, alpha)), 5);
            if (!drop) continue;
            drop->positionChannel.Set(AnimBallistic3D, EaseLinear, velocity, D3DXVECTOR3(0, -30, 0));
            FadeInOut(*drop, 0, 0.7f);
        }
    }
    return true;
}

} // namespace efEffect
