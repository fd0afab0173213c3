#include "effect/catalogue/aura.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/streaks.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float aura_pi = 3.1415927f;
constexpr float aura_turn = 6.2831855f;

// x to the nearest integer, as an alpha byte.
std::uint32_t aura_round(float x)
{
    return std::uint32_t(std::lround(x)) & 0xFFu;
}

CBillboard* aura_star_part(const char* texture, const D3DXVECTOR3& p, double lifetime, float start,
                           const D3DXVECTOR2& to, float rotation, D3DCOLOR colour, float fade_in)
{
    auto* b = SpawnParticle<CBillboard>(texture, lifetime, Desc(p, start, start, rotation, colour), 5);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseRiseHoldFall, to);
    FadeInOut(*b, fade_in, 0.6f);
    b->zEnable = 0;
    return b;
}

} // namespace

float EaseRiseHoldFall(double t)
{
    if (t < 0.15) return float(std::sqrt(t / 0.15));
    if (t < 0.6) return 1.0f;
    return float(1 - (t - 0.6) / 0.4);
}

CCombo::CCombo(const D3DXVECTOR3& position, D3DCOLOR disc_colour, D3DCOLOR streak_colour, bool sound_, int layer,
               float scale_)
    : centre(position + D3DXVECTOR3(0, 0.3f, 0)), scale(scale_), discColour(disc_colour), streakColour(streak_colour),
      particleLayer(layer), sound(sound_ ? 1 : 0)
{
}

void CCombo::Streak()
{
    const double lifetime = (0.4 + 0.2 * RandomFraction()) * baseDuration;
    const float w = (0.02f + 0.04f * Uniform()) * scale;
    const float h = (0.8f + 0.8f * Uniform()) * scale;
    const float rho = (0.7f + 0.2f * Uniform()) * scale;
    const float phi = aura_turn * Uniform();
    const D3DXVECTOR3 start = centre + D3DXVECTOR3(rho * std::cos(phi), 0, rho * std::sin(phi));
    const D3DCOLOR colour = WithAlpha(streakColour, aura_round(255 * (0.6f + 0.4f * Uniform())));
    const D3DXVECTOR3 up(0, 1, 0);
    auto* streak = SpawnParticle<CPrimitive>("effect06", lifetime, Desc(start, w, h, 0, colour), particleLayer,
                                             std::uint8_t(0), &up);
    const D3DXVECTOR3 target =
        centre + D3DXVECTOR3(1.25f * rho * std::cos(phi), (2 + Uniform()) * scale, 1.25f * rho * std::sin(phi));
    if (streak) FlyStreak(*streak, start, target, 0.2f, 0.8f);
}

void FlyStreak(CPrimitive& streak, const D3DXVECTOR3& start, const D3DXVECTOR3& target, float fade_in, float fade_out)
{
    streak.positionChannel.Set(AnimLerp3D, EaseLinear, target);
    FadeInOut(streak, fade_in, fade_out);
    D3DXVECTOR3 axis = target - start;
    D3DXVec3Normalize(&axis, &axis);
    streak.axis = axis;
    streak.alignToAxis = 1;
    streak.faceCamera = 1;
}

void CCombo::Tube(std::uint32_t segments, float top, D3DCOLOR colour, float alpha_share, const D3DXVECTOR3& scale_from,
                  const D3DXVECTOR3& scale_to, float wraps)
{
    const float phi = aura_turn * Uniform();
    const std::uint32_t alpha = aura_round(alpha_share * float(AlphaOf(colour)));
    ModelDesc d;
    d.position = centre;
    d.scale = scale_from;
    d.angle = phi;
    // Clear at the top ring, the colour's alpha at the bottom ring.
    d.topColor = WithAlpha(colour, 0);
    d.bottomColor = WithAlpha(colour, alpha);
    d.uvRect = D3DXVECTOR4(0, 0, wraps, 1);
    auto* tube = new CEffectModel(baseDuration, d, particleLayer);
    if (!tube->mesh.CreateCylinder(segments, top, 1.0f)) {
        delete tube;
        return;
    }
    tube->mesh.SetAlphaGradient(0, int(alpha), EaseLinear);
    if (!LoadEffectTexture(&tube->texture, "effect09")) WarnOnce("picture", "effect09");
    tube->channels.scale.Set(AnimLerp3D, EaseLinear, scale_to);
    tube->channels.angle.Set(AnimLerp1D, EaseLinear, phi + aura_pi / 20);
    tube->channels.alpha.Set(AnimFadeInOut, EaseSquare, 0.2f, 0.6f);
}

