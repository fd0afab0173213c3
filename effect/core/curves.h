#pragma once
// Easing curves: plain functions from a normalised time to a weight, computed in double and
// rounded to float. Animators, lights and model gradients keep a pointer to one.
#include <cstdint>

struct D3DXVECTOR3;

using EaseCurve = float (*)(double t);

float EaseLinear(double t);
float EaseSinQuarter(double t);
float EaseSinHalf(double t);
float EaseAbsSinHalf(double t);
float EaseAbsSin2Pi(double t);
float EaseAbsSin4Pi(double t);
float EaseSqrt(double t);
float EaseRoot4(double t);
float EaseRoot8(double t);
float EaseRoot16(double t);
float EaseSquare(double t);
float EaseCube(double t);
// 1 whatever t: a channel that holds its full weight.
float EaseOne(double t);
// 0 or t, at random (half the draws of the shared engine give 0).
float EaseFlicker(double t);

// A uniform double between the two bounds in either order; equal bounds give that value
// without drawing.
double RandomBetween(double a, double b);

// Moves a point along a sphere around its start: p1 and p2 hold (azimuth, elevation, radius)
// at the start and at the end, eased by the curve in `user`.
bool AnimSpherical(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                   const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// The name the orbiting recipes use.
inline constexpr auto* AnimOrbit3D = &AnimSpherical;
