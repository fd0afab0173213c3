// The laser, the curse, notes, the falling strike, strike bursts, knife slashes, the skill's slash
// burst and the spinning blow drawn on the headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_strike_pictures : public catalogue_picture_device {};

TEST_F(catalogue_strike_pictures, TheEffectsAtAFixedMoment)
{
    expect_shots(
        {
            {"laser", 220, 1, 0.5, 30, 1},
            {"curse_burst", 221, 10, 2.3, 40, 0},
            {"notes", 603, 2, 0.3, 12, 2},
            {"falling_strike", 208, 1, 0.6, 12, 1},
            {"skill_flash", 180, 4, 0.2, 16, 2},
            {"strike_lightning", 323, 2, 0.2, 12, 0},
            {"strike_spiral", 201, 2, 0.3, 12, 0},
            {"slash_burst", 157, 2, 0.1, 12, 0},
            {"knife_slashes", 228, 2, 0.3, 12, 0},
            {"ring_burst", 159, 2, 0.2, 12, 0},
            {"pillar_fans", 616, 2, 0.2, 60, 10},
            {"skill_slash", 545, 0, 0.1, 50, 0},
            {"spinning_blow", 205, 2, 0.3, 16, 2},
        },
        30);
}

} // namespace
