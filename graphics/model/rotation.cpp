#include "graphics/model/rotation.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTiny = 1e-6f;
}

D3DXVECTOR3* RotationBetweenVectors(D3DXVECTOR3* axis, float* angle, const D3DXVECTOR3* from, const D3DXVECTOR3* to)
{
    D3DXVECTOR3 cross;
    D3DXVec3Cross(&cross, from, to);
    const float len = D3DXVec3Length(&cross);
    const bool apart = D3DXVec3Dot(from, to) < 0;
    if (len < kTiny) {
        const D3DXVECTOR3 y(0, 1, 0), z(0, 0, 1);
        D3DXVec3Cross(&cross, &y, from);
        if (D3DXVec3Length(&cross) < kTiny) D3DXVec3Cross(&cross, &z, from);
        D3DXVec3Normalize(axis, &cross);
        *angle = apart ? D3DX_PI : 0.0f;
        return axis;
    }
    *axis = cross / len;
    const float a = std::asin(std::min(len, 1.0f));
    *angle = apart ? D3DX_PI - a : a;
    return axis;
}

bool RotationBetween(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3* axis, float* angle)
{
    RotationBetweenVectors(axis, angle, &from, &to);
    return *angle != 0.0f;
}

D3DXVECTOR3* OrthogonalUnit(D3DXVECTOR3* out, const D3DXVECTOR3* n, const D3DXVECTOR3* v)
{
    const D3DXVECTOR3 candidates[3] = {*v, D3DXVECTOR3(0, 1, 0), D3DXVECTOR3(0, 0, 1)};
    for (const D3DXVECTOR3& c : candidates) {
        const D3DXVECTOR3 p = c - *n * D3DXVec3Dot(&c, n);
        const float len = D3DXVec3Length(&p);
        if (len >= kTiny) {
            *out = p / len;
            return out;
        }
    }
    *out = D3DXVECTOR3(0, 0, 0);
    return out;
}

D3DXVECTOR3 OrthogonalDirection(const D3DXVECTOR3& n, const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    OrthogonalUnit(&out, &n, &v);
    return out;
}

D3DXMATRIX* AlignRotation(D3DXMATRIX* out, const D3DXVECTOR3* ref1, const D3DXVECTOR3* ref2, const D3DXVECTOR3* axis,
                          const D3DXVECTOR3* dir)
{
    D3DXVECTOR3 a1, u1, r1, n_axis;
    float angle = 0;
    D3DXVec3Normalize(&r1, ref1);
    D3DXVec3Normalize(&n_axis, axis);
    RotationBetweenVectors(&a1, &angle, &r1, &n_axis);
    D3DXMATRIX first;
    D3DXMatrixRotationAxis(&first, &a1, angle);
    D3DXVECTOR3 turned;
    D3DXVec3TransformNormal(&turned, ref2, &first);
    const D3DXVECTOR3 from = OrthogonalDirection(n_axis, turned);
    const D3DXVECTOR3 to = OrthogonalDirection(n_axis, *dir);
    RotationBetweenVectors(&u1, &angle, &from, &to);
    D3DXMATRIX second;
    D3DXMatrixRotationAxis(&second, &u1, angle);
    *out = first * second;
    return out;
}
