#pragma once
// The little matrix algebra the X-file layer needs: row vectors (p' = p × M), left-handed,
// 4×4 floats stored row by row as Direct3D does, so a matrix here has the same bytes as a
// D3DXMATRIX.
#include <cmath>

namespace platform::d3dx {

struct vec3 {
    float x = 0, y = 0, z = 0;
};

struct quat {
    float x = 0, y = 0, z = 0, w = 1;
};

struct matrix {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline matrix operator*(const matrix& a, const matrix& b)
{
    matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

inline vec3 transform_coord(const vec3& p, const matrix& m)
{
    float x = p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0];
    float y = p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1];
    float z = p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2];
    float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    if (w != 0 && w != 1) return {x / w, y / w, z / w};
    return {x, y, z};
}

inline vec3 transform_normal(const vec3& n, const matrix& m)
{
    return {n.x * m.m[0][0] + n.y * m.m[1][0] + n.z * m.m[2][0], n.x * m.m[0][1] + n.y * m.m[1][1] + n.z * m.m[2][1],
            n.x * m.m[0][2] + n.y * m.m[1][2] + n.z * m.m[2][2]};
}

// Scaling, then the rotation, then the translation (row vectors: S × R × T).
matrix compose(const vec3& scale, const quat& rotation, const vec3& translation);
// Rotation matrix of a unit quaternion, as D3DXMatrixRotationQuaternion builds it.
matrix rotation_matrix(const quat& q);
// Spherical interpolation along the shorter arc.
quat slerp(const quat& a, const quat& b, float t);
quat normalize(const quat& q);

} // namespace platform::d3dx
