#include "effect/catalogue/spell_circles.h"

#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/cures.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/upper.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr int_range_t any_integer{0, 2147483647};
const D3DXVECTOR3 vertical(0, 1, 0);

// A light pillar of the star circle: the upper-cut column in the given colour, silent.
void Pillar(const D3DXVECTOR3& at, float k, D3DCOLOR colour, double delay)
{
    auto* pillar = new CUpper(at, k, colour, 1.0f, false, 5);
    pillar->time = -delay;
}

D3DCOLOR Rgb(double red, double green, double blue)
{
    return D3DCOLOR(0xC8000000u | std::uint32_t(std::lround(red)) << 16 | std::uint32_t(std::lround(green)) << 8 |
                    std::uint32_t(std::lround(blue)));
}

} // namespace

void SpawnEffectId415(const D3DXVECTOR3& p, float k)
{
    const struct {
        const char* texture;
        int layer;
        D3DCOLOR colour;
        float spin;
    } circles[4] = {
        {"magic_01", 5, 0xDCC86432, 1},
        {"magic_01", 6, 0x78000000, 1},
        {"magic_02", 5, 0xDCC83232, -1},
        {"magic_02", 6, 0x78000000, -1},
    };
    for (const auto& c : circles) {
        auto* b = SpawnParticle<CBillboard>(c.texture, 2.0, Desc(p, k, k, 0, c.colour), c.layer);
        if (!b) continue;
        b->zEnable = 0;
        FadeInOut(*b, 0.2f, 0.8f);
        b->sizeChannel.Set(AnimLerp2DEarly, EaseSqrt, D3DXVECTOR2(2 * k, 2 * k), D3DXVECTOR2(0.6f, 0));
        b->rotationChannel.Set(AnimLerp1DEarlyCapped, EaseRoot8, 2 * effect_turn * c.spin, 0.6f);
    }
    if (auto* glow = SpawnParticle<CBillboard>("magic_01", 0.7, Desc(p, 2 * k, 2 * k, 0, 0x50C86432), 5)) {
        glow->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(2.6f * k, 2.6f * k));
        FadeInOut(*glow, 0.1f, 0.5f);
        glow->zEnable = 0;
        glow->age = -1.2;
    }
    PlaySounds({"ef096b", "ef098"});
}

void SpawnEffectId421(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 100; ++i) {
        const float f = float(i) / 100;
        const float rho = (4 + 2 * Uniform()) * k;
        for (int j = 0; j < 2; ++j) {
            const float rotation = effect_turn * Uniform();
            const float sign = (IntegerDraw() & 1u) ? 1.0f : -1.0f;
            const float rate = sign * (0.5f + 0.5f * Uniform());
            const D3DXVECTOR3 at(p.x, p.y + 12 * f, p.z);
            auto* wind = SpawnParticle<CPrimitive>("wind_00", 0.5, Desc(at, rho, rho, rotation, 0x3CFFFFFF), 2,
                                                   std::uint8_t(1), &vertical);
            if (!wind) continue;
            wind->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(4 * rho, 4 * rho));
            wind->rotationChannel.Set(AnimOffset1D, EaseLinear, rate);
            FadeInOut(*wind, 0.2f, 0.6f);
            wind->age = -(double(f) + 0.3 * j);
        }
    }

    for (int s = 0; s < 30; ++s) {
        const float a0 = effect_turn * Uniform();
        const float rho = 11 * (0.8f + 0.4f * Uniform());
        for (int m = 0; m < 50; ++m) {
            const float tau = 0.007f * float(m) + 0.05f * float(s);
            const float a = a0 + 3 * effect_half_turn * (0.003f * float(m) / 1.7f);
            const float sigma = random_between(any_integer) % 2 == 1 ? 1.0f : -1.0f;
            const D3DXVECTOR3 at =
                p + sigma * D3DXVECTOR3(rho * std::cos(a), 0, rho * std::sin(a)) + D3DXVECTOR3(0, 12 * tau / 1.7f, 0);
            const float q = 0.6f * (0.4f + 0.6f * Uniform());
            const float psi = effect_turn * Uniform();
            const double life = 1.0 + 0.6 * Uniform();
            const float sink = -1 - Uniform();
            const float lambda = (IntegerDraw() & 1u) ? -1.0f : 1.0f;
            const float turn = psi + lambda * (effect_turn - effect_half_turn * Uniform());
            const float twinkle = std::floor(200.0f * float(128 + IntegerDraw() % 127) / 255.0f) / 255.0f;
            auto* sparkle = SpawnParticle<CBillboard>("cross_00", life, Desc(at, q, q, psi, 0xC86464C8), 5);
            if (!sparkle) continue;
            sparkle->speed = 1.5;
            sparkle->age = -double(tau);
            sparkle->positionChannel.Set(AnimLerp3D, EaseSquare, at + D3DXVECTOR3(0, sink, 0));
            sparkle->rotationChannel.Set(AnimLerp1D, EaseLinear, turn);
            sparkle->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, twinkle);
        }
    }

    for (int n = 0; n < 2; ++n) {
        auto* fountain = new CCureBadStatus(D3DXVECTOR3(p.x, p.y + 3.6f * float(n), p.z), 2 * k, 0x78FFFFFF, 16 * k);
        fountain->time = -0.5 * n;
    }
    PlaySounds({"ef048", "ef071", "ef075", "ef121"});
    PlaySounds({"ef108", "ef112"}, 0.3);
}

void SpawnEffectId423(const D3DXVECTOR3& p, float k)
{
    const float R = 16 * k;
    if (auto* circle =
            SpawnParticle<CPrimitive>("magic_00", 2.5, Desc(p, R, R, 0, 0xC8C83232), 5, std::uint8_t(1), &vertical)) {
        circle->colorChannel.Set(AnimLerpColor, EaseLinear,
                                 D3DXVECTOR4(50 / 255.0f, 200 / 255.0f, 50 / 255.0f, 200 / 255.0f));
        FadeInOut(*circle, 0.4f, 0.8f);
    }
    // The points of a five-pointed star, in the order its rays are drawn.
    const float rays[5] = {0.5f, 1.7f, 0.9f, 2.1f, 1.3f};
    for (int i = 0; i <= 10; ++i) {
        const float f = float(i) / 10;
        for (float ray : rays) {
            const float alpha = ray * effect_half_turn;
            Pillar(p + D3DXVECTOR3(R * f * std::cos(alpha), 0, R * f * std::sin(alpha)), k, Rgb(200, 50 + 30 * f, 50),
                   0.5 * f);
        }
    }
    // Drawn from two opposite points at once; the last step closes the ring.
    for (int a = 0; a <= 50; ++a) {
        const float beta = effect_half_turn / 2 + effect_turn * float(a) / 50;
        const D3DXVECTOR3 offset(R * std::cos(beta), 0, R * std::sin(beta));
        const D3DCOLOR colour = Rgb(200 - 150.0 * a / 50, 50 + 150.0 * a / 50, 50);
        Pillar(p + offset, k, colour, 0.04 * a);
        Pillar(p - offset, k, colour, 0.04 * a);
    }
    for (int n = 0; n < 2; ++n)
        PlaySounds({"ef064", "ef109", "ef802"}, 0.15 * n);
    PlaySounds({"ef104"});
}

} // namespace efEffect
