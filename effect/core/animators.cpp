#include "effect/core/animators.h"

#include "effect/core/anim_channel.h"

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
