// The shared channel animators at the start, the middle and the end of a life and past it,
// the billboards' persistent channels, and the aliases the effect recipes use.
#include "effect/billboard/billboard.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/knife.h"
#include "effect/core/anim_channel.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr float pi = 3.1415927f;

template <class T> struct row_t {
    const char* name;
    typename AnimChannel<T>::animator_t animator;
    EaseCurve curve;
    T start, p1, p2;
    double age, duration;
    T out;
};

float component(float v, int)
{
    return v;
}
float component(const D3DXVECTOR2& v, int i)
{
    return (&v.x)[i];
}
float component(const D3DXVECTOR3& v, int i)
{
    return (&v.x)[i];
}
float component(const D3DXVECTOR4& v, int i)
{
    return (&v.x)[i];
}

template <class T> void check(const std::vector<row_t<T>>& rows)
{
    constexpr int width = int(sizeof(T) / sizeof(float));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        AnimChannel<T> channel;
        channel.Set(r.animator, r.curve, r.p1, r.p2);
        T out{};
        EXPECT_TRUE(channel.Run(&out, &r.start, r.age, r.duration));
        for (int i = 0; i < width; ++i)
            EXPECT_NEAR(component(out, i), component(r.out, i), 1e-5) << "component " << i;
    }
}

TEST(CatalogueAnimators, OneFloat)
{
    check<float>({
        {"lerp at the start", AnimLerp1D, EaseLinear, 1, 5, 0, 0, 2, 1},
        {"lerp halfway", AnimLerp1D, EaseLinear, 1, 5, 0, 1, 2, 3},
        {"lerp at the end", AnimLerp1D, EaseLinear, 1, 5, 0, 2, 2, 5},
        {"offset: a rate per second whatever the life", AnimOffset1D, EaseLinear, 1, 2, 0, 1.5, 0.5, 4},
        {"early: on the way", AnimLerp1DEarly, EaseLinear, 0, 10, 0.25f, 0.25, 2, 5},
        {"early: arrived at f × T", AnimLerp1DEarly, EaseLinear, 0, 10, 0.25f, 0.5, 2, 10},
        {"early: held after", AnimLerp1DEarly, EaseLinear, 0, 10, 0.25f, 1.5, 2, 10},
        {"early eased", AnimLerp1DEarly, EaseSqrt, 0, 10, 0.25f, 0.125, 2, 5},
        // The early form cuts the age, the capped one the curve's value: a falling curve tells.
        {"early cuts the age", AnimLerp1DEarly, EaseSinHalf, 0, 10, 0.25f, 0.75, 2, 0},
        {"capped: on the way", AnimLerp1DEarlyCapped, EaseLinear, 0, 10, 0.25f, 0.25, 2, 5},
        {"capped: held after", AnimLerp1DEarlyCapped, EaseSquare, 0, 10, 0.25f, 1.5, 2, 10},
        {"capped caps only the value", AnimLerp1DEarlyCapped, EaseSinHalf, 0, 10, 0.25f, 0.75, 2, -10},
        {"no span: there at once", AnimLerp1DEarly, EaseLinear, 0, 10, 0, 0, 2, 10},
    });
}

TEST(CatalogueAnimators, TwoFloats)
{
    using V = D3DXVECTOR2;
    const V o(0, 0);
    const float r2 = std::sqrt(2.0f);
    check<V>({
        {"size lerp", AnimLerp2D, EaseLinear, {1, 1}, {3, 5}, o, 1, 2, {2, 3}},
        {"early size on the way", AnimLerp2DEarly, EaseLinear, o, {4, 2}, {0.5f, 99}, 0.5, 2, {2, 1}},
        {"early size arrived", AnimLerp2DEarly, EaseLinear, o, {4, 2}, {0.5f, 99}, 1, 2, {4, 2}},
        {"early size held", AnimLerp2DEarly, EaseRoot8, o, {4, 2}, {0.5f, 99}, 1.8, 2, {4, 2}},
        {"two stages: the first leg", AnimSize2Stage, EaseLinear, o, {4, 2}, {0.25f, 10}, 0.5, 4, {2, 1}},
        {"two stages: at the switch", AnimSize2Stage, EaseLinear, o, {4, 2}, {0.25f, 10}, 1, 4, {4, 2}},
        {"two stages: the second leg", AnimSize2Stage, EaseLinear, o, {4, 2}, {0.25f, 10}, 2.5, 4, {7, 6}},
        {"two stages: the square at the end", AnimSize2Stage, EaseLinear, o, {4, 2}, {0.25f, 10}, 4, 4, {10, 10}},
        {"grow and spin: half grown, full width", AnimGrowSpin2D, nullptr, {9, 9}, {2, 4}, o, 0.15, 1, {1, 2}},
        {"grow and spin: pinched", AnimGrowSpin2D, nullptr, {9, 9}, {2, 4}, o, 0.075, 1, {0, 1}},
        {"grow and spin: full at the end", AnimGrowSpin2D, nullptr, {9, 9}, {2, 4}, o, 1, 1, {2, 4}},
        {"flip holds its first angle", AnimSakuraFlip, nullptr, o, {2, 2}, {pi / 2, pi / 2}, 0.1, 1, {2, 2}},
        {"flip turning", AnimSakuraFlip, nullptr, o, {2, 2}, {pi / 2, pi / 2}, 0.375, 1, {r2, r2}},
        {"flip back at the start from 60 %", AnimSakuraFlip, nullptr, o, {2, 2}, {pi / 2, pi / 2}, 0.6, 1, o},
        {"second flip holds to 25 %", AnimSakuraFlip2, nullptr, o, {2, 2}, {pi / 2, pi / 2}, 0.2, 1, {2, 2}},
        {"second flip turning", AnimSakuraFlip2, nullptr, o, {2, 2}, {pi / 2, pi / 2}, 0.625, 1, {r2, r2}},
        {"second flip to the end", AnimSakuraFlip2, nullptr, o, {2, 2}, {pi / 2, pi / 2}, 1, 1, o},
        {"polar anchor at rest", efEffect::AnimPolarAnchor, EaseLinear, o, {0.5f, 0.5f}, o, 0.5, 1, {0, -0.5f}},
        {"polar anchor a quarter turn", efEffect::AnimPolarAnchor, EaseLinear, {0, pi}, {0, 2}, o, 0.5, 1, {1, 0}},
    });
}

