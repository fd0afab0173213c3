#include "effect/catalogue/poison.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/sword_arts.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/mesh/model.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float poison_pi = 3.14159265f;

// A "bubble_00" sprite played once over its second: it rises by `lift`, fades in over 10 % and
// out after 70 %, never hidden by the scene.
CBBSprite* rising_bubble(const D3DXVECTOR3& at, float half_size, D3DCOLOR colour, int layer, float lift)
{
    auto* b = SpawnParticle<CBBSprite>("bubble_00", 1.0, Desc(at, half_size, half_size, 0, colour), layer);
    if (!b) return nullptr;
    b->positionChannel.Set(AnimLerp3D, EaseLinear, at + D3DXVECTOR3(0, lift, 0));
    FadeInOut(*b, 0.1f, 0.7f);
    b->zEnable = 0;
    HoldingSheet(*b, 2, 4, 0, 1.0);
    return b;
}

// A smoke cloud `start` seconds into its 0.6 s life.
void late_smoke(const D3DXVECTOR3& at, float end_radius, D3DCOLOR colour)
{
    auto* smoke = new CSmoke(at, end_radius, colour, nullptr, 0.015, 1.0f, 0);
    smoke->time = 0.4;
}

void cloud_with_smoke(const D3DXVECTOR3& p, float s)
{
    const float s2 = 0.6f * s + 2;
    SpawnEffectId29(p, s2);
    SpawnGlowRing(p, 0x7832C832, 0.6f * s2, 5, 0);
    PlaySounds({"ef098"});
    late_smoke(p + D3DXVECTOR3(0, s2 / 4, 0), s2, 0xA032C832);
    PlaySounds({"ef098"});
}

} // namespace

CBatPoison::CBatPoison(const D3DXVECTOR3& position_, float size_, float height_factor, D3DCOLOR smoke, D3DCOLOR bubble,
                       std::int32_t bubble_layer)
    : position(position_), size(size_), heightFactor(height_factor), smokeColour(smoke), bubbleColour(bubble),
      bubbleLayer(bubble_layer)
{
    Preload({"smoke_00"});
}

bool CBatPoison::Update(double dt)
{
    const float S = size, F = heightFactor;
    const std::uint32_t n = EmissionCount(time, dt, 0.04);
    for (std::uint32_t i = 0; i < n; ++i) {
        const D3DXVECTOR3 d = RandomDirection();
        if (time < 0.6) {
            const float k = 3 - 2 * Uniform();
            const D3DXVECTOR3 o(k * d.x * S, (k * d.y + 5) * S * F, k * d.z * S);
            const float z = (1 + Uniform()) * S;
            const float sink = (-3 - 2 * Uniform()) * F;
            const D3DXVECTOR3 v(-0.5f * o.x, sink, -0.5f * o.z);
            SpawnSmokeTrio(position + o, smokeColour, z, &v, 0, 1.0);
            continue;
        }
        const float k = 6 - 4 * Uniform();
        const D3DXVECTOR3 o(k * d.x * S, (k * d.y + 2.5f) * S * F, k * d.z * S);
        const float z = (0.3f + 0.2f * Uniform()) * S;
        const float lift = (1.5f + Uniform()) * S * F;
        rising_bubble(position + o, z, bubbleColour, bubbleLayer, lift);
    }
    return time < 1.2;
}

void SpawnGlowRing(const D3DXVECTOR3& position, D3DCOLOR colour, float R, int layer, double delay)
{
    const D3DCOLOR start = WithAlpha(colour, AlphaOf(colour) * 60 / 100);
    for (int g = 0; g < 30; ++g) {
        const float a = 2 * poison_pi * Uniform();
        const float rho = Uniform() * R;
        const D3DXVECTOR3 at = position + D3DXVECTOR3(rho * std::cos(a), 0, rho * std::sin(a));
        const float w = (0.2f + 0.2f * Uniform()) * R;
        const float rise = (2 + 0.5f * Uniform()) * 3 * R;
        auto* b = SpawnParticle<CBillboard>("ball_02", 0.7, Desc(at, w, 2 * w, 0, start), layer);
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseSquare, at + D3DXVECTOR3(0, rise, 0));
        b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(3 * w, 6 * w));
        b->colorChannel.Set(AnimLerpColor, EaseLinear, UnpackColor(colour));
        FadeInOut(*b, 0.1f, 0.7f);
        b->age = -(0.01 * g + delay);
    }
}

void SpawnEffectId29(const D3DXVECTOR3& p, float s)
{
    new CBatPoison(p, s / 3, 0.6f, 0xA032C832, 0x7832C832, 5);
    PlaySounds({"ef072", "ef807z"});
}

