#include "effect/burst/animators.h"

#include "effect/core/anim_channel.h"

#include <cmath>

bool AnimFadeInOut(float* out, const float* start, double age, double duration, const void* user, const float* p1,
                   const float* p2)
{
    const double u = age / duration;
    double weight;
    if (*p1 > u)
        weight = u / *p1;
    else if (*p2 > u)
        weight = 1.0;
    else
        weight = (1.0 - u) / double(1.0f - *p2);
    *out = *start * CurveOf(user, weight);
    return true;
}

bool AnimLerp2D(D3DXVECTOR2* out, const D3DXVECTOR2* start, double age, double duration, const void* user,
                const D3DXVECTOR2* p1, const D3DXVECTOR2*)
{
    *out = *start + (*p1 - *start) * CurveOf(user, age / duration);
    return true;
}

float EaseRoot4Hold(double t)
{
    return t < 0.3 ? float(std::sqrt(std::sqrt(t / 0.3))) : 1.0f;
}
