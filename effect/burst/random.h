#pragma once
// The random helpers the effects share. They draw from the program-wide xorshift128 engine
// without a lock, so effects stay on the main thread.
#include "platform/d3d9/d3dx9math.h"

// 2π and π in single precision, as the effects have always turned their angles.
constexpr float effect_turn = 6.2831855f;
constexpr float effect_half_turn = 3.1415927f;

// A range of doubles, low to high.
struct RealRange {
    double low;
    double high;
};

// low + (high − low) × c, with c = (d1 + d2 × 2^32) / 2^64 from two 32-bit draws: c lies in
// [0, 1) up to the rounding of the sum.
double RandomRealInRange(const RealRange& range);
// A uniform draw in [0, 1).
double RandomFraction();
// (cos b × cos a, sin a, sin b × cos a): a is the elevation, b the azimuth; a unit vector.
D3DXVECTOR3* DirectionFromAngles(D3DXVECTOR3* out, float a, float b);
// DirectionFromAngles of two angles drawn in [0, 2π): every direction is possible, but the
// poles come up more often than on a uniform sphere.
D3DXVECTOR3* RandomUnitVector(D3DXVECTOR3* out);
