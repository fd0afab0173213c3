#pragma once
// Angles of the presentation: wrapping into one period, and vectors as yaw, pitch and
// distance. Stateless.
#include "platform/d3d9/d3dx9math.h"

namespace halvex::Interface {

// Callers keep the period (2π for angles) in a local and pass it.
inline constexpr float two_pi = 6.2831855f;

// x mod period in [0, period]: NaN for a NaN argument or an infinite period, 0 for a period
// ≤ 0, the period itself for +∞ and 0 for −∞.
float wrap_to_period(const float& period, float x);

struct spherical_t {
    float yaw;   // about y, from +z towards +x
    float pitch; // positive looks down (−y)
    float distance;
};

// The zero vector gives {0, π/2, 0}.
spherical_t to_spherical(const D3DXVECTOR3& v);
// Inverse of to_spherical for distances above 0.
D3DXVECTOR3 from_spherical(const spherical_t& s);

} // namespace halvex::Interface
