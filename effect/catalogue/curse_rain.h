#pragma once
// The curse rain: for two seconds dark streaks of rain fall slanting onto random points of a
// disc of radius 22, 350 a second, each landing with spinning dark ripples, droplets and four
// splash cones.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// Ends on the update that makes its 700th drop, whatever else was due that frame; the drops
// land and splash on their own after it.
class CCurseRain final : public CCatalogueEffect {
public:
    CCurseRain(const D3DXVECTOR3& centre, float scale);
    bool Update(double dt) override;

    // The rain and its sounds: the patter spread over 0.75 to 2.75 s.
    static CCurseRain* Create(const D3DXVECTOR3& position, float scale);

    D3DXVECTOR3 centre;
    float scale;
    std::int32_t dropCount = 0;
};

// One drop falling from h units away along the angle A (in the x-y plane) onto P in the life L,
// after the delay; its splash shows when it lands.
void SpawnCurseRainDrop(const D3DXVECTOR3& landing, float height, float size, float angle, double life, double delay);

} // namespace efEffect
