#pragma once
// The capture (two counter-rotating rings on the ground, light streaking inward and motes
// falling onto the spot), the short white strobe, the resonance's rainbow pulses and the
// thunder strike.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// A flat "s_ring0" ring every 0.1 s for its duration, turned by t × spin and turning on by a
// fifth of the spin over its life.
class CHokaku final : public CCatalogueEffect {
public:
    CHokaku(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float spin, double duration);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 position;
    float size;
    D3DCOLOR colour;
    // Radians per second; the sign sets the direction.
    float spin;
};

// Sixty falling motes and inward streaks in the capture's colour, one pair every 0.01 s after
// `delay`.
void SpawnEffectId591(const D3DXVECTOR3& position, D3DCOLOR colour, float scale, double delay);
// Six white flashes within 0.33 s.
void SpawnEffectId579(const D3DXVECTOR3& position, float scale);
// A thunder strike: two cylinders, two flashes, a spark circle and a lightning burst, `delay`
// + 0.1 s later.
void SpawnEffectId584(const D3DXVECTOR3& position, float scale, double delay);

} // namespace efEffect
