#include "effect/catalogue/heal.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/in_place.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace efEffect {
namespace {

constexpr float heal_pi = 3.1415927f;
constexpr float heal_turn = 6.2831855f;
constexpr float heal_quarter_turn = 0.7853982f;

int& enchant_colour_step()
{
    static int step = 0;
    return step;
}

// A random direction built as the unit-vector draw builds it: elevation, then azimuth.
D3DXVECTOR3 heal_direction()
{
    const float a = heal_turn * Uniform();
    const float b = heal_turn * Uniform();
    D3DXVECTOR3 v;
    DirectionFromAngles(&v, a, b);
    return v;
}

// The pair of glints of a burst around the centre: sizes 2 and 4 (or the given pair) × size.
void heal_glint_pair(const D3DXVECTOR3& centre, float reach, std::uint32_t rgb, float size, float first, float second,
                     bool fraction_life)
{
    for (float factor : {first, second}) {
        const double lifetime = fraction_life ? (1 + 0.5 * RandomFraction()) / 1.5 : 1 + 0.5 * Uniform();
        D3DXVECTOR3 v;
        if (fraction_life)
            v = heal_direction();
        else
            RandomUnitVector(&v);
        const D3DXVECTOR3 at = centre + v * (reach * (0.7f + 0.8f * Uniform()));
        const float s = factor * (0.8f + 0.4f * Uniform()) * size;
        SpawnCrossGlint(at, WithAlpha(rgb, 0xFF), lifetime, s, heal_quarter_turn, 0);
    }
}

} // namespace

CBillboard* SpawnHealCross(const D3DXVECTOR3& at, double lifetime, float size, float rotation, std::uint32_t rgb)
{
    return SpawnParticle<CBillboard>("cross_00", lifetime, Desc(at, size, size, rotation, WithAlpha(rgb, 0)), 5);
}

void SpinHealCross(CBillboard& b, float theta0)
{
    const float sign = (IntegerDraw() & 1u) ? -1.0f : 1.0f;
    b.rotationChannel.Set(AnimLerp1D, EaseLinear, theta0 + sign * (heal_turn - heal_pi * Uniform()));
}

void MoveAnchor(D3DXVECTOR3& anchor, const D3DXVECTOR3& position)
{
    anchor = position;
}

float FlickerAlpha(int alpha)
{
    const std::uint32_t n = IntegerDraw();
    return float(std::int64_t(128 + n % 127) * alpha / 255) / 255.0f;
}

// The heal spiral.

CHeal::CHeal(const D3DXVECTOR3& position_, D3DCOLOR colour_, float height_factor, float size_, int repeats_,
             bool sparkle_)
    : position(position_), heightFactor(height_factor), size(size_), colour(colour_), rgb(colour_ & 0xFFFFFFu),
      alpha(int(colour_ >> 24)), repeats(std::max(repeats_, 0)), sparkle(sparkle_ ? 1 : 0)
{
    Preload({"cross_00", "cross_01", "circle_01"});
    PlayEffectSound("ef071", 100, 0);
}

void CHeal::SetPosition(const D3DXVECTOR3& p)
{
    MoveAnchor(position, p);
}

void CHeal::SetAlpha(int a)
{
    stopped = a == 0 ? 1 : 0;
}

void CHeal::Spark(const D3DXVECTOR3& at)
{
    const double life = 0.5 + 0.3 * Uniform();
    const float s = (0.4f + 0.6f * Uniform()) * size;
    const float theta = heal_turn * Uniform();
    CBillboard* b = sparkle ? SpawnHealCross(at, 2.2 * life, s, theta, rgb)
                            : SpawnParticle<CBillboard>("ball_05", life, Desc(at, s, s, theta, colour), 5);
    const float fall = -(0.5f + 0.5f * Uniform());
    if (!b) return;
    b->positionChannel.Set(AnimVelocity, EaseSquare, D3DXVECTOR3(0, fall, 0));
    if (!sparkle) {
        FadeInOut(*b, 0.1f, 0.7f);
        return;
    }
    SpinHealCross(*b, theta);
    b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, FlickerAlpha(alpha));
}

