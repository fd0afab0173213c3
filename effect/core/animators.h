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
