#include "hud_fixture.h"
#include "interface/hud/dp_drawer.h"
#include "menu/widget/image_box.h"
#include "menu/widget/image_text.h"

#include <gtest/gtest.h>

namespace halvex::Interface {
namespace {

class DpDrawer : public testing::hud_fixture {
protected:
    void TearDown() override { dp_total_slot().reset(); }

    std::shared_ptr<dp_drawer_t> make(std::int32_t total, std::int32_t percent_base = 100)
    {
        dp_total_slot() = total;
        auto dp = make_dp_drawer(core, 1.0);
        dp->percent_base = percent_base;
        dp->refresh();
        return dp;
    }
};

TEST_F(DpDrawer, TiersStackAsTheyAreReached)
{
    auto dp = make(300, 100);
    EXPECT_EQ(dp->third, 100);
    EXPECT_EQ(dp->gauges[4]->minimum(), 133.0);
    EXPECT_EQ(dp->gauges[4]->maximum(), 166.0);
    EXPECT_EQ(dp->gauges[8]->maximum(), 300.0);

    struct case_t {
        std::int32_t value;
        std::int32_t reached;
        float x[3], y[3], scale[3];
    };
    const case_t cases[] = {
        {0, 0, {65, 0, 0}, {16, 0, 0}, {1.0f, 0, 0}},
        {100, 0, {65, 0, 0}, {16, 0, 0}, {1.0f, 0, 0}},
        {101, 1, {78, 64, 0}, {20, 14, 0}, {0.9f, 1.0f, 0}},
        {300, 2, {91, 77, 63}, {22, 17, 11}, {0.8f, 0.9f, 1.0f}},
        {999, 2, {91, 77, 63}, {22, 17, 11}, {0.8f, 0.9f, 1.0f}}, // clamped to the total
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        dp->set_value(c.value, true);
        step();
        for (int tier = 0; tier < 3; ++tier) {
            SCOPED_TRACE(tier);
            const bool reached = tier <= c.reached;
            EXPECT_EQ(dp->frames[tier]->alpha(), reached ? 1.0 : 0.0);
            EXPECT_EQ(dp->gauges[tier * 3 + 2]->alpha(), reached ? 1.0 : 0.0);
            if (!reached) continue;
            EXPECT_EQ(dp->frames[tier]->position(), (D3DXVECTOR2{c.x[tier], c.y[tier]}));
            EXPECT_EQ(dp->frames[tier]->scale().x, c.scale[tier]);
            EXPECT_EQ(dp->gauges[tier * 3]->position(), dp->frames[tier]->position());
            EXPECT_EQ(dp->gauges[tier * 3]->scale().y, c.scale[tier]);
        }
        EXPECT_EQ(dp->gauges[0]->value(), double(std::min(c.value, 300)));
    }
    EXPECT_EQ(codes(*dp->number), (std::vector<std::int32_t>{3, 0, 0, widget::image_text_t::suffix_symbol}));
    EXPECT_EQ(dp->number->scale(), 0.8f);
}

// The tier size (total / 3) and the percent base both divide: a total below 3 keeps one tier and
// a base of 0 or less counts as 100.
TEST_F(DpDrawer, SmallTotalAndZeroBaseDoNotDivideByZero)
{
    struct case_t {
        const char* name;
        std::int32_t total, base, value;
        std::vector<std::int32_t> number;
    };
    const case_t cases[] = {
        {"total 0", 0, 100, 5, {0}},          {"total 2", 2, 100, 2, {2}},
        {"base 0", 300, 0, 150, {1, 5, 0}},   {"negative base", 300, -7, 150, {1, 5, 0}},
        {"total 2 and base 0", 2, 0, 1, {1}}, {"base 50", 300, 50, 150, {3, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto dp = make(c.total, c.base);
        dp->set_value(c.value, true);
        step();
        EXPECT_EQ(dp->frames[0]->alpha(), 1.0);
        if (c.total < 3) {
            EXPECT_EQ(dp->frames[1]->alpha(), 0.0) << "one tier while the tier size is 0";
            EXPECT_EQ(dp->frames[0]->scale().x, 1.0f);
        }
        auto number = codes(*dp->number);
        number.pop_back(); // the percent sign
        EXPECT_EQ(number, c.number);
    }
    EXPECT_EQ(dp_drawer_t::reached_tier(5, 0), 0);
    EXPECT_EQ(dp_drawer_t::reached_tier(5, -1), 0);
    EXPECT_EQ(dp_drawer_t::percent(7, 0), 7);
}

TEST_F(DpDrawer, ShowHideDelayAndCounting)
{
    auto dp = make(300);
    EXPECT_EQ(dp->position, (D3DXVECTOR2{-300, 50}));
    dp->show(false);
    for (int i = 0; i < 120; ++i)
        step();
    EXPECT_EQ(dp->bone()->_41, 0.0f);
    EXPECT_EQ(dp->bone()->_42, 50.0f);

    dp->set_value(200, false);
    step();
    EXPECT_GT(dp->gauges[0]->value(), 0.0);
    EXPECT_LT(dp->gauges[0]->value(), 200.0) << "the DP counts towards its value";

    // A pending hide counts down; a show cancels it.
    dp->hide_delay = 0.1;
    step(0.05);
    dp->show(false);
    EXPECT_EQ(dp->hide_delay, -1.0);
    step(0.1);
    EXPECT_EQ(dp->position.x, 0.0f);

    dp->hide_delay = 0.1;
    step(0.06);
    EXPECT_EQ(dp->position.x, 0.0f);
    step(0.06);
    EXPECT_EQ(dp->position.x, -300.0f) << "the hide starts once the delay ran out";
    EXPECT_LT(dp->hide_delay, 0.0);
    for (int i = 0; i < 120 && dp->attached(); ++i)
        step();
    EXPECT_FALSE(dp->attached()) << "the hidden panel removed itself";
}

} // namespace
} // namespace halvex::Interface
