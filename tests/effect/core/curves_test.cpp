#include "base/random.h"
#include "effect/core/anim_channel.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

TEST(EffectCurves, WeighTheNormalisedTime)
{
    struct row {
        const char* name;
        EaseCurve curve;
        double t;
        float value;
    };
    const row rows[] = {
        {"linear", EaseLinear, 0.3, 0.3f},
        {"quarter sine reaches 1 at 1", EaseSinQuarter, 1.0, 1.0f},
        {"half sine peaks halfway", EaseSinHalf, 0.5, 1.0f},
        {"half sine is back at 0", EaseSinHalf, 1.0, 0.0f},
        {"absolute half sine past 1", EaseAbsSinHalf, 1.5, 1.0f},
        {"two humps: the first peak", EaseAbsSin2Pi, 0.25, 1.0f},
        {"two humps: between them", EaseAbsSin2Pi, 0.5, 0.0f},
        {"four humps: the first peak", EaseAbsSin4Pi, 0.125, 1.0f},
        {"square root", EaseSqrt, 0.25, 0.5f},
        {"fourth root", EaseRoot4, 0.0625, 0.5f},
        {"eighth root", EaseRoot8, 1.0 / 256, 0.5f},
        {"sixteenth root", EaseRoot16, 1.0 / 65536, 0.5f},
        {"square", EaseSquare, 0.5, 0.25f},
        {"cube", EaseCube, 0.5, 0.125f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.curve(r.t), r.value, 1e-6);
    }
}

TEST(EffectCurves, FlickerGivesZeroOrTheTimeAboutEvenly)
{
    const xorshift128_state_t saved = global_xorshift_state;
    global_xorshift_state = xorshift128_state_t{};
    int zeros = 0;
    for (int i = 0; i < 1000; ++i) {
        const float v = EaseFlicker(0.75);
        ASSERT_TRUE(v == 0.0f || v == 0.75f) << v;
        zeros += v == 0.0f;
    }
    EXPECT_GT(zeros, 400);
    EXPECT_LT(zeros, 600);
    global_xorshift_state = saved;
}

TEST(EffectCurves, RandomBetweenTakesTheBoundsInEitherOrder)
{
    const xorshift128_state_t saved = global_xorshift_state;
    global_xorshift_state = xorshift128_state_t{};
    for (int i = 0; i < 200; ++i) {
        const double v = RandomBetween(3, 1);
        EXPECT_GE(v, 1.0);
        EXPECT_LT(v, 3.0);
    }
    const xorshift128_state_t before = global_xorshift_state;
    EXPECT_EQ(RandomBetween(2, 2), 2.0);
    EXPECT_EQ(global_xorshift_state.w, before.w) << "equal bounds draw nothing";
    global_xorshift_state = saved;
}

TEST(EffectAnimators, WriteTheChannelValueFromStartAgeAndParameters)
{
    struct row {
        const char* name;
        AnimChannel<D3DXVECTOR3>::animator_t animator;
        EaseCurve curve;
        D3DXVECTOR3 start, p1, p2;
        double age, duration;
        D3DXVECTOR3 out;
    };
    const D3DXVECTOR3 o(0, 0, 0);
    const row rows[] = {
        {"lerp a quarter of the way", AnimLerp3D, nullptr, o, {4, 8, -12}, o, 1, 4, {1, 2, -3}},
        {"lerp eased by the square", AnimLerp3D, EaseSquare, {1, 1, 1}, {5, 1, -3}, o, 2, 4, {2, 1, 0}},
        {"lerp past the end keeps going", AnimLerp3D, nullptr, o, {1, 0, 0}, o, 6, 4, {1.5f, 0, 0}},
        {"spherical keeps its radius along +x",
         AnimSpherical,
         nullptr,
         {1, 2, 3},
         {0, 0, 5},
         {0, 0, 5},
         1,
         2,
         {6, 2, 3}},
        {"ballistic: the age, not age / duration",
         AnimBallistic,
         nullptr,
         {1, 2, 3},
         {2, 10, 0},
         {0, -20, 0},
         0.5,
         10,
         {2, 4.5f, 3}},
        {"ballistic eased", AnimBallistic, EaseSquare, o, {4, 0, 0}, {8, 0, 0}, 0.5, 1, {1.25f, 0, 0}},
        {"velocity", AnimVelocity, nullptr, {1, 1, 1}, {2, -4, 6}, o, 1.5, 100, {4, -5, 10}},
        {"velocity eased", AnimVelocity, EaseSqrt, o, {2, 0, 0}, o, 0.25, 1, {1, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        AnimChannel<D3DXVECTOR3> channel;
        channel.Set(r.animator, r.curve, r.p1, r.p2);
        D3DXVECTOR3 out(-99, -99, -99);
        EXPECT_TRUE(channel.Run(&out, &r.start, r.age, r.duration));
        EXPECT_NEAR(out.x, r.out.x, 1e-5);
        EXPECT_NEAR(out.y, r.out.y, 1e-5);
        EXPECT_NEAR(out.z, r.out.z, 1e-5);
    }
}

TEST(EffectAnimators, FourAndOneFloatChannels)
{
    AnimChannel<D3DXVECTOR4> colour;
    colour.Set(AnimLerp4D, EaseLinear, D3DXVECTOR4(1, 0, 0.5f, 0));
    const D3DXVECTOR4 white(1, 1, 1, 1);
    D3DXVECTOR4 out;
    EXPECT_TRUE(colour.Run(&out, &white, 0.5, 2));
    EXPECT_FLOAT_EQ(out.x, 1);
    EXPECT_FLOAT_EQ(out.y, 0.75f);
    EXPECT_FLOAT_EQ(out.z, 0.875f);
    EXPECT_FLOAT_EQ(out.w, 0.75f);

    AnimChannel<float> spin;
    spin.Set(AnimVelocity1D, nullptr, 3.0f);
    const float start = 1;
    float angle = 0;
    EXPECT_TRUE(InvokeAnimator(spin, &angle, &start, 2.5, 1));
    EXPECT_FLOAT_EQ(angle, 8.5f) << "1 + 3 per second × 2.5 s";
}

} // namespace
