#pragma once
// Fields of the three elements: ice crystals shooting up on nine points (and a tower of five
// such fields), bolts from the sky onto a grid of points with ground flashes and ball
// lightning, and the blue fire bottle and the red fire that closes in rings and spirals smoke
// before it bursts.
#include "platform/d3d9/d3dx9math.h"

#include <cstdint>

namespace efEffect {

// With g = curve(age / duration)² and the angle p1[0] + 3π g: start + (p1[1] sin, p1[2] g,
// p1[1] cos). p1 holds the start angle, the radius and the rise: an arm of one and a half turns.
bool AnimSpiralRise3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                      const D3DXVECTOR3* p1, const D3DXVECTOR3* p2);

// Nine crystals of scale s round the point, `spread` apart, leaning out by `tilt` and turned by
// `yaw`, with wind puffs of strength `puff` (none at 0), glows and glints, all after `delay`.
// Answers 0.8, how much later its closing sounds come.
double SpawnEffectId48(const D3DXVECTOR3& position, float scale, float puff, float yaw, float tilt, float spread,
                       double delay);
// Five crystal fields stacked 4 units apart, rising a level every 0.1 s.
void SpawnEffectId50(const D3DXVECTOR3& position, float scale, double delay);

struct thunder_field_t {
    // The grid's radius in points; clamped to 0..thunder_field_max_count, nothing at 0.
    int count = 2;
    float scale = 1.6f;
    // 0: orange with the "thunder_04" bolts; otherwise blue.
    std::uint8_t element = 1;
    // Only the points with |i| + |j| < count, with a third bolt each.
    std::uint8_t diamond = 1;
    float ball = 0.5f;
    float spacing = 5.0f;
    // Ball lightning at the centre only.
    std::uint8_t centreOnly = 0;
    double delay = 0;
};
// The largest grid a request may ask for: the ring alphas end at this count, and a larger one
// would only add points nobody sees at a quadratic cost.
constexpr int thunder_field_max_count = 6;
void SpawnEffectId412(const D3DXVECTOR3& position, const thunder_field_t& field);
// The thunder field with its two sets of sounds.
void SpawnEffectId51(const D3DXVECTOR3& position, int count, float scale, bool diamond);
void SpawnEffectId53(const D3DXVECTOR3& position, int count, float scale, bool diamond);
// The grid count a request's float asks for, truncated and clamped to 0..the largest grid (not
// a number gives 0).
int ThunderFieldCount(float requested);

// Closing rings, a spiral of smoke, then a fire bottle and a fire storm 0.6 s later.
void SpawnEffectId714(const D3DXVECTOR3& position, float scale);
// A blue fire bottle and a blue fire storm.
void SpawnEffectId715(const D3DXVECTOR3& position);

} // namespace efEffect
