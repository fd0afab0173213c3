// The yin-yang sign and the flower light: two auras the dispatcher builds in place and hands to
// their owner, who keeps them as long as it wants. Both raise the same streaks and motes.
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/dispatch/in_place.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr D3DCOLOR grey = 0x808080;

// A streak rising off a ring just inside the aura's edge and leaning outward.
void rising_streak(const D3DXVECTOR3& p, float z, int layer, D3DCOLOR colour)
{
    const float w = (0.2f + 0.2f * Uniform()) * z;
    const float r = (0.9f + 0.1f * Uniform()) * 0.9f * z;
    const float beta = effect_turn * Uniform();
    const D3DXVECTOR3 start = p + r * D3DXVECTOR3(std::cos(beta), 0, std::sin(beta)), up(0, 1, 0);
    auto* streak =
        SpawnParticle<CPrimitive>("ball_03", 1.2, Desc(start, 0.1f * w, 2 * w, 0, colour), layer, std::uint8_t(0), &up);
    if (!streak) return;
    const D3DXVECTOR3 end(p.x + 1.125f * r * std::cos(beta), p.y + (0.9f + 0.45f * Uniform()) * z,
                          p.z + 1.125f * r * std::sin(beta));
    FlyStreak(*streak, start, end, 0.2f, 0.8f);
}

// A mote drifting straight up from a point of the aura's disc.
void rising_mote(const D3DXVECTOR3& p, float z, const char* texture, int layer, D3DCOLOR colour)
{
    const float beta = effect_turn * Uniform();
    const float e = Uniform() * z;
    const D3DXVECTOR3 start = p + e * D3DXVECTOR3(std::cos(beta), 0, std::sin(beta));
    const float g = (0.2f + 0.2f * Uniform()) * z;
    auto* mote = SpawnParticle<CBillboard>(texture, 1.4, Desc(start, g, 2 * g, 0, colour), layer);
    if (!mote) return;
    mote->positionChannel.Set(AnimLerp3D, EaseLinear, start + D3DXVECTOR3(0, (2 + 0.5f * Uniform()) * z, 0));
    FadeInOut(*mote, 0.1f, 0.7f);
}

// A disc lying flat on the ground, or the same facing the camera; fading out from 70 % of its
// life, and growing to `grow_to` along a square root when that is given.
CBillboard* disc(bool flat, const char* texture, double lifetime, const BillboardDesc& d, int layer, float fade_in,
                 const float* grow_to = nullptr)
{
    const D3DXVECTOR3 up(0, 1, 0);
    CBillboard* b = flat ? SpawnParticle<CPrimitive>(texture, lifetime, d, layer, std::uint8_t(0), &up)
                         : SpawnParticle<CBillboard>(texture, lifetime, d, layer);
    if (!b) return nullptr;
    if (grow_to) b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(*grow_to, *grow_to));
    FadeInOut(*b, fade_in, 0.7f);
    return b;
}

} // namespace

bool CYinyang::Update(double dt)
{
    const D3DXVECTOR3 p = position;
    const float z = size;
    const double t0 = time - dt;
    const std::uint32_t signs = EmissionCount(time, dt, 0.03);
    for (std::uint32_t i = 0; i < signs; ++i) {
        // Each disc turned as far as the sign had turned when it fell due: 0.5 radian a second.
        const float rho = float(0.5 * (t0 + 0.03 * i));
        if (CBillboard* b = disc(true, "yinyang", 0.5, Desc(p, 0.9f * z, 0.9f * z, rho, 0x24FFFFFF), 2, 0.3f))
            b->rotationChannel.Set(AnimLerp1D, EaseLinear, rho + 0.1f);
    }
    const float ring_size = 1.2f * z;
    for (std::uint32_t i = EmissionCount(time, dt, 0.7); i > 0; --i) {
        const D3DCOLOR colour = WithAlpha(grey, ringToggle ? 112 : 224);
        const int layer = ringToggle ? 5 : 6;
        ringToggle = !ringToggle;
        disc(true, "circle_04", 2.4, Desc(p, 0.8f * z, 0.8f * z, 0, colour), layer, 0.1f, &ring_size);
    }
    for (std::uint32_t i = EmissionCount(time, dt, 0.05); i > 0; --i) {
        const bool weak = streakToggle;
        streakToggle = !streakToggle;
        rising_streak(p, z, weak ? 5 : 6, WithAlpha(grey, weak ? 96 : 240));
    }
    for (std::uint32_t i = EmissionCount(time, dt, 0.05); i > 0; --i) {
        const bool weak = moteToggle;
        moteToggle = !moteToggle;
        rising_mote(p, z, weak ? "ball_02" : "ball_03", weak ? 5 : 6, WithAlpha(grey, weak ? 60 : 90));
    }
    return true;
}

void CFlowerLight::SetPosition(const D3DXVECTOR3& position_)
{
    position = position_;
}

void CFlowerLight::SetScale(float scale)
{
    size = scale;
}

void CFlowerLight::SetAlpha(int alpha)
{
    ended = alpha == 0;
}

bool CFlowerLight::SetFlag(bool on, int)
{
    emitting = on;
    return true;
}

// While paused nothing is emitted, and the steps that fell due are not made up on resuming.
bool CFlowerLight::Update(double dt)
{
    if (ended) return false;
    if (!emitting) return true;
    const D3DXVECTOR3 p = position;
    const float z = size;
    for (std::uint32_t i = EmissionCount(time, dt, 0.1); i > 0; --i)
        for (const bool flat : {true, false})
            disc(flat, "circle_02", 0.5, Desc(p, 0.9f * z, 0.9f * z, 0, 0x28969632), 5, 0.1f);
    const float ring_size = 1.2f * z;
    for (std::uint32_t i = EmissionCount(time, dt, 0.9); i > 0; --i)
        for (const bool flat : {true, false})
            disc(flat, "circle_11", 2.4, Desc(p, 0, 0, 0, 0x3C969632), 5, 0.1f, &ring_size);
    for (std::uint32_t i = EmissionCount(time, dt, 0.1); i > 0; --i)
        rising_streak(p, z, 5, 0x78969632);
    for (std::uint32_t i = EmissionCount(time, dt, 0.1); i > 0; --i)
        rising_mote(p, z, "ball_02", 5, 0x5D969632);
    return true;
}

} // namespace efEffect
