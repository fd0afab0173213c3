#include "effect/catalogue/strike_burst.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace efEffect {
namespace {

constexpr float strike_two_pi = 6.28318531f;

struct strike_colours_t {
    D3DCOLOR main, ring, glow, sparks;
};

enum class strike_extra_t { none, lightning, spiral, shards };

struct strike_t {
    D3DXVECTOR3 position;
    bool sounds;
    float size;
    float angle, mirror, length;
    float extra_value;
    strike_extra_t extra;
    bool rings;
    strike_colours_t colours;
    double delay;
};

void strike_sound(const char* name, double delay)
{
    PlayEffectSound(name, 100, delay);
}

// The shared recipe of the three strikes; answers nothing, keeps nothing.
void strike(const strike_t& k)
{
    const D3DXVECTOR3& p = k.position;
    const float s = k.size;
    float theta = 0;
    if (k.angle != NoStreakAngle()) {
        float angle = k.angle;
        if (angle < 0) angle += 360;
        if (k.mirror < 0) angle = 360 - angle;
        theta = angle * 0.01745329238f;
        const D3DXVECTOR3 d = ScreenDirection(theta) * (1.5f * s);
        for (int i = 0; i < 3; ++i) {
            auto* streak = SpawnParticle<CBillboard>("spark_ball", 0.2,
                                                     Desc(p - k.length * d, 0.06f * s, 0.06f * s * k.length, theta,
                                                          k.colours.main, D3DXVECTOR4(0.75f, 0, 1, 1)),
                                                     5);
            if (!streak) continue;
            streak->positionChannel.Set(AnimLerp3D, EaseLinear, p + k.length * d);
            streak->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0.4f * s, 2 * s * k.length));
            FadeInOut(*streak, 0.1f, 0.7f);
            streak->zEnable = 0;
            streak->age = -(k.delay + 0.05 * i);
        }
    }
    const double later = k.delay + 0.1;
    for (int i = 0; i < 2; ++i)
        if (CEffectModel* ring = SpawnEffectCylinder(p, k.colours.ring, 2 * s, k.colours.glow, 1.0f, 0.4))
            ring->time = -(later + 0.07 * i);
    for (int j = 0; j < 2; ++j) {
        auto* flash = SpawnParticle<CBillboard>("hit1", 0.2, Desc(p, 0, 0, 0, k.colours.main), 5);
        if (!flash) continue;
        flash->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.4f * s, 1.4f * s));
        FadeInOut(*flash, 0, 0.7f);
        flash->zEnable = 0;
        flash->age = -(later + 0.05 * j);
    }
    SpawnHitSparkCircle(p, k.colours.sparks, 0.7f * s, 12, 0.1f, 1.0, later);
    if (k.extra_value > 0) {
        switch (k.extra) {
        case strike_extra_t::lightning: SpawnLightningBurst(p, s, later, 0.1); break;
        case strike_extra_t::spiral: SpawnEffectId660(p, k.colours.main, s, theta, k.extra_value, 0.1); break;
        case strike_extra_t::shards: SpawnEffectId661(p, s, 0); break;
        case strike_extra_t::none: break;
        }
    }
    if (k.rings) {
        for (int i = 0; i < 2; ++i)
            if (CBillboard* b = SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 2.8f * s, k.colours.glow, 5))
                b->age = -(later + 0.08 * i);
        if (CBillboard* b = SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 4 * s, 0x64ffffff, 5)) b->age = -later;
    }
    if (k.extra == strike_extra_t::shards) {
        strike_sound("ef909", 0);
        strike_sound("ef376", 0);
        if (k.sounds) {
            strike_sound("ef933", 0);
            strike_sound("ef095", 0.1);
        }
        if (k.rings) {
            strike_sound("ef082", 0);
            strike_sound("ef703", 0.1);
            strike_sound("ef806", 0.1);
        }
        return;
    }
    strike_sound("ef909", 0);
    strike_sound("ef060", later);
    strike_sound("ef061", later);
    if (k.sounds) {
        strike_sound("ef933", 0);
        strike_sound("ef063", later);
        strike_sound("ef064", later);
    }
    if (k.rings) {
        strike_sound("ef082", 0);
        strike_sound("ef703", later);
        strike_sound("ef704", later);
    }
}

// The screen's right and up in the world: the camera's, or the world's x and y without one.
void screen_axes(D3DXVECTOR3& right, D3DXVECTOR3& up)
{
    const EffectCamera& camera = GetEffectCamera();
    D3DXVECTOR3 forward = camera.forward;
    right = camera.right;
    if (D3DXVec3LengthSq(&forward) < 1e-12f || D3DXVec3LengthSq(&right) < 1e-12f) {
        right = D3DXVECTOR3(1, 0, 0);
        up = D3DXVECTOR3(0, 1, 0);
        return;
    }
    D3DXVec3Normalize(&forward, &forward);
    D3DXVec3Normalize(&right, &right);
    D3DXVec3Cross(&up, &forward, &right);
    D3DXVec3Normalize(&up, &up);
}

} // namespace

float NoStreakAngle()
{
    return std::numeric_limits<float>::max();
}

D3DXVECTOR3 ScreenDirection(float phi)
{
    D3DXVECTOR3 right, up;
    screen_axes(right, up);
    return std::sin(phi) * right + std::cos(phi) * up;
}

