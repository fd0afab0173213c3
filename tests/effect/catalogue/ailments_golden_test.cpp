// A lowered status, the failed item's smoke, a revival with three glints, the fortune and the
// fire bomb at its meteors, drawn on the headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_ailment_pictures : public catalogue_picture_device {};

TEST_F(catalogue_ailment_pictures, TheEffectsAtAFixedMoment)
{
    expect_shots({{"lowered_status", 38, 1, 0.6, 24, 3},
                  {"failed_item", 364, 3, 0.5, 14, 3},
                  {"revival", 25, 1.5f, 1.3, 30, 5},
                  {"fortune", 713, 2, 0.5, 12, 2},
                  {"fire_bomb_meteors", 211, 1, 2.6, 60, 12}},
                 3);
}

} // namespace
