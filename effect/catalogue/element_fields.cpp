#include "effect/catalogue/element_fields.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/fire_storm.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace efEffect {
namespace {
namespace element_fields {

constexpr D3DCOLOR wind_white = 0xC8FFFFFF;

void start_after(CPrimitive* p, double delay)
{
    if (p) p->age = -delay;
}

// The two cold-wind puffs of a crystal point, `delay` late.
void wind_pair(const D3DXVECTOR3& at, double life, float q, double delay)
{
    start_after(SpawnWindPuff(at, wind_white, life, 0.4f * q, q, 2), delay);
    start_after(SpawnWindPuff(at, wind_white, life, 0.2f * q, 0.7f * q, 2), delay);
}

D3DXVECTOR3 turned_about_vertical(const D3DXVECTOR3& v, float yaw)
{
    if (yaw == 0) return v;
    const float c = std::cos(yaw), s = std::sin(yaw);
    return D3DXVECTOR3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
}

// The ground flash's alpha by the grid's count: the wider the grid, the fainter each point.
constexpr std::uint32_t ring_alpha[thunder_field_max_count + 1] = {0, 180, 128, 96, 64, 48, 32};

burning_t bottle(const D3DXVECTOR3& c, D3DCOLOR smoke, D3DCOLOR sparks, float size)
{
    return burning_t{c, 0.5f, 10, 15, smoke, sparks, 0.03, 1.5, size, size};
}

// The blue field of a count and a diamond flag; false (nothing made) for a count of 0 or less.
bool counted_field(const D3DXVECTOR3& c, int n, float s, bool diamond)
{
    if (n <= 0) return false;
    thunder_field_t f;
    f.count = n;
    f.scale = s;
    f.diamond = diamond;
    SpawnEffectId412(c, f);
    return true;
}

} // namespace element_fields
} // namespace

bool AnimSpiralRise3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                      const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    const float e = CurveOf(user, age / duration);
    const float g = e * e;
    const float angle = p1->x + 3 * effect_half_turn * g;
    *out = D3DXVECTOR3(start->x + p1->y * std::sin(angle), start->y + p1->z * g, start->z + p1->y * std::cos(angle));
    return true;
}

double SpawnEffectId48(const D3DXVECTOR3& c, float s, float w, float yaw, float tilt, float b, double d)
{
    using namespace element_fields;
    const D3DXVECTOR3 offsets[9] = {
        {0, 0, 0},          {0, 0, b},          {0, 0, -b},          {b, 0, 0},         {-b, 0, 0},
        {b / 2, 0, -b / 2}, {-b / 2, 0, b / 2}, {-b / 2, 0, -b / 2}, {b / 2, 0, b / 2},
    };
    const float height = 24 * s;
    for (int i = 0; i < 9; ++i) {
        const D3DXVECTOR3 p = c + offsets[i];
        const double life = 0.8 - 0.01 * i;
        const float z = (0.9f + 0.2f * Uniform()) * 4 * s;
        D3DXVECTOR3 axis = offsets[i] * tilt + D3DXVECTOR3(0, 14, 0);
        D3DXVec3Normalize(&axis, &axis);
        axis = turned_about_vertical(axis, yaw);
        if (CEffectModel* crystal =
                SpawnIceCrystal(p, life, z, height, axis, int(std::floor(17 * s)), ShatterIceModel, EaseRiseSqrt15))
            crystal->time = -d;
        if (w > 0)
            for (int k = 0; k < 2; ++k) {
                const double l = 0.7 + 0.2 * RandomFraction();
                const float q = (0.8f + 0.4f * Uniform()) * 7 * w;
                wind_pair(p, l, q, d);
            }
        SpawnIceGlow(p, life, 1.2f * z, 0x406464C8, -d);
        for (const D3DCOLOR colour : {0xA0643296u, 0xA03232C8u})
            SpawnIceGlow(p + D3DXVECTOR3(0, height * Uniform(), 0), life, 0.8f * z, colour, -d);
        const D3DXVECTOR3 glint = p + D3DXVECTOR3(0, height * Uniform(), 0);
        const double glint_life = 1.5 + 0.7 * RandomFraction();
        SpawnCrossGlint(glint, 0xFF6464C8, glint_life, (4 + 4 * Uniform()) * s, effect_half_turn / 4, d);
    }
    PlayEffectSound("ef376", 100, d);
    PlayEffectSound("ef051", 100, d);
    PlayEffectSound("ef095", 100, d + 0.8);
    PlayEffectSound("ef376", 100, d + 0.8);
    return 0.8;
}

void SpawnEffectId50(const D3DXVECTOR3& c, float s, double d)
{
    const float h = s / 2;
    for (int i = 0; i < 5; ++i) {
        const D3DXVECTOR3 p = c + D3DXVECTOR3(0, 4 * float(i), 0);
        const double di = d + 0.1 * i;
        const double late =
            SpawnEffectId48(p, i == 0 ? 1.5f * h : h, 0, effect_half_turn / 4, i == 0 ? 2.5f : 1.0f, 4.0f, di);
        for (int j = 0; j < 2; ++j) {
            const double l = 0.7 + 0.2 * Uniform();
            const float q = (0.8f + 0.4f * Uniform()) * 23.8f * h;
            element_fields::wind_pair(p, l, q, di + 0.1 * j);
        }
        if (i == 0) {
            PlayEffectSound("ef806", 100, d + late);
            PlayEffectSound("ef803", 100, d + late);
        }
    }
}

