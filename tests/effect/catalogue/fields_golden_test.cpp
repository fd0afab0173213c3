// A fatal hit, a grid of magic bursts, a crush field opening, a thunder field and a row of area
// bursts drawn on the headless device at fixed moments, camera fixed, seeded.
#include "picture_device.h"

namespace {

class catalogue_field_pictures : public catalogue_picture_device {};

TEST_F(catalogue_field_pictures, TheFieldsAtAFixedMoment)
{
    expect_shots(
        {
            {"fatal_hit", 330, 4, 0.1, 24, 0},
            {"magic_burst_grid", 55, 8, 0.15, 24, 2},
            {"crush_field_opening", 411, 10, 0.3, 36, 0},
            {"thunder_field", 412, 1.6f, 0.1, 40, 10},
            {"area_burst_row", 625, 2, 0.7, 30, 2},
        },
        0);
}

} // namespace