void CHeal::Fountain()
{
    const D3DXVECTOR3 q = position + D3DXVECTOR3(0, 5 * heightFactor, 0);
    for (int i = 0; i < 32; ++i) {
        const double life = 2.2 * (0.5 + 0.3 * Uniform());
        const float s = (0.4f + 0.6f * Uniform()) * size;
        const float theta = heal_turn * Uniform();
        CBillboard* b = SpawnHealCross(q, life, s, theta, rgb);
        const float m = 3 * Uniform();
        const float up = 5 + 3 * Uniform();
        if (!b) continue;
        b->positionChannel.Set(AnimBallistic, EaseLinear, D3DXVECTOR3(m * std::cos(theta), up, m * std::sin(theta)),
                               D3DXVECTOR3(0, -10, 0));
        b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, FlickerAlpha(alpha));
    }
}

bool CHeal::Update(double dt)
{
    if (stopped) return false;
    const float h = heightFactor;
    if (phase == 0) {
        const std::uint32_t k = EmissionCount(time, dt, 0.02);
        for (std::uint32_t m = 0; m < k; ++m) {
            const double te = (time - dt) + 0.02 * m;
            const float p = float(std::min(te, 0.7) / 0.7);
            const float a = 2 * heal_turn * p;
            const float rho = 3 * h * std::sqrt(std::sqrt(1 - p));
            const float y = position.y + 5 * h * p;
            const D3DXVECTOR3 d(rho * std::cos(a), 0, rho * std::sin(a));
            Spark(D3DXVECTOR3(position.x - d.x, y, position.z - d.z));
            Spark(D3DXVECTOR3(position.x + d.x, y, position.z + d.z));
        }
        if (time < 0.7) return true;
        if (!sparkle) return false;
        Fountain();
        if (repeats == 0) return false;
        phase = 1;
        time = 0;
        if (sounds) PlayEffectSound("ef108", 100, 0);
        return true;
    }
    if (bursts >= repeats) return true;
    const std::uint32_t k = EmissionCount(time, dt, 0.05);
    for (std::uint32_t m = 0; m < k; ++m) {
        heal_glint_pair(position + D3DXVECTOR3(0, 2.5f * h, 0), 3 * h, rgb, size, 2, 4, false);
        if (++bursts == repeats) return false;
    }
    return true;
}

// The short shower the dispatcher builds in place.

CSimpleHeal::CSimpleHeal() : CEffect(effect_layer_none, halvex::core::effect_group_ordinary, 1, 0.0, 0) {}

void CSimpleHeal::SetPosition(const D3DXVECTOR3& p)
{
    MoveAnchor(position, p);
}

void CSimpleHeal::SetAlpha(int a)
{
    stopped = a == 0;
}

bool CSimpleHeal::Update(double dt)
{
    if (stopped) return false;
    const D3DXVECTOR3 centre = position + D3DXVECTOR3(0, 2.5f, 0);
    const std::uint32_t crosses = EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < crosses; ++i) {
        D3DXVECTOR3 v;
        RandomUnitVector(&v);
        const D3DXVECTOR3 start = centre + v * (3 * (0.5f + 0.7f * Uniform())) + D3DXVECTOR3(0, 2, 0);
        const double life = 2.2 * (0.5 + 0.3 * Uniform());
        const float s = (0.4f + 0.6f * Uniform()) * size;
        const float theta = heal_turn * Uniform();
        CBillboard* b = SpawnHealCross(start, life, s, theta, rgb);
        const float fall = 3 + 2 * Uniform();
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseSquare, start + D3DXVECTOR3(0, -fall, 0));
        b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, FlickerAlpha(alpha));
    }
    if (bursts < count) {
        const std::uint32_t n = EmissionCount(time, dt, 0.1);
        for (std::uint32_t i = 0; i < n; ++i) {
            heal_glint_pair(centre, 3, rgb, size, 2, 4, false);
            if (++bursts == count) break;
        }
    }
    return time < 0.4;
}

// Enchantment.

CEffectEnchant::CEffectEnchant(const D3DXVECTOR3& position_, D3DCOLOR colour_, float size_)
    : CCatalogueEffect(5, 0.0, 0), position(position_), size(size_), colour(colour_)
{
}

void CEffectEnchant::SetPosition(const D3DXVECTOR3& p)
{
    MoveAnchor(position, p);
}

bool CEffectEnchant::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.05);
    for (std::uint32_t i = 0; i < n; ++i)
        SpawnEnchantStreak(position, colour, size, size);
    return true;
}

