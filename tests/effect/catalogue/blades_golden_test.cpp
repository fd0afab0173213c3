// The sword skills, the knife's wind blade, a ring pillar, the web trap and a ground fire drawn
// on the headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_blade_pictures : public catalogue_picture_device {};

TEST_F(catalogue_blade_pictures, TheEffectsAtAFixedMoment)
{
    expect_shots(
        {
            {"sword_pillar", 197, 3, 0.3, 16, 3},
            {"sword_spiral", 198, 3, 0.6, 16, 1},
            {"sword_thunder", 202, 3, 0.3, 16, 1},
            {"sword_whirl", 609, 2, 0.4, 12, 0},
            {"knife_blade", 206, 2, 0.2, 12, 0},
            {"ring_pillar", 235, 2, 0.8, 20, 4},
            {"web_trap", 278, 3, 1.2, 12, 0},
            {"ground_fire", 282, 2, 0.3, 12, 2},
        },
        0.7f);
}

} // namespace
