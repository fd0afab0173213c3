#pragma once
// The flash of a critical blow: two quick slashes 0.14 s apart, each a tilted slash quad, a ring
// quad, a three-part glare and a spray of sparks, with an energy gathering started at once.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

class CCriticalHit final : public CCatalogueEffect {
public:
    CCriticalHit(const D3DXVECTOR3& position, D3DCOLOR slash_colour, D3DCOLOR flash_colour, float scale);
    // A strike in the frame that reaches 0.01 s and one in the frame that reaches 0.15 s (both
    // in one long frame); ends with the second.
    bool Update(double dt) override;
    void SpawnFlash();

    D3DXVECTOR3 position;
    float scale;
    D3DCOLOR slashColour;
    D3DCOLOR flashColour;
    std::int32_t strikes = 0;

    static constexpr double strike_times[2] = {0.01, 0.15};

private:
    void Strike();
};

// 24 glowing sparks thrown out from the point; the colour's alpha is not used.
void SpawnBallSpray(const D3DXVECTOR3& position, D3DCOLOR colour, float spread);

} // namespace efEffect
