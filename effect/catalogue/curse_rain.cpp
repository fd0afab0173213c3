#include "effect/catalogue/curse_rain.h"

#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/falling_strike.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float rain_turn = 6.2831855f;
constexpr int rain_drops = 700;
constexpr double rain_interval = 1.0 / 350;

} // namespace

CCurseRain::CCurseRain(const D3DXVECTOR3& centre_, float scale_) : CCatalogueEffect(16), centre(centre_), scale(scale_)
{
}

CCurseRain* CCurseRain::Create(const D3DXVECTOR3& p, float k)
{
    auto* rain = new CCurseRain(p, k);
    PlaySounds({"ef940", "ef077"});
    PlaySounds({"ef077"}, 1.0);
    PlaySounds({"ef077"}, 2.0);
    for (double delay : {0.75, 1.25, 1.75, 2.25, 2.75})
        PlaySounds({"ef807z"}, delay);
    for (int i = 0; i < 40; ++i) {
        PlaySounds({"ef703"}, 0.75 + 2 * RandomFraction());
        PlaySounds({"ef704"}, 0.75 + 2 * RandomFraction());
    }
    return rain;
}

bool CCurseRain::Update(double dt)
{
    const float A = 1.4f * 3.14159265f;
    for (std::uint32_t n = EmissionCount(time, dt, rain_interval), i = 0; i < n; ++i) {
        const float theta = rain_turn * Uniform();
        const float rho = 22 * std::sqrt(Uniform());
        const D3DXVECTOR3 P = centre + D3DXVECTOR3(rho * std::cos(theta), 0, rho * std::sin(theta));
        SpawnCurseRainDrop(P, 30, 10 * scale, A, 0.75, 0);
        if (++dropCount >= rain_drops) return false;
    }
    return true;
}

void SpawnCurseRainDrop(const D3DXVECTOR3& P, float H, float S, float A, double L, double D)
{
    const D3DXVECTOR3 d(std::cos(A), std::sin(A), 0);
    const D3DXVECTOR3 from = P - H * d;
    const D3DXVECTOR3 along = -d;
    const float w = (0.04f + 0.02f * Uniform()) * S;
    if (auto* streak =
            SpawnParticle<CPrimitive>("hit2", L, Desc(from, w, 0, 0, 0xC8000000), 2, std::uint8_t(1), &along)) {
        streak->faceCamera = 1;
        const float length = (0.8f + 0.4f * Uniform()) * S;
        streak->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(w / 3, length));
        streak->positionChannel.Set(AnimLerp3D, EaseLinear, P);
        FadeInOut(*streak, 0, 0.8f);
        streak->zEnable = 0;
        streak->age = -D;
    }

    const double landed = L + D;
    const D3DXVECTOR3 up(0, 1, 0);
    for (int k = 0; k < 6; ++k) {
        const float v = (0.1f + 0.05f * Uniform()) * S;
        const float rotation = rain_turn * Uniform();
        const float rate = 0.5f + 0.5f * Uniform();
        const float spin = (IntegerDraw() & 1u) ? -rate : rate;
        auto* ripple =
            SpawnParticle<CPrimitive>("wind_00", 0.5, Desc(P, v, v, rotation, 0x32000000), 2, std::uint8_t(1), &up);
        if (!ripple) continue;
        ripple->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(4 * v, 4 * v));
        ripple->rotationChannel.Set(AnimOffset1D, EaseLinear, spin);
        FadeInOut(*ripple, 0.2f, 0.6f);
        ripple->age = -landed;
    }

    const float c = (0.02f + 0.01f * Uniform()) * S;
    for (int k = 0; k < 4; ++k) {
        const D3DXVECTOR3 e = RandomDirection();
        const float rho = 0.12f * S * (1 - 0.8f * Uniform());
        const float z = (0.3f + 0.6f * Uniform()) * c;
        const auto alpha = std::min<std::uint32_t>(255, std::uint32_t((0.7f + 0.6f * Uniform()) * 100));
        const double life = 0.4 + 0.2 * RandomFraction();
        const float out = 1 + Uniform();
        const float lift = 0.8f * (1 + Uniform()) * S;
        const D3DXVECTOR3 velocity = out * rho * e + D3DXVECTOR3(0, lift, 0);
        auto* drop = SpawnParticle<CBillboard>("ball_03", life, Desc(P + rho * e, z, z, 0, alpha << 24), 2);
        if (!drop) continue;
        drop->positionChannel.Set(AnimBallistic3D, EaseLinear, velocity, D3DXVECTOR3(0, -1.6f * S, 0));
        FadeInOut(*drop, 0, 0.7f);
        drop->age = -landed;
    }

    struct cone_t {
        D3DCOLOR colour;
        float width, height, radius;
    };
    const cone_t cones[4] = {{0x32000000, 0.04f * S, 0.8f * S, 1.0f},
                             {0x32000000, 0.05f * S, 0.4f * S, 2.0f},
                             {0x06000000, 0.04f * S, 0.8f * S, 1.0f},
                             {0x06000000, 0.05f * S, 0.4f * S, 2.0f}};
    for (const cone_t& cone : cones)
        SpawnEffectCylinder01(P, cone.colour, cone.width, cone.height, cone.radius, 2, 0.4, landed);
}

} // namespace efEffect
