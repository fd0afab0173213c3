#pragma once
// Healing and enchantment on a unit: the heal spiral with its fountain and glint bursts, the
// enchantment aura of streaks, the healing of flickering crosses in its three strengths, and
// the point cure's swirl and burst. The short shower of crosses the dispatcher builds in place
// lives with its record (effect/dispatch/in_place.h).
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// The position setter the healing classes share: later emissions start from the new point.
void MoveAnchor(D3DXVECTOR3& anchor, const D3DXVECTOR3& position);

// A flickering alpha for crosses that start invisible: floor((128 + n mod 127) × alpha / 255)
// / 255 with n a draw of the shared generator.
float FlickerAlpha(int alpha);
// A flickering "cross_00" on layer 5 that starts invisible; the caller sets its path.
CBillboard* SpawnHealCross(const D3DXVECTOR3& at, double lifetime, float size, float rotation, std::uint32_t rgb);
// The turn a spinning cross makes: to θ0 ± (2π − π u), the sign from a draw's low bit.
void SpinHealCross(CBillboard& b, float theta0);

// Two turns of rising sparks for 0.7 s; the sparkle form then throws a fountain of crosses and
// makes `repeats` bursts of glints, one every 0.05 s. A repeat count below 0 counts as none.
class CHeal final : public CCatalogueEffect {
public:
    CHeal(const D3DXVECTOR3& position, D3DCOLOR colour, float height_factor, float size, int repeats, bool sparkle);
    void SetPosition(const D3DXVECTOR3& position) override;
    // 0 ends the effect at its next update.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    std::int32_t phase = 0;
    D3DXVECTOR3 position;
    float heightFactor;
    float size;
    D3DCOLOR colour;
    std::uint32_t rgb;
    std::int32_t alpha;
    std::uint8_t sounds = 1;
    std::int32_t repeats;
    std::int32_t bursts = 0;
    std::uint8_t sparkle;
    std::uint8_t stopped = 0;

private:
    void Spark(const D3DXVECTOR3& at);
    void Fountain();
};

// Enchantment streaks thrown up around the point every 0.05 s until its owner ends it; built
// unregistered.
class CEffectEnchant final : public CCatalogueEffect {
public:
    CEffectEnchant(const D3DXVECTOR3& position, D3DCOLOR colour, float size);
    void SetPosition(const D3DXVECTOR3& position) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
};

// One stretched streak of light flying outward and up; a black colour takes the next of the
// seven colours all callers cycle through.
void SpawnEnchantStreak(const D3DXVECTOR3& position, D3DCOLOR colour, float spread, float width);
// How many black streaks have taken a colour since the last reset, and the reset (tests).
int EnchantColourStep();
void ResetEnchantColours();

// A double spiral of flickering crosses rising for 7/15 s, then a fountain, and in the stronger
// forms `rounds` glint rounds one per 0.05 s (with a big glint when its size is above 0).
class CHealing final : public CCatalogueEffect {
public:
    CHealing(const D3DXVECTOR3& position, float size_factor, D3DCOLOR colour, int rounds, float big_glint, float radius,
             float height);
    void SetPosition(const D3DXVECTOR3& position) override;
    // The alpha of later particles; 0 ends the effect at its next update.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float radius;
    float height;
    float particleSize;
    std::uint32_t rgb;
    std::int32_t alpha;
    double showerTime = 0;
    std::int32_t rounds;
    std::int32_t roundsDone = 0;
    float bigGlint;

private:
    void SpiralCross(const D3DXVECTOR3& at);
    void FountainCross(const D3DXVECTOR3& at);
};

// Wind discs swirling at the point while the time before the frame is below 0.3 s, then at
// 0.4 s a burst of glow balls under one or two crosses, and the end.
class CPointCure final : public CCatalogueEffect {
public:
    CPointCure(const D3DXVECTOR3& position, D3DCOLOR colour, bool double_cross, float cross_factor, float scale);
    void SetPosition(const D3DXVECTOR3& position) override;
    // Replaces the colour's alpha byte.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR colour;
    std::uint8_t doubleCross;
    float crossFactor;

private:
    void Burst();
};

} // namespace efEffect