void SpawnSparkStrike(const D3DXVECTOR3& position, bool sounds, float size, float angle, float mirror, float length,
                      float lightning, bool rings, int colour_set, double delay)
{
    const strike_colours_t colours = colour_set == 3 ? strike_colours_t{0xc832d732, 0x506464c8, 0x6432c832, 0xc864fa14}
                                                     : strike_colours_t{0xc8a0a032, 0x506464c8, 0x64969632, 0xc8ffd700};
    strike(
        {position, sounds, size, angle, mirror, length, lightning, strike_extra_t::lightning, rings, colours, delay});
}

void SpawnEffectId144(const D3DXVECTOR3& position, bool sounds, float size, float angle, float mirror, float length,
                      float spiral, bool rings, bool switched)
{
    const strike_colours_t colours = switched ? strike_colours_t{0xc86464c8, 0x506464c8, 0x643250c8, 0xc83264c8}
                                              : strike_colours_t{0xc8dc4669, 0x50dc4669, 0x64c85032, 0xc8c86432};
    // This strike always has its streak.
    if (angle == NoStreakAngle()) angle = 0;
    strike({position, sounds, size, angle, mirror, length, spiral, strike_extra_t::spiral, rings, colours, 0});
}

void SpawnEffectId308(const D3DXVECTOR3& position, bool sounds, float size, float angle, float mirror, float length,
                      float shards, bool rings)
{
    if (angle == NoStreakAngle()) angle = 0;
    strike({position,
            sounds,
            size,
            angle,
            mirror,
            length,
            shards,
            strike_extra_t::shards,
            rings,
            {0xc85046f0, 0x506464c8, 0x643232c8, 0xc85a5ae6},
            0});
}

void SpawnEffectId199(const D3DXVECTOR3& position, float size, float angle, float mirror)
{
    SpawnEffectId144(position, false, size, angle, mirror, 1.0f, 0, false, false);
}

void SpawnEffectId200(const D3DXVECTOR3& position, float size, float angle, float mirror)
{
    SpawnEffectId144(position, true, size, angle, mirror, 1.4f, 1.5f, false, false);
}

void SpawnEffectId201(const D3DXVECTOR3& position, float size, float angle, float mirror)
{
    SpawnEffectId144(position, true, size, angle, mirror, 3.0f, 2.0f, true, false);
}

void SpawnEffectId660(const D3DXVECTOR3& p, D3DCOLOR colour, float s, float phi, float length, double delay)
{
    const float sgn = ScreenDirection(phi).y < 0 ? 1.0f : -1.0f;
    D3DXVECTOR3 right, up;
    screen_axes(right, up);
    for (int i = 0; i < 40; ++i) {
        const float v = float(i) / 40;
        const float rho = v * length;
        const float sweep = v * 3.14159265f;
        const double wait = delay + 0.5 * v;
        for (int j = 0; j < 4; ++j) {
            const float beta = sgn * sweep + float(j) * 1.57079633f;
            const D3DXVECTOR3 w = std::sin(beta) * right + std::cos(beta) * up;
            if (CBillboard* puff = SpawnSmokeRing(p + rho * w, colour, 0.3f * s, 0.3, false, 0, 5.0f, 5))
                puff->age = -wait;
        }
    }
}

void SpawnEffectId661(const D3DXVECTOR3& p, float s, double delay)
{
    for (int n = 0; n < 12; ++n) {
        const float e = (0.15f + 0.15f * Uniform()) * s;
        const double life = 0.4 + 0.1 * RandomFraction();
        const float turn = strike_two_pi * Uniform();
        const float h = strike_two_pi * Uniform();
        const float k = 1.4f + 0.7f * Uniform();
        const double wait = 0.2 * RandomFraction() + delay;
        auto* shard = SpawnParticle<CBillboard>("ice_01", life, Desc(p, e, e, turn, 0xc86464c8), 5);
        if (!shard) continue;
        shard->positionChannel.Set(AnimLerp3D, EaseSqrt, p + k * s * D3DXVECTOR3(std::sin(h), std::cos(h), 0));
        FadeInOut(*shard, 0.1f, 0.7f);
        shard->zEnable = 0;
        shard->age = -wait;
    }
}

void SpawnLightningBurst(const D3DXVECTOR3& p, float s, double delay, double lead)
{
    for (int n = 0; n < 30; ++n) {
        const double life = 0.15 + 0.1 * Uniform();
        const float jitter = (0.1f + 0.1f * Uniform()) * s;
        const float width = (0.04f + 0.04f * Uniform()) * s;
        D3DXVECTOR3 a, b;
        RandomUnitVector(&a);
        const D3DXVECTOR3 end = p + 2 * s * a;
        RandomUnitVector(&b);
        const D3DXVECTOR3 control = (p + end) * 0.5f + (s / 3 - s * Uniform() / 12) * b;
        CLightningRun* bolt = CLightningRun::Create("thunder_04", &p, &control, &end, width, jitter, 15, 0.5f, life);
        if (!bolt) continue;
        bolt->zEnable = 0;
        bolt->time = -(0.3 * RandomFraction() + std::max(0.0, delay - lead));
    }
}

void SpawnEffectId716(const D3DXVECTOR3& p, float s)
{
    SpawnSparkStrike(p, true, s, NoStreakAngle(), 0, 3.0f, 1, true, 4, 0);
    for (int n = 0; n < 2; ++n) {
        SpawnBallBurst(p, 0xc8c86432, 0.6f * s);
        SpawnShockRings(p, 0xf0c83232, 0.6f * s, 2, 1.4f, 0);
        SpawnHitSparks(p, 0xf0c83232, 1.0f, 0.72f * s, 0.8, 0);
    }
    PlaySounds({"sb005", "sb002", "sb006"});
}

} // namespace efEffect
