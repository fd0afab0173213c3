#include "interface/helpers/angles.h"

#include <cmath>
#include <limits>

namespace halvex::Interface {

float wrap_to_period(const float& period, float x)
{
    const float p = period;
    if (std::isnan(x) || std::isnan(p)) return std::numeric_limits<float>::quiet_NaN();
    if (p <= 0.0f) return 0.0f;
    if (std::isinf(p)) return std::numeric_limits<float>::quiet_NaN();
    if (std::isinf(x)) return x > 0.0f ? p : 0.0f;
    const float original = x;
    if (x < 0.0f) x += static_cast<float>(std::floor(static_cast<double>(-x / p)) + 1.0) * p;
    double r = std::fmod(static_cast<double>(x), static_cast<double>(p));
    // Far below zero the single-precision shift can stop short of zero (or overflow): wrap
    // the original value in double instead.
    if (!(r >= 0.0)) {
        r = std::fmod(static_cast<double>(original), static_cast<double>(p));
        if (r < 0.0) r += p;
    }
    return static_cast<float>(r);
}

// In double: squares of very small or very large floats leave the float range, and the
// pitch of a vertical vector would come out wrong or NaN.
spherical_t to_spherical(const D3DXVECTOR3& v)
{
    const double x = v.x, y = v.y, z = v.z;
    const double distance = std::sqrt(x * x + y * y + z * z);
    const double pitch = distance == 0.0 ? 1.5707963267948966 : std::asin(-y / distance);
    return {static_cast<float>(std::atan2(x, z)), static_cast<float>(pitch), static_cast<float>(distance)};
}

D3DXVECTOR3 from_spherical(const spherical_t& s)
{
    const double flat = static_cast<double>(s.distance) * std::cos(static_cast<double>(s.pitch));
    return {static_cast<float>(flat * std::sin(static_cast<double>(s.yaw))),
            static_cast<float>(-static_cast<double>(s.distance) * std::sin(static_cast<double>(s.pitch))),
            static_cast<float>(flat * std::cos(static_cast<double>(s.yaw)))};
}

} // namespace halvex::Interface