TEST(CatalogueAnimators, ThreeFloats)
{
    using V = D3DXVECTOR3;
    const V o(0, 0, 0);
    const auto sway = [](double tau) { return 0.3f * float(std::sin(4 * tau)); };
    const float path_mid = -1 - 4 * std::pow(0.5f, 1.5f);
    check<V>({
        {"lerp at the end", AnimLerp3D, EaseLinear, {1, 1, 1}, {3, 5, 7}, o, 4, 4, {3, 5, 7}},
        {"offset: 2 up after a second", AnimOffset3D, EaseLinear, {1, 1, 1}, {0, 2, 0}, o, 1, 7, {1, 3, 1}},
        {"offset along the square root of the age",
         AnimOffset3D,
         EaseSqrt,
         o,
         {0, 1.5f, 0},
         o,
         0.25,
         0.7,
         {0, 0.75f, 0}},
        {"ballistic", AnimBallistic3D, EaseLinear, o, {1, 10, 0}, {0, -20, 0}, 1, 5, {1, 0, 0}},
        {"arc at the start", AnimArc3D, nullptr, {0, 1, 0}, {4, 1, 0}, {0, 2, 0}, 0, 2, {0, 1, 0}},
        {"arc on the first half", AnimArc3D, nullptr, {0, 1, 0}, {4, 1, 0}, {0, 2, 0}, 0.5, 2, {1, 2.5f, 0}},
        {"arc at the apex", AnimArc3D, nullptr, {0, 1, 0}, {4, 1, 0}, {0, 2, 0}, 1, 2, {2, 3, 0}},
        {"arc at the end", AnimArc3D, nullptr, {0, 1, 0}, {4, 1, 0}, {0, 2, 0}, 2, 2, {4, 1, 0}},
        {"hop in the air", AnimHop3D, EaseLinear, o, {10, 2, 0}, o, 0.25, 1, {3.5f, 2, 0}},
        {"hop lands at 70 % halfway", AnimHop3D, EaseLinear, o, {10, 2, 0}, o, 0.5, 1, {7, 0, 0}},
        {"hop: the half-height hop", AnimHop3D, EaseLinear, o, {10, 2, 0}, o, 0.75, 1, {8.5f, 1, 0}},
        {"hop at the end", AnimHop3D, EaseLinear, o, {10, 2, 0}, o, 1, 1, {10, 0, 0}},
        {"arc lerp at the top", AnimArcLerp3D, nullptr, o, {4, 3, 2}, o, 0.5, 1, {2, 3, 1}},
        {"arc lerp back down", AnimArcLerp3D, nullptr, o, {4, 3, 2}, o, 1, 1, {4, 0, 2}},
    });
    // The petals' paths keep their phase as the channel's key (0 here).
    const struct {
        const char* name;
        AnimChannel<V>::animator_t animator;
        double age;
        V out;
    } petals[] = {
        {"first stretch", AnimSakuraPath, 0.0375, {sway(0.15), -0.5f, 0}},
        {"middle stretch sways with the age", AnimSakuraPath, 0.375, {sway(0.375), path_mid, 0}},
        {"held from 60 %", AnimSakuraPath, 0.8, {sway(0.6), -5, 0}},
        {"two stages: the first", AnimSakuraPath2, 0.0625, {sway(0.25), -0.5f, 0}},
        {"two stages: the second", AnimSakuraPath2, 0.625, {sway(0.625), path_mid, 0}},
        {"two stages: at the end", AnimSakuraPath2, 1, {sway(1), -5, 0}},
    };
    for (const auto& p : petals) {
        SCOPED_TRACE(p.name);
        AnimChannel<V> channel;
        channel.SetKeyed(p.animator, 0, V(0, -1, 0), V(0, -5, 0));
        V out;
        EXPECT_TRUE(channel.Run(&out, &o, p.age, 1));
        EXPECT_NEAR(out.x, p.out.x, 1e-5);
        EXPECT_NEAR(out.y, p.out.y, 1e-5);
    }
    // The arc goes on only while the point is above the ground.
    AnimChannel<V> arc;
    arc.Set(AnimArc3D, nullptr, V(4, 0, 0), V(0, 2, 0));
    V out;
    EXPECT_TRUE(arc.Run(&out, &o, 1, 2));
    EXPECT_FALSE(arc.Run(&out, &o, 2, 2)) << "landed on the ground";
}

