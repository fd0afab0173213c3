#include "interface/maker.h"

#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface {
namespace {

TEST(makers, LerpExtrapolatesAndEqualEndsGiveTheStart)
{
    core::vec3_t out;
    lerp_position(out, {0, 2, 4}, {10, 2, -4}, 2.0f);
    EXPECT_FLOAT_EQ(out.x, 20);
    EXPECT_FLOAT_EQ(out.y, 2);
    EXPECT_FLOAT_EQ(out.z, -12);
    const float inf = std::numeric_limits<float>::infinity();
    lerp_position(out, {1, 2, 3}, {1, 2, 3}, inf);
    EXPECT_FLOAT_EQ(out.x, 1) << "no 0 × inf";
    EXPECT_FLOAT_EQ(out.z, 3);
}

struct widget_t {
    virtual ~widget_t() = default;
};
struct text_t : widget_t {};
struct gauge_t : widget_t {};

TEST(makers, FooterWidgetsGoLiveFirstThenOthersGaugesAndTexts)
{
    const auto text = std::make_shared<text_t>();
    const auto gauge = std::make_shared<gauge_t>();
    const auto other = std::make_shared<widget_t>();
    std::weak_ptr<widget_t> gone = std::make_shared<widget_t>();
    const auto before = [](std::shared_ptr<widget_t> a, std::weak_ptr<widget_t> b) {
        return footer_widget_before<text_t, gauge_t, widget_t>(a, b);
    };
    EXPECT_TRUE(before(other, gauge));
    EXPECT_TRUE(before(gauge, text));
    EXPECT_FALSE(before(text, other));
    EXPECT_FALSE(before(other, other));
    EXPECT_TRUE(before(text, gone)) << "live before expired";
    EXPECT_FALSE(before(gone.lock(), gone)) << "two expired are equivalent";
}

TEST(makers, TakeAlongEntriesFollowTheirOwnersAndARetargetRebuildsThem)
{
    struct holder_t : take_along_t<int> {};
    std::weak_ptr<holder_t> slot;
    auto owner_a = std::make_shared<int>(0), owner_b = std::make_shared<int>(0);
    const auto holder = take_along_attach(slot, owner_a, 1);
    EXPECT_EQ(take_along_attach(slot, owner_b, 2), holder) << "the live holder is reused";
    owner_a.reset();
    take_along_retarget(*holder, [](int v) { return v * 10; });
    ASSERT_EQ(holder->entries.size(), 1u);
    EXPECT_EQ(holder->entries[0].second, 20);
}

TEST(makers, EngineStringsDifferByCharacters)
{
    EXPECT_FALSE(shared_string_differs({}, ""));
    EXPECT_FALSE(shared_string_differs("RUN", std::string("RUN")));
    EXPECT_TRUE(shared_string_differs("RUN", "RUN_1"));
}

} // namespace
} // namespace halvex::Interface