void SpawnEnchantStreak(const D3DXVECTOR3& p, D3DCOLOR colour, float spread, float width)
{
    constexpr std::uint32_t cycle[7] = {0xc83232, 0xc86432, 0x969632, 0x32c832, 0x5fbeff, 0x3232c8, 0x643296};
    const float w = (0.4f + 0.4f * Uniform()) * width;
    const float e = (0.5f + 0.3f * Uniform()) * spread;
    const float phi = heal_turn * Uniform();
    const D3DXVECTOR3 start = p + D3DXVECTOR3(e * std::cos(phi), 0.5f * Uniform() * spread, e * std::sin(phi));
    if ((colour & 0xFFFFFFu) == 0) {
        int& step = enchant_colour_step();
        colour |= cycle[step % 7];
        step = (step + 1) % 7;
    }
    const D3DXVECTOR3 up(0, 1, 0);
    auto* streak =
        SpawnParticle<CPrimitive>("ball_02", 0.4, Desc(start, 0.8f * w, 2 * w, 0, colour), 5, std::uint8_t(1), &up);
    const D3DXVECTOR3 q =
        p + D3DXVECTOR3(1.25f * e * std::cos(phi), (1 + 0.5f * Uniform()) * spread, 1.25f * e * std::sin(phi));
    if (streak) FlyStreak(*streak, start, q + (q - start) * 0.8f, 0.3f, 0.7f);
}

int EnchantColourStep()
{
    return enchant_colour_step();
}

void ResetEnchantColours()
{
    enchant_colour_step() = 0;
}

// The healing.

CHealing::CHealing(const D3DXVECTOR3& position_, float size_factor, D3DCOLOR colour, int rounds_, float big_glint,
                   float radius_, float height_)
    : position(position_), radius(radius_), height(height_),
      particleSize((std::max(radius_ - 3, 0.0f) / 6 + 1) * size_factor), rgb(colour & 0xFFFFFFu),
      alpha(int(colour >> 24)), rounds(rounds_), bigGlint(big_glint)
{
    Preload({"cross_00", "cross_01", "circle_01"});
    PlayEffectSound("ef071", 100, 0);
}

void CHealing::SetPosition(const D3DXVECTOR3& p)
{
    MoveAnchor(position, p);
}

void CHealing::SetAlpha(int a)
{
    alpha = a;
}

void CHealing::SpiralCross(const D3DXVECTOR3& at)
{
    const double life = 2 * (0.5 + 0.3 * Uniform());
    const float s = (0.4f + 0.6f * Uniform()) * particleSize;
    const float theta = heal_turn * Uniform();
    CBillboard* b = SpawnHealCross(at, life, s, theta, rgb);
    const float fall = 1 + Uniform();
    if (!b) return;
    b->speed = 1.5;
    b->positionChannel.Set(AnimLerp3D, EaseSquare, at + D3DXVECTOR3(0, -fall, 0));
    SpinHealCross(*b, theta);
    b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, FlickerAlpha(alpha));
}

void CHealing::FountainCross(const D3DXVECTOR3& at)
{
    const double life = 2 * (0.5 + 0.3 * Uniform());
    const float s = (0.4f + 0.6f * Uniform()) * particleSize;
    const float theta = heal_turn * Uniform();
    CBillboard* b = SpawnHealCross(at, life, s, theta, rgb);
    const float phi = heal_turn * Uniform();
    const float c = radius * Uniform();
    const float up = 5 + 3 * Uniform();
    if (!b) return;
    b->speed = 1.5;
    b->positionChannel.Set(AnimBallistic, EaseLinear, D3DXVECTOR3(c * std::cos(phi), up, c * std::sin(phi)),
                           D3DXVECTOR3(0, -10, 0));
    b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, FlickerAlpha(alpha));
}

bool CHealing::Update(double dt)
{
    constexpr double spiral = 7.0 / 15;
    if (alpha == 0) return false;
    if (showerTime == 0) {
        const std::uint32_t k = EmissionCount(time, dt, 1.0 / 150);
        for (std::uint32_t m = 0; m < k; ++m) {
            const double te = (time - dt) + double(m) / 150;
            const float v = float(std::min(te, spiral) / spiral);
            const float a = 2 * heal_turn * v;
            const float rho = radius * std::sqrt(std::sqrt(1 - v));
            const float y = position.y + v * height;
            const D3DXVECTOR3 d(rho * std::cos(a), 0, rho * std::sin(a));
            SpiralCross(D3DXVECTOR3(position.x - d.x, y, position.z - d.z));
            SpiralCross(D3DXVECTOR3(position.x + d.x, y, position.z + d.z));
        }
    }
    const D3DXVECTOR3 middle(position.x, position.y + height / 2, position.z);
    if (time - dt < spiral && spiral <= time) {
        const D3DXVECTOR3 q(position.x, position.y + height, position.z);
        for (int i = 0; i < 32; ++i)
            FountainCross(q);
        if (rounds == 0) return false;
        if (bigGlint > 0) {
            SpawnCrossGlint(middle, WithAlpha(rgb, 0xFF), 5.0 / 6, bigGlint, heal_quarter_turn, 0);
            PlayEffectSound("ef112", 100, 0);
        } else {
            PlayEffectSound("ef108", 100, 0);
        }
    }
    if (time >= spiral && rounds > 0) {
        showerTime += dt;
        const std::uint32_t k = EmissionCount(showerTime, dt, 0.05);
        for (std::uint32_t m = 0; m < k; ++m) {
            heal_glint_pair(middle, radius, rgb, particleSize, 2.6f, 4.0f, true);
            if (++roundsDone >= rounds) return false;
        }
    }
    return true;
}

