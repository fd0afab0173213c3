#include "effect/core/curves.h"

#include "base/random.h"
#include "effect/core/anim_channel.h"

#include <cmath>

namespace {
// The float values of pi / 2, pi, 2 pi and 4 pi, used as doubles.
constexpr double half_pi = double(1.5707963705062866);
constexpr double pi = double(3.1415927410125732);
constexpr double two_pi = double(6.2831854820251465);
constexpr double four_pi = double(12.566370964050293);
} // namespace

float EaseLinear(double t)
{
    return float(t);
}
float EaseSinQuarter(double t)
{
    return float(std::sin(t * half_pi));
}
float EaseSinHalf(double t)
{
    return float(std::sin(t * pi));
}
float EaseAbsSinHalf(double t)
{
    return float(std::fabs(std::sin(t * pi)));
}
float EaseAbsSin2Pi(double t)
{
    return float(std::fabs(std::sin(t * two_pi)));
}
float EaseAbsSin4Pi(double t)
{
    return float(std::fabs(std::sin(t * four_pi)));
}
float EaseSqrt(double t)
{
    return float(std::sqrt(t));
}
float EaseRoot4(double t)
{
    return float(std::sqrt(std::sqrt(t)));
}
float EaseRoot8(double t)
{
    return float(std::sqrt(std::sqrt(std::sqrt(t))));
}
float EaseRoot16(double t)
{
    return float(std::sqrt(std::sqrt(std::sqrt(std::sqrt(t)))));
}
float EaseSquare(double t)
{
    return float(t * t);
}
float EaseCube(double t)
{
    return float(t * t * t);
}

float EaseOne(double)
{
    return 1.0f;
}

float EaseFlicker(double t)
{
    return (global_xorshift_next() & 1u) ? 0.0f : float(t);
}

double RandomBetween(double a, double b)
{
    if (a == b) return a;
    const double lo = a < b ? a : b;
    const double hi = a < b ? b : a;
    const double d1 = global_xorshift_next();
    const double d2 = global_xorshift_next();
    const double c = (d1 + d2 * 4294967296.0) / 18446744073709551616.0;
    return lo + (hi - lo) * c;
}

bool AnimSpherical(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                   const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const float e = CurveOf(user, age / duration);
    const float a = p1->x + (p2->x - p1->x) * e;
    const float b = p1->y + (p2->y - p1->y) * e;
    const float r = p1->z + (p2->z - p1->z) * e;
    out->x = start->x + std::cos(a) * std::cos(b) * r;
    out->y = start->y + std::sin(b) * r;
    out->z = start->z + std::sin(a) * std::cos(b) * r;
    return true;
}
