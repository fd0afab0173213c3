#pragma once
// The standard channel animators of the catalogue, under the contract of `AnimChannel`: the
// user value is the easing curve (null: linear). The interpolating ones ease age / duration;
// the motion ones ease the age itself, so p1 is a velocity (and p2 an acceleration) in units
// per second.
#include "platform/d3d9/d3dx9math.h"

// start + (p1 − start) × curve(age / duration).
bool AnimLerp3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
bool AnimLerp4D(D3DXVECTOR4* out, const D3DXVECTOR4* start, double age, double duration, const void* user,
                const D3DXVECTOR4* p1, const D3DXVECTOR4* p2);
// With t = curve(age): start + p1 × t + p2 × t² / 2.
bool AnimBallistic(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                   const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// start + p1 × curve(age).
bool AnimVelocity(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                  const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
bool AnimVelocity1D(float* out, const float* start, double age, double duration, const void* user, const float* p1,
                    const float* p2);

// The rest of the catalogue's animators. Lerp ones ease u = age / duration toward p1; offset
// ones add p1 times the curve of the age in seconds.
bool AnimLerp1D(float* out, const float* start, double age, double duration, const void* user, const float* p1,
                const float* p2);
bool AnimLerpColor(D3DXVECTOR4* out, const D3DXVECTOR4* start, double age, double duration, const void* user,
                   const D3DXVECTOR4* p1, const D3DXVECTOR4* p2);
bool AnimOffset4D(D3DXVECTOR4* out, const D3DXVECTOR4* start, double age, double duration, const void* user,
                  const D3DXVECTOR4* p1, const D3DXVECTOR4* p2);
// Two quadratic Bezier halves from the start through the apex (start + p1) / 2 + p2 to p1; the
// curve is not used. Goes on while the point is above the ground (y > 0).
bool AnimArc3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
               const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// 70 % of the offset p1 in a hop of height p1.y, the rest in a hop of half that height.
bool AnimHop3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
               const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// Grows to p1 by 30 % of the life while its width pinches to 0 four times before 60 %; the
// start and the curve are not used.
bool AnimGrowSpin2D(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                    const D3DXVECTOR2* p1, const D3DXVECTOR2* p2);
// x and z straight to p1, y up to p1.y and back along |sin(π u)|; the curve is not used.
bool AnimArcLerp3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                   const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// A falling petal: to p1 by 15 % of the life, on to p2 by 60 %, then held; it sways along x
// with the phase kept as the channel's key (`SetKeyed`) while it travels the middle stretch.
bool AnimSakuraPath(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                    const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// The same in two stages: to p1 by 25 %, then to p2 at the end, swaying after the first.
bool AnimSakuraPath2(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                     const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);
// start + (p1 − start) × |sin angle|, the angle p2.x turning by p2.y between 15 % and 60 % of
// the life; the start from 60 % on. The curve is not used.
bool AnimSakuraFlip(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                    const D3DXVECTOR2* p1, const D3DXVECTOR2* p2);
// The same turning from 25 % of the life to its end.
bool AnimSakuraFlip2(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                     const D3DXVECTOR2* p1, const D3DXVECTOR2* p2);
// An orbit in the ground plane that travels along x: θ, the travel d and the radius r eased
// from p1 to p2 (as (θ, d, r)); out = start + (r cos θ + d, 0, r sin θ).
bool AnimOrbitFlat3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                     const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);

// 1 for every t: a channel held at its target from the first frame.
float EaseOne(double t);

// The names the effect recipes use for the same bodies.
inline constexpr auto* AnimOffset1D = &AnimVelocity1D;
inline constexpr auto* AnimOffset3D = &AnimVelocity;
inline constexpr auto* AnimDrift1D = &AnimVelocity1D;
inline constexpr auto* AnimDrift3D = &AnimVelocity;
inline constexpr auto* AnimDrift4D = &AnimOffset4D;
inline constexpr auto* AnimLerpRect = &AnimLerp4D;
inline constexpr auto* AnimBallistic3D = &AnimBallistic;
inline constexpr auto* AnimPopSize2D = &AnimGrowSpin2D;
inline constexpr auto* AnimLerpSineY3D = &AnimArcLerp3D;
inline constexpr auto* AnimThrowPath3D = &AnimSakuraPath;
inline constexpr auto* AnimThrowSize2D = &AnimSakuraFlip;
inline constexpr auto* AnimRisePath3D = &AnimSakuraPath2;
inline constexpr auto* AnimRiseSize2D = &AnimSakuraFlip2;
