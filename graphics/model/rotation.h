#pragma once
// Rotations between directions, in Direct3D's row-vector conventions (v' = v × M).
#include "platform/d3d9/d3dx9math.h"

// The rotation turning unit `from` onto unit `to`: axis = normalize(from × to), angle =
// asin |from × to| (π minus that when they point apart). Parallel vectors use y × from
// (or z × from) as the axis with angle 0 or π. Returns `axis`.
D3DXVECTOR3* RotationBetweenVectors(D3DXVECTOR3* axis, float* angle, const D3DXVECTOR3* from, const D3DXVECTOR3* to);
// The same; false when no rotation is needed (angle 0).
bool RotationBetween(const D3DXVECTOR3& from, const D3DXVECTOR3& to, D3DXVECTOR3* axis, float* angle);

// The part of v perpendicular to unit n, normalised; when that is shorter than 1e-6 the same
// with v = (0, 1, 0), then (0, 0, 1). Returns out.
D3DXVECTOR3* OrthogonalUnit(D3DXVECTOR3* out, const D3DXVECTOR3* n, const D3DXVECTOR3* v);
D3DXVECTOR3 OrthogonalDirection(const D3DXVECTOR3& n, const D3DXVECTOR3& v);

// The rotation turning ref1 onto `axis`, followed by the turn about `axis` that brings the
// turned ref2 onto `dir` (both taken perpendicular to the axis, so ref1 stays on it).
D3DXMATRIX* AlignRotation(D3DXMATRIX* out, const D3DXVECTOR3* ref1, const D3DXVECTOR3* ref2, const D3DXVECTOR3* axis,
                          const D3DXVECTOR3* dir);
