#pragma once
// The piercing thrust: a red-gold cone shot along a direction, streaks racing along it on a ring
// and ten pairs of ring cones stepping out along the line; and 554 / 613, which lay discs
// facing the thrust, throw a line of glow balls (with smoke puffs for 613) and start it.
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

class CErmidSkill7 final : public CCatalogueEffect {
public:
    // The direction is taken as unit length.
    CErmidSkill7(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, float size);
    // A streak every 0.01 s and a cone pair every 0.02 s; over with the tenth pair, or at once
    // when a cone cannot be built.
    bool Update(double dt) override;

    D3DXVECTOR3 position;
    D3DXVECTOR3 direction;
    float size;
    std::int32_t stepsMade = 0;
    // Turns the y axis onto the direction.
    D3DXMATRIX orientation;

private:
    void Streak();
};

// The thrust at the point along the facing angle; a size of 0 is taken as 6.
void SpawnEffectId554(const D3DXVECTOR3& position, bool smoke, float facing, float size);

} // namespace efEffect
