#include "hud_fixture.h"
#include "interface/hud/player_drawers.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"

#include <cmath>
#include <gtest/gtest.h>

namespace halvex::Interface {
namespace {

using PlayerDrawers = testing::hud_fixture;

TEST_F(PlayerDrawers, MpPipsZigzagAndFlash)
{
    auto mp = make_mp_drawer(core, 3, 5, true);
    EXPECT_EQ(mp->key(), 0x7fff800d);
    ASSERT_EQ(mp->pips.size(), 5u);
    const D3DXVECTOR2 expected[] = {{109, 9}, {120, 21}, {131, 9}, {142, 21}, {153, 9}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mp->pips[i]->position(), expected[i]);
    }

    mp->set_mp(9, -2, false);
    EXPECT_EQ(mp->maximum_mp, 0);
    EXPECT_EQ(mp->current_mp, 0);
    EXPECT_TRUE(mp->pips.empty());
    mp->set_mp(3, 5, true);
    step();

    mp->visibility = 0.5;
    mp->apply_visibility();
    EXPECT_EQ(mp->pips[4]->alpha(), 0.5);
    EXPECT_EQ(mp->number->alpha(), 0.5);
    EXPECT_EQ(mp->plate->alpha(), 1.0);
    mp->set_mp(1, 4, false);
    EXPECT_EQ(mp->pips[3]->alpha(), 0.5) << "new pips take the visibility factor";

    const std::weak_ptr<widget::image_box_t> flash = mp->mp_flash(4, core);
    ASSERT_FALSE(flash.expired());
    EXPECT_EQ(flash.lock()->position(), (D3DXVECTOR2{153, 9}));
    step(0.375);
    const double k = std::sqrt(0.5);
    EXPECT_FLOAT_EQ(flash.lock()->scale().x, float(1.0 + 3.0 * k));
    EXPECT_NEAR(flash.lock()->alpha(), 1.0 - k, 1e-12);
    step(0.374);
    EXPECT_FALSE(flash.expired()) << "the flash lasts 0.75 s";
    step(0.001);
    EXPECT_TRUE(flash.expired()) << "the flash was removed after 0.75 s";
    EXPECT_EQ(core.suiciders.size(), 0u);
}

TEST_F(PlayerDrawers, TpAndFloorNumbers)
{
    auto tp = make_tp_drawer(core, 80, 50, true);
    EXPECT_EQ(translation(*tp).x, 1280.0f);
    EXPECT_EQ(tp->shown_tp.target, 50) << "the TP shows at most the maximum";
    EXPECT_EQ(tp->number->position(), (D3DXVECTOR2{-38, 24}));
    EXPECT_EQ(tp->number->horizontal_align(), 1);
    auto negative = make_tp_drawer(core, 80, -4, true);
    EXPECT_EQ(negative->shown_tp.target, 0);
    tp->set_tp(10, false);
    step();
    EXPECT_GT(tp->shown_tp.shown, 10.0);
    run(1.0);
    EXPECT_EQ(codes(*tp->number), (std::vector<std::int32_t>{1, 0}));

    auto floor = make_floor_drawer(core, 0, true);
    EXPECT_EQ(floor->floor, 1) << "floors start at 1";
    EXPECT_EQ(translation(*floor).y, 50.0f);
    EXPECT_EQ(codes(*floor->number), (std::vector<std::int32_t>{1}));
}

} // namespace
} // namespace halvex::Interface
