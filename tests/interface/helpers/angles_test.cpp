#include "interface/helpers/angles.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace halvex::Interface {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();
constexpr float half_pi = 1.5707964f;

TEST(WrapToPeriod, EdgeRulesAndOrdinaryValues)
{
    struct row {
        const char* name;
        float period;
        float x;
        float expected; // NaN: the result is NaN
    };
    const row rows[] = {
        {"a small negative angle", two_pi, -0.5f, two_pi - 0.5f},
        {"just above one turn", two_pi, 7.0f, 7.0f - two_pi},
        {"inside the period", two_pi, 1.25f, 1.25f},
        {"several turns below zero", two_pi, -3.0f * two_pi - 1.0f, two_pi - 1.0f},
        {"exactly minus one period", 360.0f, -360.0f, 0.0f},
        {"a period of 0", 0.0f, 1.0f, 0.0f},
        {"a negative period", -1.0f, 1.0f, 0.0f},
        {"+inf gives the period", two_pi, inf, two_pi},
        {"-inf gives 0", two_pi, -inf, 0.0f},
        {"NaN value", two_pi, nan_f, nan_f},
        {"NaN period", nan_f, 1.0f, nan_f},
        {"NaN period before a period of 0", nan_f, 0.0f, nan_f},
        {"infinite period", inf, 1.0f, nan_f},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const float got = wrap_to_period(r.period, r.x);
        if (std::isnan(r.expected))
            EXPECT_TRUE(std::isnan(got)) << got;
        else
            EXPECT_FLOAT_EQ(got, r.expected);
    }
}

TEST(WrapToPeriod, FarBelowZeroStaysInsideThePeriod)
{
    // Here the single-precision shift by whole periods lands at -8, short of zero.
    const float x = -105462696.0f;
    const float got = wrap_to_period(two_pi, x);
    EXPECT_GE(got, 0.0f);
    EXPECT_LE(got, two_pi);
    EXPECT_NEAR(got, std::fmod(double(x), double(two_pi)) + double(two_pi), 1e-5);

    // A shift that overflows to +inf is wrapped in double too.
    const float tiny_period = 1e-30f;
    const float wrapped = wrap_to_period(tiny_period, -3e38f);
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LE(wrapped, tiny_period);
}

TEST(Spherical, ConversionsAndTheirDegenerateVectors)
{
    struct row {
        const char* name;
        D3DXVECTOR3 v;
        spherical_t expected;
    };
    const row rows[] = {
        {"the zero vector", {0, 0, 0}, {0, half_pi, 0}},
        {"straight down", {0, -1, 0}, {0, half_pi, 1}},
        {"straight up", {0, 2, 0}, {0, -half_pi, 2}},
        {"ahead along +z", {0, 0, 3}, {0, 0, 3}},
        {"to the side along +x", {4, 0, 0}, {half_pi, 0, 4}},
        {"a tiny drop, whose square leaves the float range", {0, -1e-20f, 0}, {0, half_pi, 1e-20f}},
        {"a huge rise, whose square overflows a float", {0, 1e20f, 0}, {0, -half_pi, 1e20f}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const spherical_t s = to_spherical(r.v);
        EXPECT_FLOAT_EQ(s.yaw, r.expected.yaw);
        EXPECT_FLOAT_EQ(s.pitch, r.expected.pitch);
        EXPECT_FLOAT_EQ(s.distance, r.expected.distance);
    }
}

TEST(Spherical, FromSphericalInvertsToSpherical)
{
    const D3DXVECTOR3 vectors[] = {{1, 2, 3}, {-4, 0.5f, -2}, {0.25f, -7, 1}, {-3, -3, 0.1f}, {5, 0, -5}};
    for (const D3DXVECTOR3& v : vectors) {
        SCOPED_TRACE(::testing::Message() << v.x << ", " << v.y << ", " << v.z);
        const D3DXVECTOR3 back = from_spherical(to_spherical(v));
        EXPECT_NEAR(back.x, v.x, 1e-5f);
        EXPECT_NEAR(back.y, v.y, 1e-5f);
        EXPECT_NEAR(back.z, v.z, 1e-5f);
    }
    // Pitch turns the forward distance down: a positive pitch gives a negative y.
    const D3DXVECTOR3 down = from_spherical({0, half_pi / 3, 2});
    EXPECT_NEAR(down.y, -1.0f, 1e-6f);
    EXPECT_NEAR(down.z, std::sqrt(3.0f), 1e-6f);
}

} // namespace
} // namespace halvex::Interface
