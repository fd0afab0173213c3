#pragma once
// The thrown fireball and the fire shots that launch it: a flash at the caster, a burst of smoke
// toward the target, the fireball flying straight there and a row of five fires lit when it
// arrives, in the colours of a variant.
#include "effect/catalogue/catalogue_effect.h"

namespace efEffect {

// A fireball from the start to the end point in the flight time: its head is a free after-image
// billboard with the same life, and it lays smoke along the line at the moments of its 0.025 s
// slots (not at the head). It ends on the first update at or past the flight time.
class CFireball final : public CCatalogueEffect {
public:
    CFireball(const D3DXVECTOR3& start, const D3DXVECTOR3& end, D3DCOLOR colour, double flight_time, float size);
    bool Update(double dt) override;

    double flightTime;
    D3DXVECTOR3 start;
    D3DXVECTOR3 end;
    float size;
    D3DCOLOR colour;
};

// The five colours of a shot's variant: the caster's flash (start, end), the fires' smoke and
// flames, and the smoke and fireball. Variants other than 1, 4, 5 and 7 are white.
struct fire_shot_colours_t {
    D3DCOLOR flashStart, flashEnd, fireSmoke, fireFlame, smoke;
};
fire_shot_colours_t FireShotColours(int variant);

// The unit vector from the start toward the end; a shot aimed at its own start has no
// direction, so its smoke bursts along +z.
D3DXVECTOR3 FireShotHeading(const D3DXVECTOR3& start, const D3DXVECTOR3& end);

// The whole shot of size S and flight time T; the fires and the impact sounds wait T.
void SpawnEffectId659(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, int variant, double flight_time);
// The same at size 3 in the fire colours (variant 1) and the blue ones (variant 7).
void SpawnEffectId78(const D3DXVECTOR3& start, const D3DXVECTOR3& end, double flight_time);
void SpawnEffectId79(const D3DXVECTOR3& start, const D3DXVECTOR3& end, double flight_time);

} // namespace efEffect
