#pragma once
// The two generic channel animators of the bursts and the curve that grows and then holds.
// Both animators ease with the curve in `user` (null: linear) and always go on.
#include "platform/d3d9/d3dx9math.h"

// An opacity that rises, holds and falls: u = age / duration; the weight is u / p1 before the
// fade-in fraction p1, 1 before the fade-out start p2, then (1 − u) / (1 − p2) down to 0 at
// the end; out = start × curve(weight).
bool AnimFadeInOut(float* out, const float* start, double age, double duration, const void* user, const float* p1,
                   const float* p2);
// start + (p1 − start) × curve(age / duration).
bool AnimLerp2D(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                const D3DXVECTOR2* p1, const D3DXVECTOR2* p2);
// (t / 0.3)^(1/4) up to 0.3, then 1: a fast start that has arrived by 30 % of the time.
float EaseRoot4Hold(double t);
