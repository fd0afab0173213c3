#include "effect/catalogue/slash_burst.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/hits.h"
#include "effect/catalogue/knife.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/strike_burst.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"

namespace efEffect {
namespace {

constexpr float slash_turn = 6.2831855f;

void slash_ring(const char* texture, const D3DXVECTOR3& p, double lifetime, float size, D3DCOLOR colour, double delay)
{
    if (CBillboard* b = SpawnGrowingBillboardSqrt(texture, p, lifetime, size, colour, 5)) b->age = -delay;
}

// A glow ball of the burst starts up to 0.2 s late.
double slash_wait(double)
{
    return RandomBetween(-0.2, 0);
}

} // namespace

CVarneSkill1::CVarneSkill1(const D3DXVECTOR3& position_, D3DCOLOR colour_, float rotation_, float width_)
    : position(position_), width(width_), colour(colour_), rotation(rotation_)
{
}

bool CVarneSkill1::Update(double dt)
{
    return SlashLines(time, dt, lines, position, colour, rotation, 3, width);
}

void SpawnSlashBurst(const D3DXVECTOR3& p, bool yellow, float s, float flash_width, float flash_rotation)
{
    SpawnShineBurst(p, yellow ? 0xc8969632 : 0xc8c86432, s, 0);
    if (yellow) {
        SpawnSparkStrike(p, true, 0.5f * s, NoStreakAngle(), NoStreakAngle(), 3, s, true, 4, 0);
    } else {
        for (int i = 0; i < 3; ++i)
            slash_ring("circle_30", p, 0.3, 1.5f * s, 0x64c86496, 0.05 * i);
        SpawnHitSparks(p, 0xc8c85032, 16, 1.0f, s, 1.0, 0);
        SpawnImpactFlash(p, 0x78dc4669, s, 0, 0xc8dc4669, 2.0f, false, 0);
        SpawnSparkBalls(p, 0x8cc86496, 6, 0.3f, 1.1f * s, 0.6, 0);
        SpawnHitSparks(p, 0xf0c83232, 0.5f, 1.2f * s, 0.8, 0);
        SpawnShockRings(p, 0xc8c86432, s, 2, 1.0f, 0);
    }
    SpawnSlashGlowBalls(p, yellow ? 0xc8969632 : 0xc8c85032, s, slash_wait, 0);
    new CVarneSkill1(p, yellow ? 0x78969632 : 0x78c85032, flash_rotation, flash_width);
}

void SpawnEffectId540(const D3DXVECTOR3& p)
{
    SpawnHitImpactBlue(p, 6, 0);
    SpawnShockRings(p, 0xc85a5ae6, 6, 2, 1.0f, 0);
    for (int i = 0; i < 2; ++i) {
        auto* flash = SpawnParticle<CBillboard>("hit1", 0.2, Desc(p, 0, 0, 0, 0xa06464c8), 5);
        if (!flash) continue;
        flash->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(12, 12));
        FadeInOut(*flash, 0, 0.7f);
        flash->zEnable = 0;
        flash->age = -0.05 * i;
    }
    SpawnShineBurst(p, 0xc8c86432, 6, 0);
    new CVarneSkill1(p, 0x786464c8, -0.1f, 70);
}

void SpawnEffectId541(const D3DXVECTOR3& p, bool yellow, float s)
{
    SpawnSlashBurst(p, yellow, s == 0 ? 6.0f : s, 40, -0.1f);
}

void SpawnEffectId545(const D3DXVECTOR3& p, bool yellow, float s)
{
    if (s == 0) s = 12;
    for (int i = 0; i < 24; ++i) {
        const double life = 0.4 + 0.1 * RandomFraction();
        const float length = 0.35f * s * (1.6f + Uniform()) * 1.5f;
        const float turn = slash_turn * Uniform();
        const float thickness = (0.002f + 0.018f * Uniform()) * length;
        const std::uint32_t alpha = 160 + IntegerDraw() % 80;
        const float reach = 2.7f + 0.5f * Uniform();
        if (CBillboard* streak = SpawnSparkStreak(p, WithAlpha(0xffffff, alpha), life, length, thickness, turn, reach))
            streak->age = -0.2 * RandomFraction();
    }
    for (int i = 0; i < 2; ++i)
        slash_ring("circle_11", p, 0.4, 2 * s, yellow ? 0x64969632 : 0x64c85032, 0.05 * i);
    slash_ring("circle_04", p, 0.4, 4 * s, 0x64ffffff, 0);
    PlaySounds({"ef061", "sb006"});
    SpawnSlashBurst(p, yellow, s, 80, -0.1f);
}

} // namespace efEffect
