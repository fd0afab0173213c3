#pragma once
// The blue burst that waits for its flight to land, the wind swirl flying between two points,
// the magic hit with its swirl, and the rings of knife slashes and petal storms.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// Waits out its delay, then bursts once (rings, a shine, streaks and 32 sparks) and ends.
class CReppa final : public CCatalogueEffect {
public:
    CReppa(const D3DXVECTOR3& position, float scale, double delay);
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    float scale;
};

// A flat wind swirl flying from start to end in the flight time, three turns on the way,
// circling the flight line by half its size.
void SpawnEffectId64(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, D3DCOLOR colour, double flight_time,
                     double delay);
// A hit at the target after `delay` (blue or red, or with the strike flag a yellow spark
// strike), and a swirl flying there from the start in that time.
void SpawnEffectId63(const D3DXVECTOR3& start, const D3DXVECTOR3& target, float size, bool blue, bool strike,
                     double delay);
// The blue strike form; a size of 0 is 5.
void SpawnEffectId612(const D3DXVECTOR3& start, const D3DXVECTOR3& target, float size, bool strike, double delay);
// 24 red knife slashes round the point, one every 0.03 s.
void SpawnEffectId709(const D3DXVECTOR3& position);
// The same ring in four colours in turn, each slash throwing petals.
void SpawnEffectId587(const D3DXVECTOR3& position);
// Flat rings, a red whirlwind and eight stacked petal sources.
void SpawnEffectId586(const D3DXVECTOR3& position);

} // namespace efEffect