TEST(CatalogueAnimators, FourFloats)
{
    using V = D3DXVECTOR4;
    const V o(0, 0, 0, 0);
    check<V>({
        {"colour a quarter of the way",
         AnimLerpColor,
         EaseLinear,
         {1, 1, 1, 1},
         o,
         o,
         1,
         4,
         {0.75f, 0.75f, 0.75f, 0.75f}},
        {"rectangle at the end", AnimLerpRect, EaseLinear, o, {0.5f, 0, 1, 0.25f}, o, 3, 3, {0.5f, 0, 1, 0.25f}},
        {"scroll per second", AnimOffset4D, EaseLinear, {0, 0, 1, 1}, {0.5f, 0, 0.5f, 0}, o, 2, 0.5, {1, 0, 2, 1}},
    });
}

TEST(CatalogueAnimators, PersistentChannelsOutliveTheLifeWhileTheyRun)
{
    BillboardDesc desc{};
    desc.position = D3DXVECTOR3(0, 1, 0);
    CBillboard thrown(1.0, desc, 5);
    thrown.positionChannel.Set(AnimArc3D, nullptr, D3DXVECTOR3(4, 1, 0), D3DXVECTOR3(0, 2, 0));
    thrown.continueBits = CBillboard::continue_position;
    const struct {
        double age;
        bool alive;
    } steps[] = {{0.5, true}, {1.0, true}, {1.1, true}, {1.2, false}};
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "age " << s.age);
        thrown.age = s.age;
        EXPECT_EQ(thrown.Animate(0.1), s.alive);
    }

    // Without the bit the billboard ends with its life whatever the animator says.
    CBillboard plain(1.0, desc, 5);
    plain.positionChannel.Set(AnimOffset3D, EaseLinear, D3DXVECTOR3(0, 1, 0));
    plain.age = 1.0;
    EXPECT_FALSE(plain.Animate(0.1));
    plain.continueBits = CBillboard::continue_position;
    plain.age = 5.0;
    EXPECT_TRUE(plain.Animate(0.1)) << "a channel that always goes on keeps it";
    EXPECT_FLOAT_EQ(plain.current.position.y, 6.0f);
}

TEST(CatalogueAnimators, EveryAliasIsTheOneBody)
{
    EXPECT_EQ(AnimOffset1D, &AnimVelocity1D);
    EXPECT_EQ(AnimDrift1D, &AnimVelocity1D);
    EXPECT_EQ(AnimOffset3D, &AnimVelocity);
    EXPECT_EQ(AnimDrift3D, &AnimVelocity);
    EXPECT_EQ(AnimDrift4D, &AnimOffset4D);
    EXPECT_EQ(AnimLerpRect, &AnimLerp4D);
    EXPECT_EQ(AnimBallistic3D, &AnimBallistic);
    EXPECT_EQ(AnimPopSize2D, &AnimGrowSpin2D);
    EXPECT_EQ(AnimLerpSineY3D, &AnimArcLerp3D);
    EXPECT_EQ(AnimThrowPath3D, &AnimSakuraPath);
    EXPECT_EQ(AnimThrowSize2D, &AnimSakuraFlip);
    EXPECT_EQ(AnimRisePath3D, &AnimSakuraPath2);
    EXPECT_EQ(AnimRiseSize2D, &AnimSakuraFlip2);
    EXPECT_EQ(efEffect::AnimPolarAnchor, &efEffect::AnimOrbit2D);
    EXPECT_EQ(efEffect::EaseSqrtIn15, &efEffect::EaseRiseSqrt15);
}

TEST(CatalogueAnimators, TheCatalogueCurves)
{
    const struct {
        const char* name;
        EaseCurve curve;
        double t;
        float value;
    } rows[] = {
        {"one at 0", EaseOne, 0, 1},
        {"one past the end", EaseOne, 7.5, 1},
        {"rising root before 0.15", efEffect::EaseSqrtIn15, 0.0375, 0.5f},
        {"rising root held", efEffect::EaseSqrtIn15, 0.5, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(r.curve(r.t), r.value, 1e-6);
    }
}

} // namespace
