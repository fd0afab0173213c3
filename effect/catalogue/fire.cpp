#include "effect/catalogue/fire.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/magic_square.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/wind.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float fire_turn = 6.2831855f;

burning_t bottle(const D3DXVECTOR3& p, float s, int count, double interval, double lifetime, float flame)
{
    return {p, s / 20 + 0.3f, 3 * s, count, 0xa0c85032, 0xc8f0321f, interval, lifetime, s, flame};
}

} // namespace

CBurning::CBurning(const burning_t& b, bool layer3_, const timing_t& timing_)
    : position(b.position), smokeSize(b.smokeSize), flameSize(b.flameSize), emberInterval(b.emberInterval),
      emberLifetime(b.emberLifetime), emberSize(b.emberSize), emberDistance(b.emberDistance), emberCount(b.emberCount),
      fireColour(b.fireColour), emberColour(b.emberColour), layer3(layer3_ ? 1 : 0), timing(timing_)
{
    Preload({"smoke_00"});
}

bool CBurning::Update(double dt)
{
    const int layer = layer3 ? 3 : 5;
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.01); k < n; ++k) {
        const float size = (0.8f + 0.4f * Uniform()) * smokeSize;
        if (timing.depthTest)
            SpawnSmokeRing(position, fireColour, size, 0.6, true, 0, 5, layer);
        else
            SpawnSmokeRingOverlay(position, fireColour, size, 0.6, 0, 5, layer);
    }
    if (embersMade < emberCount)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, emberInterval); k < n; ++k) {
            Ember();
            if (++embersMade >= emberCount) break;
        }
    if (flameSize > 0 && columnsMade < timing.columnLimit)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, timing.columnInterval); k < n; ++k) {
            SpawnCircleRing(position + D3DXVECTOR3(0, 0.1f, 0), 0.7, 1.248f * flameSize, 4.16f * flameSize, fireColour,
                            layer, timing.depthTest);
            Column(layer);
            if (++columnsMade >= timing.columnLimit) break;
        }
    return timing.endTime > time;
}

void CBurning::Ember()
{
    const double lifetime = RandomBetween(0.9, 1.1) * emberLifetime;
    const float w = (0.75f + 0.5f * Uniform()) * emberSize;
    auto* ember = SpawnParticle<CBillboard>("ball_03", lifetime, Desc(position, w, w, 0, emberColour), 5);
    if (!ember) return;
    const float a = fire_turn * Uniform();
    const float d = emberDistance;
    // Without a throw distance the ember stays where it is: no draws for its hop.
    const float r = d == 0 ? 0 : d + d * Uniform();
    const float h = d == 0 ? 0 : d + 0.5f * d * Uniform();
    if (r != 0 || h != 0)
        ember->positionChannel.Set(AnimHop3D, EaseLinear, D3DXVECTOR3(r * std::cos(a), h, r * std::sin(a)));
    FadeInOut(*ember, 0.1f, 0.9f);
    ember->zEnable = 1;
}

void CBurning::Column(int layer)
{
    const float a = fire_turn * Uniform();
    const float f = flameSize;
    const D3DCOLOR c = WithAlpha(fireColour, std::uint32_t(std::lround(float(AlphaOf(fireColour)) * 0.625f)));
    auto* m = new CEffectModel(0.7,
                               TubeDesc(position + D3DXVECTOR3(0, 0.1f, 0), D3DXVECTOR3(0.78f * f, 2 * f, 0.78f * f), a,
                                        c, D3DXVECTOR4(0, 0, 4, 1)),
                               layer);
    if (!BuildTube(*m, 24, 1.3f, 1.0f, "effect09")) return;
    SetRingAlphas(*m, 0, AlphaOf(c));
    m->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(2.6f * f, 0.5f * f, 2.6f * f));
    m->channels.angle.Set(AnimLerp1D, EaseLinear, a + 0.15707963f);
    m->channels.alpha.Set(AnimFadeInOut, EaseSquare, 0.2f, 0.6f);
    m->zEnable = timing.depthTest ? 1 : 0;
}

CMolotov::CMolotov(const burning_t& b) : CBurning(b, false, {3, 0.18, false, 0.8}) {}

CFire::CFire(const burning_t& b, bool layer3_) : CBurning(b, layer3_, {2, 0.1, true, 0.5}) {}

