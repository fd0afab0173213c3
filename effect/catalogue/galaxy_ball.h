#pragma once
// Swirling energy: the galaxy ball, a grand spell in which particles gather into a ball above
// the target, a spinning galaxy forms and crackles and sixteen strikes fall round it; and the
// two endless charges a puppet holds, the energy ball and the magma (their records are the
// dispatcher's, effect/dispatch/in_place.h; their bodies are here).
#include "effect/catalogue/catalogue_effect.h"

#include <cstdint>

namespace efEffect {

// The galaxy itself, from the end of the gathering: four swirls turning at their own speeds,
// and volts crackling out of the centre, more often and further as it grows. Draws nothing.
class CGalaxyBall final : public CCatalogueEffect {
public:
    // `bright` picks the blue colour set (the dark one is gold and takes "thunder_04" for every
    // volt); `duration` the galaxy's life, which also sets the gathering (0.7 of a third of it)
    // and the strikes (at 0.9 of it).
    static void Create(const D3DXVECTOR3& position, bool bright, float scale, double duration);
    bool Update(double dt) override;

    double duration;
    D3DXVECTOR3 centre;
    float radius;
    float sizeShare = 0.6f;
    float fadeOut = 0.98f;
    std::uint8_t bright;

private:
    CGalaxyBall(const D3DXVECTOR3& centre, float radius, bool bright, double duration);
};

// The colours of the galaxy ball: gathering particles, core, the two derived tints, the
// cylinders and the four swirls.
struct galaxy_colours_t {
    D3DCOLOR gathering, core, half, ring;
    D3DCOLOR cylinder[2];
    D3DCOLOR swirl[4];
};
const galaxy_colours_t& GalaxyColours(bool bright);

// The energy ball's particle colour and swirl colours by variant; any variant but 1, 4, 5 and
// 7 takes the green row.
struct energy_colours_t {
    D3DCOLOR particles;
    D3DCOLOR swirl[4];
};
const energy_colours_t& EnergyBallColours(int variant);

} // namespace efEffect