void SpawnEffectId30(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId29(p, s);
    SpawnGlowRing(p, 0x7832C832, 0.6f * s, 5, 0);
    PlaySounds({"ef098"});
}

void SpawnEffectId32(const D3DXVECTOR3& p, float s)
{
    cloud_with_smoke(p, s);
}

void SpawnEffectId395(const D3DXVECTOR3& p, float s)
{
    const float h = 1.4f * s;
    const D3DXVECTOR3 q = p + D3DXVECTOR3(0, h, 0);
    // 5π/4.
    const double lag = SpawnSlashFlashes(q, 0x8C64FA14, h, 3.926991f, 0xC864FA14);
    SpawnSparkBalls(q, 0x8C32C832, 8, 0.15f, 1.1f * h, 0.6, lag);
    SpawnHitStreaks(q, 0xF0145014, 1.2f * h, 12, 0.5f, 0.8, lag);
    PlaySounds({"sb020", "sb023"});
    cloud_with_smoke(p, s);
}

void SpawnEffectId363(const D3DXVECTOR3& p, D3DCOLOR c, float s, int n)
{
    for (int i = 0; i < n; ++i) {
        const float u = float(i) / float(n);
        const float a = 2 * poison_pi * Uniform();
        const float rho = 4 * std::sqrt(u) * s / 3;
        const float y = 2.5f * Uniform() * s / 3;
        const float z = (0.15f + 0.1f * Uniform()) * s / 3;
        const float lift = (1.5f + Uniform()) * s / 6;
        const D3DXVECTOR3 at = p + D3DXVECTOR3(rho * std::cos(a), y, rho * std::sin(a));
        if (CBBSprite* b = rising_bubble(at, z, c, 5, lift)) b->age = -0.02 * i;
    }
    SpawnSmokePuff(nullptr, 0, p, c, s);
    late_smoke(p + D3DXVECTOR3(0, 0.15f * s, 0), 0.6f * s, c);
    late_smoke(p + D3DXVECTOR3(0, 0.2f * s, 0), 0.8f * s, c);
    late_smoke(p + D3DXVECTOR3(0, 0.25f * s, 0), s, c);
    late_smoke(p + D3DXVECTOR3(0, 0.25f * s, 0), s, c);
}

void SpawnEffectId31(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId363(p, 0xA032C832, s, 60);
    PlaySounds({"ef072", "ef807z", "ef098", "ef077b"});
}

void SpawnEffectId35(const D3DXVECTOR3& p, float s, float H, double D)
{
    for (int i = 0; i < 60; ++i) {
        const float u = float(i) / 60;
        const float A = (1.1f + 0.3f * Uniform()) * s * u;
        const float Y = std::sin(poison_pi * u) * s / 5;
        const float b = 4 * poison_pi * u;
        const double T = 1.2 + 0.3 * Uniform();
        SpawnOrbitingWind(p + D3DXVECTOR3(0, u * H, 0), A, A, Y, b, T, D);
        SpawnOrbitingWind(p + D3DXVECTOR3(0, (1 - u) * H, 0), A, A, Y, b, T, D);
    }
    PlaySounds({"ef073", "ef810", "ef098"}, D);
}

bool SpawnOrbitingWind(const D3DXVECTOR3& position, float z0, float z1, float Y, float b, double T, double D)
{
    const float q = 2 * poison_pi * Uniform();
    const bool flip_u = IntegerDraw() & 1u;
    const bool flip_v = IntegerDraw() & 1u;
    const D3DXVECTOR4 uv(flip_u ? 1.0f : 0.0f, flip_v ? 1.0f : 0.0f, flip_u ? 0.0f : 1.0f, flip_v ? 0.0f : 1.0f);
    const D3DXVECTOR3 up(0, 1, 0);
    auto* w =
        SpawnParticle<CPrimitive>("wind_00", T, Desc(position, z0, z0, q, 0x50C86432, uv), 5, std::uint8_t(0), &up);
    if (!w) return false;
    // (azimuth, elevation, radius) from the start angle to four turns a second later.
    w->positionChannel.Set(AnimOrbit3D, EaseLinear, D3DXVECTOR3(b, 0, Y),
                           D3DXVECTOR3(b + 8 * poison_pi * float(T), 0, Y));
    w->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(z1, z1));
    w->rotationChannel.Set(AnimLerp1D, EaseLinear, q + 2 * poison_pi * float(T));
    FadeInOut(*w, 0.2f, 0.8f);
    w->age = -D;
    return true;
}

} // namespace efEffect
