#include "effect/core/animators.h"

#include "effect/core/anim_channel.h"

#include <algorithm>
#include <cmath>

bool AnimLerp3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    const float e = CurveOf(user, age / duration);
    *out = *start + (*p1 - *start) * e;
    return true;
}

bool AnimLerp4D(D3DXVECTOR4* out, const D3DXVECTOR4* start, double age, double duration, const void* user,
                const D3DXVECTOR4* p1, const D3DXVECTOR4*)
{
    const float e = CurveOf(user, age / duration);
    out->x = start->x + (p1->x - start->x) * e;
    out->y = start->y + (p1->y - start->y) * e;
    out->z = start->z + (p1->z - start->z) * e;
    out->w = start->w + (p1->w - start->w) * e;
    return true;
}

bool AnimBallistic(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double, const void* user,
                   const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const float t = CurveOf(user, age);
    *out = *start + *p1 * t + *p2 * (t * t / 2);
    return true;
}

bool AnimVelocity(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double, const void* user,
                  const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    *out = *start + *p1 * CurveOf(user, age);
    return true;
}

bool AnimVelocity1D(float* out, const float* start, double age, double, const void* user, const float* p1, const float*)
{
    *out = *start + *p1 * CurveOf(user, age);
    return true;
}

bool AnimLerp1D(float* out, const float* start, double age, double duration, const void* user, const float* p1,
                const float*)
{
    *out = *start + (*p1 - *start) * CurveOf(user, age / duration);
    return true;
}

bool AnimLerpColor(D3DXVECTOR4* out, const D3DXVECTOR4* start, double age, double duration, const void* user,
                   const D3DXVECTOR4* p1, const D3DXVECTOR4* p2)
{
    return AnimLerp4D(out, start, age, duration, user, p1, p2);
}

bool AnimOffset4D(D3DXVECTOR4* out, const D3DXVECTOR4* start, double age, double, const void* user,
                  const D3DXVECTOR4* p1, const D3DXVECTOR4*)
{
    const float e = CurveOf(user, age);
    out->x = start->x + p1->x * e;
    out->y = start->y + p1->y * e;
    out->z = start->z + p1->z * e;
    out->w = start->w + p1->w * e;
    return true;
}

namespace {

D3DXVECTOR3 quadratic_bezier(const D3DXVECTOR3& a, const D3DXVECTOR3& c, const D3DXVECTOR3& b, float s)
{
    return a * ((1 - s) * (1 - s)) + c * (2 * s * (1 - s)) + b * (s * s);
}

// The sway of a falling petal along x: its own phase k, at the sway time tau.
float petal_sway(const void* user, double tau)
{
    return 0.3f * float(std::sin(4.0 * (KeyOf(user) / 100.0 + tau)));
}

} // namespace

bool AnimArc3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void*,
               const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const D3DXVECTOR3 apex = (*start + *p1) * 0.5f + *p2;
    const D3DXVECTOR3 quarter = (*p1 - *start) * 0.25f;
    const float v = float(age / duration);
    *out = v < 0.5f ? quadratic_bezier(*start, apex - quarter, apex, 2 * v)
                    : quadratic_bezier(apex, apex + quarter, *p1, 2 * v - 1);
    return out->y > 0;
}

bool AnimHop3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
               const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    constexpr double two_pi = 6.283185307179586;
    const float e = CurveOf(user, age / duration);
    float k, y;
    if (e < 0.5f) {
        k = 2 * e * 0.7f;
        y = start->y + p1->y * float(std::sin(2 * e * (two_pi / 2)));
    } else {
        const float e2 = e - 0.5f;
        k = 0.7f + 2 * e2 * 0.3f;
        y = start->y + p1->y * 0.5f * float(std::sin(2 * e2 * (two_pi / 2)));
    }
    *out = *start + *p1 * k;
    out->y = y;
    return true;
}

bool AnimGrowSpin2D(D3DXVECTOR2* out, const D3DXVECTOR2*, double age, double duration, const void*,
                    const D3DXVECTOR2* p1, const D3DXVECTOR2*)
{
    const double u = age / duration;
    const float g = float(std::min(u * 10.0 / 3.0, 1.0));
    const double pinch = std::fabs(std::sin(4 * 3.141592653589793 * std::min(u * 5.0 / 3.0, 1.0)));
    out->x = p1->x * g * float(1 - pinch);
    out->y = p1->y * g;
    return true;
}

bool AnimArcLerp3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void*,
                   const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    const float u = float(age / duration);
    out->x = start->x + (p1->x - start->x) * u;
    out->z = start->z + (p1->z - start->z) * u;
    out->y = start->y + (p1->y - start->y) * float(std::fabs(std::sin(3.141592653589793 * u)));
    return true;
}

namespace {

// A petal's path: to p1 by the fraction `first` of the life (easing out along a square root),
// on to p2 by `second` (easing in), then held; it sways along x by its phase while it travels
// the middle stretch.
bool petal_path(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                const D3DXVECTOR3* p1, const D3DXVECTOR3* p2, float first, float second)
{
    const float u = float(age / duration);
    double tau;
    if (u < first) {
        *out = *start + (*p1 - *start) * std::sqrt(u / first);
        tau = first * duration;
    } else if (u < second) {
        *out = *p1 + (*p2 - *p1) * std::pow((u - first) / (second - first), 1.5f);
        tau = age;
    } else {
        *out = *p2;
        tau = second * duration;
    }
    out->x += petal_sway(user, tau);
    return true;
}

} // namespace

bool AnimSakuraPath(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                    const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    return petal_path(out, start, age, duration, user, p1, p2, 0.15f, 0.6f);
}

// With no hold the second stretch runs to the end of the life: its end lies at u = 1.
bool AnimSakuraPath2(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                     const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const float u = float(age / duration);
    if (u < 0.25f) return petal_path(out, start, age, duration, user, p1, p2, 0.25f, 1.0f);
    *out = *p1 + (*p2 - *p1) * std::pow((u - 0.25f) / 0.75f, 1.5f);
    out->x += petal_sway(user, age);
    return true;
}

bool AnimSakuraFlip(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void*,
                    const D3DXVECTOR2* p1, const D3DXVECTOR2* p2)
{
    const double u = age / duration;
    if (u >= 0.6) {
        *out = *start;
        return true;
    }
    const double angle = u < 0.15 ? p2->x : p2->x + p2->y * (u - 0.15) / 0.45;
    *out = *start + (*p1 - *start) * float(std::fabs(std::sin(angle)));
    return true;
}

bool AnimSakuraFlip2(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void*,
                     const D3DXVECTOR2* p1, const D3DXVECTOR2* p2)
{
    const double u = age / duration;
    const double angle = u < 0.25 ? p2->x : p2->x + p2->y * (u - 0.25) / 0.75;
    *out = *start + (*p1 - *start) * float(std::fabs(std::sin(angle)));
    return true;
}

bool AnimOrbitFlat3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                     const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const float e = CurveOf(user, age / duration);
    const float theta = p1->x + (p2->x - p1->x) * e;
    const float travel = p1->y + (p2->y - p1->y) * e;
    const float r = p1->z + (p2->z - p1->z) * e;
    *out = *start + D3DXVECTOR3(r * std::cos(theta) + travel, 0, r * std::sin(theta));
    return true;
}

float EaseOne(double)
{
    return 1.0f;
}
