#include "effect/catalogue/ice_needle.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/fire_ground.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/thrust_hits.h"
#include "effect/catalogue/thunder.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/sound.h"

#include <cmath>
#include <vector>

namespace efEffect {
namespace {

D3DXVECTOR3 needle_heading(float angle)
{
    return {std::sin(angle), 0.0f, std::cos(angle)};
}

} // namespace

CIceNeedle2::CIceNeedle2(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, int count_, float size_)
    : CCatalogueEffect(5), position(position_), direction(direction_), size(size_), count(count_)
{
    Preload({"ice_00", "cross_00", "wind_00"});
}

void CIceNeedle2::Needle(int k, int j)
{
    const float z = size;
    const D3DXVECTOR3 foot = position + (1.5f * z * float(k)) * direction + D3DXVECTOR3(0, 0.3f, 0);
    const double lag = time - needleInterval * k;
    for (int c = 0; c < 2; ++c)
        if (CEffectModel* crystal = SpawnIceCrystal(foot, needleLife, z, 3 * z, D3DXVECTOR3(0, 1, 0), int(2 * z),
                                                    ShatterIceModel, EaseRiseSqrt25))
            crystal->time = lag;
    SpawnIceGlow(foot, needleLife, 1.4f * z, 0xA0643296);
    SpawnIceGlow(foot, needleLife, 1.4f * z, 0xA06464C8);
    for (int w = 0; w < 2; ++w) {
        const float m = 2.8f * z * (0.8f + 0.4f * Uniform());
        SpawnIceWind(foot, 0x64FFFFFF, needleLife, m);
        // Later needles of one long frame ring out one after another.
        if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_04", foot, 0.4, 1.2f * m, 0x3CFFFFFF))
            ring->age = -0.08 * j;
    }
    PlaySounds({"ef051"});
}

bool CIceNeedle2::Update(double dt)
{
    if (made < count && needleInterval != 0) {
        const std::uint32_t n = EmissionCount(time, dt, needleInterval);
        for (std::uint32_t j = 0; j < n && made < count; ++j)
            Needle(made++, int(j));
    }
    if (time >= needleLife) PlaySounds({"ef095", "ef376"});
    return time < (count - 1) * needleInterval + needleLife;
}

CHitThrust3::CHitThrust3(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, bool blue_, float size_)
    : position(position_), direction(direction_), size(size_), blue(blue_)
{
    Preload({"ball_02", "explo_00", "circle_11", "effect06", "effect09"});
}

bool CHitThrust3::Update(double dt)
{
    const ThrustPieces pieces{position, direction, size, blue != 0, 0xFF6446, 0.4};
    return UpdateThrust(pieces, time, dt, bursts);
}

void SpawnEffectId90(const D3DXVECTOR3& p, float z, double delay, const D3DXVECTOR3& d)
{
    auto* thrust = new CHitThrust3(p, d, false, 0.5f * z);
    thrust->time = -delay;
    PlaySounds({"ef704", "ef044"}, delay);
}

void SpawnEffectId189(const D3DXVECTOR3& p, float z, float a)
{
    SpawnEffectId90(p, z, 0, needle_heading(a));
}

void SpawnEffectId651(const D3DXVECTOR3& p, float z, const D3DXVECTOR3& d)
{
    SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, 2 * z, 0x646464C8, &d);
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, 2 * z, 0x646464C8, &d)) ring->age = -0.08;
    SpawnGrowingPrimitiveSqrt("circle_04", p, 0.4, 4 * z, 0x64FFFFFF, &d);
    SpawnEffectId255(p, 0, z);
    new CHitThrust3(p, d, true, 0.5f * z);
    PlaySounds({"ef704", "ef933", "ef061", "ef806"});
}

void SpawnEffectId191(const D3DXVECTOR3& p, float z, float a)
{
    SpawnEffectId651(p, z, needle_heading(a));
}

void SpawnEffectId233(const D3DXVECTOR3& p, float z, float a)
{
    halvex::core::EffectRequest r;
    r.position = {p.x, p.y, p.z};
    r.start_time = 0;
    r.orientation = {a, 0, 0};
    r.scale = 0.3f * z;
    r.param = 2 * z;
    CLightningVolt::Create(r, true);
    SpawnEffectId651(p, z, needle_heading(a));
}

} // namespace efEffect