bool CCombo::Update(double dt)
{
    const float s = scale;
    if (!started) {
        started = 1;
        const D3DXVECTOR3 up(0, 1, 0);
        auto* disc = SpawnParticle<CPrimitive>("circle_02", 2 * baseDuration,
                                               Desc(centre, 2 * s, 2 * s, 0, WithAlpha(discColour, 255)), particleLayer,
                                               std::uint8_t(0), &up);
        if (disc) FadeInOut(*disc, 0.1f, 0.7f);
        if (sound) PlayEffectSound("ef802", 100, 0);
    }
    const std::uint32_t streaks = EmissionCount(time, dt, 0.02);
    for (std::uint32_t i = 0; i < streaks; ++i)
        Streak();
    if (tubes < 4) {
        const std::uint32_t n = EmissionCount(time, dt, 0.1);
        for (std::uint32_t i = 0; i < n && tubes < 4; ++i) {
            SpawnGrowingPrimitive("circle_18", centre, baseDuration, 1.6f * s, discColour, particleLayer);
            Tube(12, 1.5f, discColour, 0.8f, D3DXVECTOR3(0.7f * s, 4 * s, 0.7f * s), D3DXVECTOR3(s, 0, s), 3);
            ++tubes;
        }
    }
    if (ringTubes < 3) {
        const std::uint32_t n = EmissionCount(time, dt, 0.07);
        for (std::uint32_t i = 0; i < n && ringTubes < 3; ++i) {
            SpawnWideningRing(centre, 1.248f * s, baseDuration, 4.16f * s, streakColour, particleLayer);
            Tube(24, 1.3f, streakColour, 0.625f, D3DXVECTOR3(0.78f * s, 2 * s, 0.78f * s),
                 D3DXVECTOR3(2.6f * s, 0.5f * s, 2.6f * s), 4);
            ++ringTubes;
        }
    }
    return tubes < 4;
}

CPrimitive* SpawnWideningRing(const D3DXVECTOR3& position, float start_size, double lifetime, float end_size,
                              D3DCOLOR colour, int layer)
{
    const D3DXVECTOR3 up(0, 1, 0);
    auto* ring = SpawnParticle<CPrimitive>("circle_18", lifetime, Desc(position, start_size, start_size, 0, colour),
                                           layer, std::uint8_t(0), &up);
    if (!ring) return nullptr;
    ring->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(end_size, end_size));
    FadeInOut(*ring, 0, 0.7f);
    return ring;
}

void SpawnGlintStar(const D3DXVECTOR3& p, D3DCOLOR c, float s)
{
    const std::uint32_t alpha = AlphaOf(c);
    aura_star_part("cross_01", p, 1.0, 0, D3DXVECTOR2(1.2f * s, 1.2f * s), aura_pi / 4, c, 0.1f);
    aura_star_part("shine_00", p, 1.0, 0, D3DXVECTOR2(0.3f * s, s), aura_pi / 4, c, 0.1f);
    aura_star_part("shine_00", p, 1.0, 0, D3DXVECTOR2(0.3f * s, s), -aura_pi / 4, c, 0.1f);
    aura_star_part("circle_01", p, 1.0, 0.2f * s, D3DXVECTOR2(0.3f * s, 0.3f * s), 0, WithAlpha(c, alpha / 3), 0.1f);
    if (CBillboard* ring = aura_star_part("ring00", p, 0.9, 0.8f * s, D3DXVECTOR2(0.9f * s, 0.9f * s), 0,
                                          WithAlpha(0xFFFFFF, alpha / 2), 0.3f))
        ring->age = -0.05;
    PlayEffectSound("ef906", 100, 0);
}

