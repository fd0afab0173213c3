#pragma once
// Single-particle spawners that many effects share: the rising ring sparks and the spark rings
// of a hit, a flat wind puff, a flying glow and a flickering cross streak.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9math.h"

class CBillboard;
class CBBAfter;
class CPrimitive;

namespace efEffect {

// One "ball_02" spark that rises, spreads, brakes and turns from one colour to the other.
void SpawnRingParticle(const D3DXVECTOR3& position, float scale, D3DCOLOR start, D3DCOLOR end, int layer,
                       double lifetime);
// Ten sparks on a flat circle of `radius` around the centre.
void HitSparkRing(const D3DXVECTOR3& centre, float radius, float scale);
void HitSparkRingBlueDouble(const D3DXVECTOR3& centre, float radius, float scale);
void HitSparkRingBlue(const D3DXVECTOR3& centre, float radius, float scale);
void HitSparkRingDeepBlueDouble(const D3DXVECTOR3& centre, float radius, float scale);
// In the colour of an index 0..7; any other index takes colour 0 (logged once).
void HitSparkRingColored(const D3DXVECTOR3& centre, int index, float radius, float scale);
// A flat "wind_00" ring on the ground that spins one way or the other, grows and fades.
CPrimitive* SpawnWindPuff(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float start_size,
                          float end_size, int layer);
// A glow flying from one point to the other while its alpha rises with a flicker.
CBillboard* SpawnBallGlow(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour, double lifetime);
// A "cross_00" spark flying from one point to the other, leaving after-images and flashing ten
// times.
CBBAfter* SpawnCrossStreak(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float size, D3DCOLOR colour,
                           double lifetime);
// |sin(10π t)|: ten flashes over a life.
float EaseAbsSin10Pi(double t);

} // namespace efEffect