int ThunderFieldCount(float requested)
{
    if (!(requested > 0)) return 0;
    return int(std::min(requested, float(thunder_field_max_count)));
}

void SpawnEffectId412(const D3DXVECTOR3& c, const thunder_field_t& f)
{
    const int n = std::clamp(f.count, 0, thunder_field_max_count);
    if (n == 0) return;
    const float s = f.scale;
    const D3DCOLOR flash = WithAlpha(f.element == 0 ? 0xC86432 : 0x6464C8, element_fields::ring_alpha[n]);
    for (int i = -(n - 1); i <= n - 1; ++i)
        for (int j = -(n - 1); j <= n - 1; ++j) {
            if (f.diamond && std::abs(i) + std::abs(j) > n - 1) continue;
            const D3DXVECTOR3 p = c + D3DXVECTOR3(float(j) * f.spacing, 0, float(i) * f.spacing);
            const D3DXVECTOR3 top = p + D3DXVECTOR3(0, 40, 0);
            const D3DXVECTOR3 middle = p + D3DXVECTOR3(0, 20, 0);
            for (int k = 0; k < (f.diamond ? 3 : 2); ++k) {
                auto* bolt = new ::CLightningVolt(&top, &middle, &p, k == 0 ? 0.8f * s : 0.4f * s, 0, 0, 1.0);
                bolt->taperEnds = 1;
                bolt->time = -f.delay;
                if (f.element == 0 && !LoadEffectTexture(&bolt->texture, "thunder_04"))
                    WarnOnce("picture", "thunder_04");
            }
            if (CBillboard* ground = SpawnGrowingBillboardSqrt("circle_11", p, 0.7, 5 * s * s, flash, 5))
                ground->age = -f.delay;
            if (f.centreOnly && (i != 0 || j != 0)) continue;
            auto* ball = new CThunderBall(&p, 5 * s * s * f.ball, 0.7f, f.element != 0, 1.0);
            ball->time = -f.delay;
        }
}

void SpawnEffectId51(const D3DXVECTOR3& c, int n, float s, bool diamond)
{
    if (!element_fields::counted_field(c, n, s, diamond)) return;
    PlayEffectSound("ef153", 100, 0);
    PlayEffectSound("ef931", 100, 0);
    PlayEffectSound("ef930b", 95, 0);
}

void SpawnEffectId53(const D3DXVECTOR3& c, int n, float s, bool diamond)
{
    if (!element_fields::counted_field(c, n, s, diamond)) return;
    for (const char* name : {"ef153", "ef931", "ef930", "ef803"})
        PlayEffectSound(name, 100, 0);
}

void SpawnEffectId714(const D3DXVECTOR3& c, float s)
{
    for (int i = 0; i < 5; ++i) {
        ModelDesc d;
        d.position = c;
        // A height of 0 flattens the tube into a ring on the ground.
        d.scale = D3DXVECTOR3(3 * s, 0, 3 * s);
        d.topColor = 0x50C85032;
        d.bottomColor = 0x78C83232;
        d.uvRect = D3DXVECTOR4(0, 0, 8, 1);
        auto* ring = new CEffectModel(0.7, d, 5);
        ring->time = -0.1 * i;
        if (!ring->mesh.CreateCylinder(32, 0.5f, 1.0f)) {
            delete ring;
            continue;
        }
        if (!LoadEffectTexture(&ring->texture, "effect06")) WarnOnce("picture", "effect06");
        // The ring closes in to the centre.
        ring->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(0, 0, 0));
        ring->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.4f, 0.9f);
        ring->mesh.SetColorGradient(D3DXVECTOR4(200 / 255.0f, 80 / 255.0f, 50 / 255.0f, 80 / 255.0f),
                                    D3DXVECTOR4(200 / 255.0f, 50 / 255.0f, 50 / 255.0f, 120 / 255.0f), EaseLinear);
    }
    for (int arm = 0; arm < 3; ++arm) {
        const float angle = float(arm) * effect_turn / 3;
        for (int j = 0; j < 20; ++j) {
            const float z = (0.3f + 0.15f * Uniform()) * s;
            const float rotation = effect_turn * Uniform();
            auto* puff = SpawnParticle<CBillboard>("smoke_00", 0.8, Desc(c, z, z, rotation, 0x64C85032), 5);
            if (!puff) continue;
            puff->positionChannel.Set(AnimSpiralRise3D, EaseLinear, D3DXVECTOR3(angle, 0.9f * s, 5 * s));
            puff->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.5f * z, 1.5f * z));
            FadeInOut(*puff, 0.15f, 0.7f);
            puff->age = -(0.3 + 0.02 * j);
        }
    }
    PlayEffectSound("ef048", 100, 0);
    PlayEffectSound("ef075", 100, 0);
    for (const char* name : {"ef063", "ef064", "ef704"})
        PlayEffectSound(name, 100, 0.6);
    auto* bottle = new CMolotov(element_fields::bottle(c, 0xA0C85032, 0xC8F0321F, 0.4375f * s));
    bottle->time = -0.6;
    auto* storm = new CFireStorm(c, false, 0.2f * s);
    storm->time = -0.6;
}

void SpawnEffectId715(const D3DXVECTOR3& c)
{
    for (const char* name : {"ef063", "ef064", "ef704"})
        PlayEffectSound(name, 100, 0);
    new CMolotov(element_fields::bottle(c, 0x786464C8, 0xF03232C8, 3.5f));
    new CFireStorm(c, true, 1.6f);
}

} // namespace efEffect