void SpawnGatherFlash(const D3DXVECTOR3& p, int kind)
{
    constexpr D3DCOLOR colours[7] = {0xc8ffffff, 0x64c85050, 0x646464c8, 0x5064fa14,
                                     0x64969632, 0x78643296, 0x64c86432};
    const D3DCOLOR c = kind >= 1 && kind <= 6 ? colours[kind] : colours[0];
    for (int i = 0; i < 3; ++i)
        for (float size : {26.6f, 13.3f})
            if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_04", p, 0.4, size, c, 5)) ring->age = -0.06 * i;
    for (D3DCOLOR streaks : {0x78ffffffu, 0x78ffffffu, c})
        new CConcentrate(p, streaks, 5, 0.15, 0.005, 63, 0.2f);
    PlayEffectSound("ef906", 88, 0);
    PlayEffectSound("ef802", 100, 0);
}

CAria::CAria(const D3DXVECTOR3& position_, D3DCOLOR c1, D3DCOLOR c2, D3DCOLOR c3, double duration_, float size_)
    : duration(duration_), position(position_.x, position_.y, position_.z - 1), size(0.75f * size_), colour1(c1),
      colour2(c2), colour3(c3)
{
    PlayEffectSound("ef805", 100, 0);
}

void CAria::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CAria::SetScale(float s)
{
    scale = s;
}

void CAria::SetAlpha(int a)
{
    alpha = a;
}

bool CAria::SetFlag(bool on, int)
{
    rings = on ? 1 : 0;
    return true;
}

void CAria::Ray(D3DCOLOR rgb, float height_base, float width_share)
{
    const float k = scale * size;
    const double lifetime = 0.5 + 0.1 * RandomFraction();
    const float h = (height_base + Uniform()) * k;
    const float w = (width_share + width_share * Uniform()) * h;
    const std::uint32_t a = std::uint32_t(std::int64_t(160 + IntegerDraw() % 95) * alpha / 255);
    const float anchor = 1.8f + 0.6f * Uniform();
    const float theta = aura_turn * Uniform();
    SpawnSparkBall(position, WithAlpha(rgb, a), h, w, theta, anchor, lifetime);
}

bool CAria::Update(double dt)
{
    const float k = scale * size;
    if (rings && time > 0.3 && time < duration - 0.1 && EmissionCount(time, dt, 0.2) > 0) {
        const D3DCOLOR c = WithAlpha(colour1, std::uint32_t(alpha));
        if (auto* ring = SpawnParticle<CBillboard>("circle_17", 0.6, Desc(position, 0, 0, 0, c), 5)) {
            ring->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(2.4f * k, 2.4f * k));
            FadeInOut(*ring, 0, 0.7f);
            ring->zEnable = 0;
        }
    }
    const std::uint32_t n = EmissionCount(time, dt, 0.03);
    for (std::uint32_t i = 0; i < n; ++i) {
        Ray(colour1, 3, 0.005f);
        Ray(colour2, 1.6f, 0.05f);
        Ray(colour3, 1.6f, 0.05f);
    }
    return duration > time;
}

CAria* CreateKindAria(const D3DXVECTOR3& position, int kind, float size, double duration)
{
    constexpr D3DCOLOR colours[8][3] = {
        {0xffffff, 0xffffff, 0xffffff}, {0xff6446, 0xc83232, 0xc86432}, {0x6464c8, 0x3232c8, 0x643296},
        {0x64f064, 0x64f064, 0x32c832}, {0x969632, 0xc89664, 0x3c3c14}, {0xc86496, 0x643296, 0x28143c},
        {0xc86432, 0x502814, 0x502814}, {0x5fbeff, 0x6464c8, 0x3232c8},
    };
    const auto& c = colours[kind >= 1 && kind <= 7 ? kind : 0];
    return new CAria(position, c[0], c[1], c[2], duration, size);
}

CAria* CreateAriaFromRequest(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p(r.position[0], r.position[1], r.position[2]);
    return CreateKindAria(p, int(r.param), r.scale, r.param2 != 0.0f ? double(r.param2) : 1.2);
}

} // namespace efEffect
