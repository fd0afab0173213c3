// The effects' random helpers and the burst animators: directions from angles, draws between
// bounds, the fade that rises, holds and falls, and the shrink that holds from 30 %.
#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/curves.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

class EffectRandom : public ::testing::Test {
protected:
    void SetUp() override { saved_ = global_xorshift_state; }
    void TearDown() override { global_xorshift_state = saved_; }

private:
    xorshift128_state_t saved_;
};

TEST_F(EffectRandom, DirectionsFromAnglesAreUnitVectorsWithTheFirstAngleAsElevation)
{
    D3DXVECTOR3 v;
    DirectionFromAngles(&v, 0, 0);
    EXPECT_EQ(v, D3DXVECTOR3(1, 0, 0));
    for (float b : {0.0f, 1.0f, 2.5f, -4.0f}) {
        DirectionFromAngles(&v, D3DX_PI / 2, b);
        EXPECT_NEAR(v.x, 0, 1e-6f) << "b " << b;
        EXPECT_NEAR(v.y, 1, 1e-6f) << "b " << b;
        EXPECT_NEAR(v.z, 0, 1e-6f) << "b " << b;
    }
    DirectionFromAngles(&v, 0, D3DX_PI / 2);
    EXPECT_NEAR(v.z, 1, 1e-6f) << "the second angle turns about y from x toward z";
    for (int i = 0; i < 100; ++i) {
        RandomUnitVector(&v);
        ASSERT_NEAR(D3DXVec3Length(&v), 1.0f, 1e-5f);
    }
}

TEST_F(EffectRandom, RealsInARangeStayInsideItAndUseTwoDrawsEach)
{
    global_xorshift_state = xorshift128_state_t{};
    double lowest = 1e9, highest = -1e9;
    for (int i = 0; i < 2000; ++i) {
        const double x = RandomRealInRange(RealRange{-2.0, 3.0});
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        const double f = RandomFraction();
        ASSERT_GE(f, 0.0);
        ASSERT_LT(f, 1.0);
    }
    EXPECT_GE(lowest, -2.0);
    EXPECT_LE(highest, 3.0);
    EXPECT_LT(lowest, -1.9) << "the draws reach near the low end";
    EXPECT_GT(highest, 2.9) << "the draws reach near the high end";

    // The draw is the one `RandomBetween` makes: the same two words give the same value.
    global_xorshift_state = xorshift128_state_t{};
    const double ours = RandomRealInRange(RealRange{1.0, 3.0});
    const xorshift128_state_t after = global_xorshift_state;
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(RandomBetween(1.0, 3.0), ours);
    EXPECT_EQ(global_xorshift_state.w, after.w);
    // Equal bounds still draw, so the sequence that follows does not depend on them.
    global_xorshift_state = xorshift128_state_t{};
    EXPECT_EQ(RandomRealInRange(RealRange{2.0, 2.0}), 2.0);
    EXPECT_EQ(global_xorshift_state.w, after.w);
}

TEST(BurstAnimators, FadeInOutRisesHoldsAndFalls)
{
    struct row {
        const char* name;
        float fade_in, fade_out;
        double age; // of a duration of 2 s
        float expected;
    };
    const row rows[] = {
        {"no fade-in: full from the start", 0.0f, 0.7f, 0.0, 1.0f},
        {"held until 70 %", 0.0f, 0.7f, 1.39, 1.0f},
        {"fading from 70 %", 0.0f, 0.7f, 1.4, 1.0f},
        {"half way down", 0.0f, 0.7f, 1.7, 0.5f},
        {"gone at the end", 0.0f, 0.7f, 2.0, 0.0f},
        {"a fade-in starts from nothing", 0.2f, 0.7f, 0.0, 0.0f},
        {"half way up", 0.2f, 0.7f, 0.2, 0.5f},
        {"exactly at the fade-in fraction: held", 0.25f, 0.7f, 0.5, 1.0f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        float out = -1;
        const float start = 0.8f;
        EXPECT_TRUE(AnimFadeInOut(&out, &start, r.age, 2.0, reinterpret_cast<const void*>(&EaseLinear), &r.fade_in,
                                  &r.fade_out));
        EXPECT_NEAR(out, start * r.expected, 1e-5f);
    }
    // The curve bends the weight: a square root at a quarter of the fade-in gives a half.
    float out = 0;
    const float start = 1, in = 0.4f, fade_out = 0.7f;
    AnimFadeInOut(&out, &start, 0.1, 1.0, reinterpret_cast<const void*>(&EaseSqrt), &in, &fade_out);
    EXPECT_NEAR(out, 0.5f, 1e-6f);
}

TEST(BurstAnimators, TwoFloatLerpAndTheHoldingRoot)
{
    const D3DXVECTOR2 start(1, 10), target(3, 0);
    D3DXVECTOR2 out;
    EXPECT_TRUE(AnimLerp2D(&out, &start, 0.25, 1.0, reinterpret_cast<const void*>(&EaseSqrt), &target, nullptr));
    EXPECT_NEAR(out.x, 2.0f, 1e-6f);
    EXPECT_NEAR(out.y, 5.0f, 1e-6f);
    EXPECT_FLOAT_EQ(EaseRoot4Hold(0.0), 0.0f);
    EXPECT_FLOAT_EQ(EaseRoot4Hold(0.3 / 16), 0.5f);
    EXPECT_FLOAT_EQ(EaseRoot4Hold(0.3), 1.0f);
    EXPECT_FLOAT_EQ(EaseRoot4Hold(0.9), 1.0f);
}

} // namespace
