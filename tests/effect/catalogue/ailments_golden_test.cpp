// A lowered status, the failed item's smoke, a revival with three glints, the fortune, the fire
// bomb at its meteors, the blue bomb's ice chain and the dark magic's black holes, drawn on the
// headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_ailment_pictures : public catalogue_picture_device {};

TEST_F(catalogue_ailment_pictures, TheEffectsAtAFixedMoment)
{
    expect_shots({{"lowered_status", 38, 1, 0.6, 24, 3},
                  {"failed_item", 364, 3, 0.5, 14, 3},
                  {"revival", 25, 1.5f, 1.3, 30, 5},
                  {"fortune", 713, 2, 0.5, 12, 2},
                  {"fire_bomb_meteors", 211, 1, 2.6, 60, 12},
                  {"blue_bomb_ice_chain", 212, 1, 2.0, 60, 10},
                  {"dark_magic_black_holes", 346, 1, 1.3, 16, 2}},
                 3);
}

} // namespace
