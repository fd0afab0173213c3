// A trading pair of sample units halfway round their circle, drawn on a headless device.
#include "interface/move/swap.h"
#include "interface/world_picture_fixture.h"

#include <cmath>

namespace halvex::Interface::testing {
namespace {

using swap_golden = world_picture_fixture;

TEST_F(swap_golden, ATradingPairAtHalfTimeStandsAcrossTheCircle)
{
    // A at (4, 3) and B at (6, 3) trade places in half a second: a quarter of a second in, they
    // stand a quarter turn round, one cell below and above the middle.
    look_from({0.0f, 12.0f, -22.0f}, {0.0f, 0.0f, 0.0f}); // the whole circle in view
    const actor_ptr a = unit(1, 10, 4, 3), b = unit(2, 20, 6, 3);
    ASSERT_TRUE(a && b) << "units of kinds 10 and 20";
    implement->primary_container()->push(make_trade_places_callback(*implement, 1, 2, {NAN, NAN}, {}, 0.5));
    run(0.25);
    const auto half = drawn_grid_point(*a);
    EXPECT_NEAR(half.x, 5.0f, 0.05f);
    EXPECT_NEAR(std::abs(half.z - 3.0f), 1.0f, 0.05f);
    EXPECT_TRUE(matches("swap_half_time"));
}

} // namespace
} // namespace halvex::Interface::testing