// The point cure.

CPointCure::CPointCure(const D3DXVECTOR3& position_, D3DCOLOR colour_, bool double_cross, float cross_factor,
                       float scale_)
    : position(position_), scale(scale_), colour(colour_), doubleCross(double_cross ? 1 : 0), crossFactor(cross_factor)
{
    PlayEffectSound("ef70z", 100, 0);
}

void CPointCure::SetPosition(const D3DXVECTOR3& p)
{
    MoveAnchor(position, p);
}

void CPointCure::SetAlpha(int a)
{
    colour = (colour & 0xFFFFFFu) | (std::uint32_t(a) << 24);
}

void CPointCure::Burst()
{
    const D3DCOLOR glow = (colour & 0xFFFFFFu) | ((colour >> 25) << 24);
    for (int i = 0; i < 32; ++i) {
        const double life = 0.6 + 0.1 * Uniform();
        const float s = (0.03f + 0.07f * Uniform()) * scale;
        auto* ball = SpawnParticle<CBillboard>("ball_03", life, Desc(position, s, s, 0, glow), 5);
        const D3DXVECTOR3 v = heal_direction();
        const float reach = (1.5f - 0.8f * Uniform()) * scale;
        if (!ball) continue;
        ball->positionChannel.Set(AnimLerp3D, EaseSqrt, position + v * reach);
        FadeInOut(*ball, 0.1f, 0.7f);
    }
    const float cross = 2 * scale * crossFactor;
    const std::vector<float> turns =
        doubleCross ? std::vector<float>{heal_quarter_turn, 0} : std::vector<float>{heal_quarter_turn};
    for (float turn : turns) {
        auto* b = SpawnParticle<CBillboard>("cross_01", 0.7, Desc(position, 0, 0, turn, WithAlpha(colour, 0xFF)), 5);
        if (!b) continue;
        b->sizeChannel.Set(AnimLerp2D, EaseSinHalf, D3DXVECTOR2(cross, cross));
        FadeInOut(*b, 0.1f, 0.6f);
        b->zEnable = 0;
    }
    if (doubleCross) {
        const float ring_size = 2.5f * scale * crossFactor;
        if (auto* ring = SpawnParticle<CBillboard>("circle_30", 0.7, Desc(position, 0, 0, 0, colour), 5)) {
            ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(ring_size, ring_size));
            FadeInOut(*ring, 0, 0.7f);
            ring->zEnable = 0;
        }
    }
    PlayEffectSound(doubleCross ? "ef014" : "ef228", 100, 0.1);
}

bool CPointCure::Update(double dt)
{
    // The window is tested on the time before the frame, so that a frame jumping over its end
    // still makes the discs it passed.
    if (time - dt < 0.3) {
        const std::uint32_t n = EmissionCount(time, dt, 0.03);
        for (std::uint32_t i = 0; i < n; ++i) {
            const D3DXVECTOR3 up(0, 1, 0);
            auto* disc =
                SpawnParticle<CPrimitive>("wind_00", 0.5, Desc(position, 0, 0, 0, colour), 5, std::uint8_t(1), &up);
            if (!disc) continue;
            disc->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.4f * scale, 1.4f * scale));
            disc->rotationChannel.Set(AnimLerp1D, EaseLinear, heal_turn);
            FadeInOut(*disc, 0.1f, 0.8f);
            disc->axis = heal_direction();
        }
    }
    if (time - dt < 0.4 && 0.4 <= time) {
        Burst();
        return false;
    }
    return true;
}

} // namespace efEffect
