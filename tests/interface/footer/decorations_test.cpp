#include "decoration_fixture.h"
#include "interface/actor/decorations.h"
#include "menu/widget/image_box.h"

#include <cmath>

namespace halvex::Interface::testing {
namespace {

using condition_icons_test = decoration_fixture;

TEST_F(condition_icons_test, OneIconStaysAndASecondSwitchesAtOnceThenEveryHalfSecond)
{
    const auto a = actor_at(1, 0, {});
    a->set_conditions({1401}, {});
    const auto icons = condition_icons(*a);
    ASSERT_NE(icons, nullptr);
    step();
    EXPECT_EQ(icons->current, 1401);
    const auto first = icons->image;
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_EQ(icons->image, first) << "a single icon is never made again";

    a->set_conditions({1403, 1401}, {});
    EXPECT_EQ(icons->current, 1403) << "the second id shows at once";
    for (int i = 0; i < 29; ++i)
        step();
    EXPECT_EQ(icons->current, 1403);
    step(); // 30 sub-steps of 1/59 s pass the half second
    EXPECT_EQ(icons->current, 1401);

    a->set_conditions({}, {});
    EXPECT_EQ(a->conditions, nullptr);
}

TEST_F(condition_icons_test, DuplicateIdsShowInAscendingOrderEachForHalfASecond)
{
    const auto a = actor_at(1, 0, {});
    a->set_conditions({3, 1, 3}, {});
    const auto icons = condition_icons(*a);
    EXPECT_EQ(icons->ids, (std::vector<std::int32_t>{1, 3}));
    step();
    EXPECT_EQ(icons->current, 1);
    step(0.5);
    EXPECT_EQ(icons->current, 3);
    step(0.5);
    EXPECT_EQ(icons->current, 1);

    // A new list still holding the shown id keeps it and its timer.
    a->set_conditions({1, 2}, {});
    EXPECT_EQ(icons->current, 1);
    EXPECT_DOUBLE_EQ(icons->timer, 0.5);
}

TEST_F(condition_icons_test, IconsAndMarksArePlacedOverThePuppetAndHiddenBehindTheCamera)
{
    const auto a = actor_at(1, 0, {10, 0, 0});
    a->set_conditions({1400}, {});
    const auto icons = condition_icons(*a);
    const auto mark = make_manpu(core, a, {1019, 1020}, 80.0f);
    step();
    frame();
    // One cell (5 units) spans 32 pixels: icon scale 32 / 128 / 1.25 = 0.2 at (704, 360).
    EXPECT_EQ(icons->anchor[0], 704);
    EXPECT_EQ(icons->anchor[1], 360);
    EXPECT_FLOAT_EQ(icons->bone()->_11, 0.2f);
    EXPECT_FLOAT_EQ(icons->bone()->_41, 704.0f + 10.0f);
    EXPECT_FLOAT_EQ(icons->bone()->_42, 360.0f - 4.5f);
    EXPECT_EQ(icons->key(), 0x7fff8000);
    EXPECT_DOUBLE_EQ(icons->alpha(), 1.0);
    // The mark: scale 32 / 1.25 = 25.6, offset x = 25.6 / 96.
    const float x = 25.6f / 96.0f;
    EXPECT_FLOAT_EQ(mark->bone()->_11, 25.6f);
    EXPECT_FLOAT_EQ(mark->bone()->_41, 704.0f - 35.0f * x);
    EXPECT_FLOAT_EQ(mark->bone()->_42, 360.0f - 22.5f * x);

    // The top of the unit (z = -60 maps to depth -0.1) is behind the camera; z = 50 is the far plane.
    for (const float z : {-60.0f, 50.0f}) {
        SCOPED_TRACE(z);
        a->puppet->impl().position.z = z;
        frame();
        EXPECT_DOUBLE_EQ(icons->alpha(), 0.0);
        EXPECT_DOUBLE_EQ(mark->alpha(), 0.0);
    }
    a->puppet->impl().position.z = 0;
    frame();
    EXPECT_DOUBLE_EQ(icons->alpha(), 1.0);
}

TEST_F(condition_icons_test, AMarkOfSizeZeroHasNoNanOffset)
{
    const auto a = actor_at(1, 0, {});
    const auto mark = make_manpu(core, a, {1019}, 0.0f);
    frame();
    EXPECT_FALSE(std::isnan(mark->bone()->_41));
    EXPECT_FALSE(std::isnan(mark->bone()->_42));
    mark->set_size(40.0f);
    frame();
    EXPECT_FLOAT_EQ(mark->bone()->_11, 0.5f * 32.0f / 1.25f);
}

} // namespace
} // namespace halvex::Interface::testing