CBillboard* SpawnSmokeRing(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double lifetime, bool depth_test,
                           double start_age, float spread, int layer)
{
    const float w = (0.4f + 0.2f * Uniform()) * s;
    const float theta = fire_turn * Uniform();
    auto* puff = SpawnParticle<CBillboard>("smoke_00", lifetime, Desc(p, w, w, theta, colour), layer);
    if (!puff) return nullptr;
    puff->age = start_age;
    const float a = fire_turn * Uniform();
    const float r = spread * Uniform();
    const float m = -(1.3f + 0.3f * Uniform());
    const float h = (5 + 3 * Uniform()) * s;
    const D3DXVECTOR3 v(s * r * std::cos(a), 0, s * r * std::sin(a));
    const float l = float(lifetime);
    puff->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(v.x / l, s / l, v.z / l),
                              D3DXVECTOR3(m * v.x / (l * l), h / (l * l), m * v.z / (l * l)));
    puff->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * w, 2.4f * w));
    FadeInOut(*puff, 0.2f, 0.6f);
    puff->zEnable = depth_test ? 1 : 0;
    return puff;
}

CBillboard* SpawnSmokeRingOverlay(const D3DXVECTOR3& p, D3DCOLOR colour, float s, double lifetime, double start_age,
                                  float spread, int layer)
{
    return SpawnSmokeRing(p, colour, s, lifetime, false, start_age, spread, layer);
}

CMoveFire::CMoveFire(const D3DXVECTOR3& start_, const D3DXVECTOR3& target_, D3DCOLOR colour_, double travel_time,
                     float size_)
    : travelTime(travel_time), start(start_), target(target_), size(size_), colour(colour_)
{
    Preload({"smoke_00"});
}

CBBAfter* SpawnFireballHead(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double life)
{
    auto* ball = SpawnParticle<CBBAfter>("smoke", life, Desc(from, size, size, 0, colour), 5);
    if (!ball) return nullptr;
    ball->positionChannel.Set(AnimLerp3D, EaseLinear, to);
    ball->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 0));
    FadeInOut(*ball, 0.1f, 1.0f);
    ball->afterImageInterval = 0.033;
    ball->afterImageDuration = 0.3;
    return ball;
}

bool CMoveFire::Update(double dt)
{
    // A fireball with no time to fly is there already: no trail to lay, and 0 / 0 would put
    // its smoke nowhere.
    if (!(travelTime > 0)) return false;
    if (time >= 0.01 && time - dt < 0.01) {
        SpawnFireballHead(start, target, 2.5f * size, colour, travelTime);
        PlaySounds({"ef044", "ef064"});
    }
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.025); i < n; ++i) {
        const double f = ((time - dt) + 0.025 * i) / travelTime;
        const D3DXVECTOR3 point = start + (target - start) * float(f);
        SpawnSmokeDrift(nullptr, 0.4, point, colour, (0.8f + 0.4f * Uniform()) * size);
        if (f >= 1) return false;
    }
    return true;
}

void SpawnEffectId333(const D3DXVECTOR3& p, float s)
{
    PlaySounds({"ef063", "ef064"});
    new CMolotov(bottle(p, s, 12, 0.04, 1.2, 0.9f * s));
}

void SpawnEffectId46(const D3DXVECTOR3& p, float s)
{
    PlaySounds({"ef063", "ef064", "ef704"});
    new CMolotov(bottle(p, s, 15, 0.035, 1.4, s));
}

void SpawnEffectId335(const D3DXVECTOR3& p, float s)
{
    const struct {
        const char* texture;
        D3DCOLOR colour;
        float size;
        double delay;
    } rings[] = {{"circle_11", 0x64c85032, 4.2f * s, 0.1},
                 {"circle_11", 0x64c85032, 4.2f * s, 0.18},
                 {"circle_04", 0x64ffffff, 6 * s, 0.1}};
    for (const auto& r : rings)
        if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt(r.texture, p, 0.4, r.size, r.colour)) ring->age -= r.delay;
    PlaySounds({"ef063", "ef064", "ef704", "ef703"});
    new CMolotov(bottle(p, s, 18, 0.03, 1.6, s));
}

// The dispatcher makes the rings and sounds of these itself.
CMolotov* SpawnBlueBottle(int id, const D3DXVECTOR3& p)
{
    const int k = std::clamp(id - 531, 0, 2);
    const float s = float(2 + k);
    const int counts[3] = {12, 15, 18};
    const double intervals[3] = {0.04, 0.035, 0.03};
    const double lifetimes[3] = {1.2, 1.4, 1.6};
    const burning_t b{p, 0.4f + 0.05f * float(k), 3 * s, counts[k], 0x786464c8, 0xc83232c8, intervals[k], lifetimes[k],
                      s, k == 0 ? 1.8f : s};
    return new CMolotov(b);
}

CFire* SpawnGroundFire(int id, const D3DXVECTOR3& p, float scale)
{
    const float k = scale / 6;
    const bool blue = id == 60;
    const burning_t b{p,     0.45f * k, 9 * k, 13,   blue ? 0xa06464c8 : 0xa0c85032, blue ? 0xc83232c8 : 0xc8f0321f,
                      0.035, 1.4,       3 * k, 3 * k};
    return new CFire(b, true);
}

} // namespace efEffect
