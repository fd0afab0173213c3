// The HUD loss: the drawers fade out and back in half a second each way, or one step short of
// done at once; footers showing HP lose it while a loss token lives.
#include "interface/screen/screen_effects_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface::testing {
namespace {

using loss_test = screen_effects_fixture;

TEST_F(loss_test, ImmediateChangesStopOneStepShortAndTheNextTickEndsThem)
{
    effects.show_loss(true, true);
    EXPECT_EQ(effects.hud_visibility(), std::numeric_limits<double>::denorm_min()) << "just above 0 at once";
    EXPECT_EQ(host->alphas.back(), effects.hud_visibility()) << "the drawers follow";
    ASSERT_EQ(host->tokens.size(), 1u);
    EXPECT_FALSE(host->tokens[0].expired()) << "the footers are hidden while the loss holds its token";
    step();
    EXPECT_EQ(effects.hud_visibility(), 0.0);
    EXPECT_EQ(host->alphas.back(), 0.0);

    effects.show_loss(false, true);
    EXPECT_EQ(effects.hud_visibility(), std::nextafter(1.0, 0.0));
    EXPECT_TRUE(host->tokens[0].expired());
    const auto loss = effects.loss();
    step();
    EXPECT_EQ(host->alphas.back(), 1.0);
    EXPECT_FALSE(loss->attached()) << "back at 1 the loss ends";
    EXPECT_EQ(effects.hud_visibility(), 1.0);
}

TEST_F(loss_test, FadesTakeHalfASecondAndAShowWhileFadingInHidesAgain)
{
    effects.show_loss(false, false);
    EXPECT_EQ(effects.loss(), nullptr) << "ending a loss that does not run makes none";
    effects.show_loss(true, false);
    steps(29);
    EXPECT_GT(effects.hud_visibility(), 0.0);
    step();
    EXPECT_EQ(effects.hud_visibility(), 0.0) << "30 sub-steps pass half a second";
    effects.show_loss(false, false);
    steps(10);
    const auto loss = effects.loss();
    const double rising = effects.hud_visibility();
    EXPECT_GT(rising, 0.3);
    effects.show_loss(true, false);
    EXPECT_EQ(effects.loss(), loss) << "the fading loss takes a new token";
    EXPECT_EQ(host->tokens.size(), 2u);
    step();
    EXPECT_LT(effects.hud_visibility(), rising);
    effects.show_loss(false, false);
    steps(40);
    EXPECT_FALSE(loss->attached());
}

TEST_F(loss_test, WithoutACockpitTheLossStillRunsAndChangesNothing)
{
    screen_effects_t orphan(core, implement.get(), {});
    orphan.show_loss(true, true);
    step();
    EXPECT_EQ(orphan.hud_visibility(), 0.0);
    EXPECT_TRUE(host->alphas.empty());
}

} // namespace
} // namespace halvex::Interface::testing
