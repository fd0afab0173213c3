#pragma once
// Healing over an area and the small hits the dispatcher shares: a wide column of rising,
// flickering crosses with glints over a disc of ground, the light healing columns in fixed
// colours, the combo ring coloured by the request's kind, and blue and orange hit impacts with
// shock rings.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Crosses rising over a disc for 7/15 s, then a central glint and six bursts of glints 0.05 s
// apart; the particle size grows with a radius beyond 3.
class CAreaHealing final : public CCatalogueEffect {
public:
    CAreaHealing(const D3DXVECTOR3& position, float size_factor, float radius, float height, float glint_size);
    void SetPosition(const D3DXVECTOR3& position) override;
    // The alpha of later crosses; 0 leaves them invisible but does not end the effect.
    void SetAlpha(int alpha) override;
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float radius;
    float height;
    float particleSize;
    std::uint32_t rgb = 0x6464C8;
    std::int32_t alpha = 200;
    std::uint8_t soundOn = 1;
    double burstClock = 0;
    std::int32_t burstCount = 6;
    std::int32_t burstsDone = 0;
    float glintSize;

private:
    void RisingCross();
    void GlintBurst();
};

// The area healing of radius s and height v, with a central glint of 1.2·s.
void SpawnEffectId23(const D3DXVECTOR3& position, float s, float v);
// A light healing column of radius s and height v in blue, and in violet.
void SpawnEffectId20(const D3DXVECTOR3& position, float s, float v);
void SpawnEffectId24(const D3DXVECTOR3& position, float s, float v);
// Forty falling glow balls and forty cross sparkles, then the violet column 0.3 s late.
void SpawnEffectId390(const D3DXVECTOR3& position, float s, float v);
// The combo ring in the two colours of the kind (grey for an unknown one), made in update
// group 2.
void SpawnEffectId5(const D3DXVECTOR3& position, float s, int kind);
// The blue and orange hits with their shock rings, turned by v.
void SpawnHitImpactBlueRings(const D3DXVECTOR3& position, float s, float v);
void SpawnEffectId14(const D3DXVECTOR3& position, float s, float v);
void SpawnEffectId15(const D3DXVECTOR3& position, float s, float v);
void SpawnEffectId16(const D3DXVECTOR3& position, float s, float v);
// Red sparks and two orange flashes; with one shock ring, effect 17.
void SpawnRedSparkBurst(const D3DXVECTOR3& position, float size);
void SpawnHitSparksRedRings(const D3DXVECTOR3& position, float s);

} // namespace efEffect
