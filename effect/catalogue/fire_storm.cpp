#include "effect/catalogue/fire_storm.h"

#include "effect/burst/bursts.h"
#include "effect/catalogue/thrust_hits.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/upper.h"
#include "effect/catalogue/wind.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float storm_turn = 6.2831855f;

struct storm_palette_t {
    D3DCOLOR cylinderA, cylinderB;
    D3DCOLOR flames[3];
    D3DCOLOR smoke;
};
constexpr storm_palette_t storm_orange{0xC8C86432, 0xC8C83232, {0x46C86432, 0x55C85032, 0x64C83232}, 0x64C85032};
constexpr storm_palette_t storm_blue{0xC86464C8, 0xC83232C8, {0x466464C8, 0x555FBEFF, 0x643232C8}, 0x645FBEFF};

const storm_palette_t& Palette(bool blue)
{
    return blue ? storm_blue : storm_orange;
}

// A point at angle θ = 2πu and that distance around the centre, on its height.
D3DXVECTOR3 RingPoint(const D3DXVECTOR3& centre, float theta, float distance)
{
    return {centre.x + std::cos(theta) * distance, centre.y, centre.z + std::sin(theta) * distance};
}

constexpr D3DCOLOR god_palette[12] = {0x64FFFFFF, 0x6464FA14, 0x6432C832, 0x646464C8, 0x643232C8, 0x64643296,
                                      0x64969632, 0x64C86432, 0x64C85032, 0x64C83232, 0x64C86496, 0x64FFFFFF};

} // namespace

CFireStorm::CFireStorm(const D3DXVECTOR3& position_, bool blue_, float scale_)
    : CCatalogueEffect(16), position(position_), scale(scale_), radius(6 * scale_), height(12 * scale_),
      groupTotal(std::int32_t(height * 3)), blue(blue_ ? 1 : 0)
{
}

void CFireStorm::WindGroup()
{
    const storm_palette_t& c = Palette(blue);
    const float g = float(groupsEmitted) / float(groupTotal);
    const float w = (0.9f + 0.2f * Uniform()) * radius * 0.5f;
    const float phi = 2 * storm_turn * g;
    const D3DXVECTOR3 at(position.x, position.y + g * height, position.z);
    const double l = 0.7 + 0.2 * Uniform();
    const double lives[3] = {0.33 * l, 0.66 * l, l};
    for (int i = 0; i < 3; ++i)
        SpawnWindParticle(at, c.flames[i], w, 2 * w, radius / 20, phi, 5, lives[i]);
    ++groupsEmitted;
}

void CFireStorm::SmokePuff()
{
    const float rho = (0.4f + 0.1f * Uniform()) * radius;
    const float theta = storm_turn * Uniform();
    const float d = rho / 2 + Uniform() * rho / 2;
    SpawnEffectId255Part2(RingPoint(position, theta, d), Palette(blue).smoke, 0.4, rho / 3, height, 4);
}

void CFireStorm::EmberBurst()
{
    const float width = (0.2f + 0.2f * Uniform()) * 2 * radius;
    const float tall = (0.4f + 0.4f * Uniform()) * 2 * radius;
    const float theta = storm_turn * Uniform();
    const float distance = radius * (1 + 0.4f * Uniform());
    SpawnEmberBurst(RingPoint(position, theta, distance), blue != 0, width, tall, 1.0);
    ++emberBursts;
}

bool CFireStorm::Update(double dt)
{
    if (!started) {
        started = 1;
        const storm_palette_t& c = Palette(blue);
        for (int i = 0; i < 3; ++i)
            if (CEffectModel* m = SpawnEffectCylinderTinted(position, c.cylinderA, 15 * scale, c.cylinderB, 1.0f, 0.4))
                m->time = -0.1 * i;
        PlaySounds({"ef077", "ef933", "ef803", "ef063", "ef064", "ef072"});
    }
    const std::uint32_t steps = EmissionCount(time, dt, 0.02);
    for (std::uint32_t i = 0; i < 5 * steps && groupsEmitted < groupTotal; ++i)
        WindGroup();
    for (std::uint32_t i = 0; i < 3 * steps; ++i)
        SmokePuff();
    const std::uint32_t embers = EmissionCount(time, dt, 0.1);
    for (std::uint32_t i = 0; i < embers && emberBursts < 6; ++i)
        EmberBurst();
    return double(groupTotal) * 0.02 / 5 + 0.4 > time;
}

void SpawnEffectId210(const halvex::core::EffectRequest& request)
{
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    new CFireStorm(p, false, request.scale / 7);
}

CGodPower::CGodPower(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, int count, float size_)
    : CCatalogueEffect(16), chargeTime(0.15 * count), position(position_), size(size_)
{
    D3DXVec3Normalize(&direction, &direction_);
    const float z = size;
    for (int i = 0; i < count; ++i) {
        CEffectModel* m =
            SpawnAlignedTube({0.3, 0.6f, 0xFFFFFFFF, EaseSqrt}, position, D3DXVECTOR3(3.6f * z, -2, 3.6f * z),
                             direction, position + direction * (0.6f * z), D3DXVECTOR3(0.6f * z, -8, 0.6f * z));
        if (!m) continue;
        m->time = -0.15 * i;
        PlaySounds({"ef109", "ef70z"}, 0.15 * i);
    }
}

void CGodPower::Fire()
{
    SpawnEffectId255(position, 0, size);
    new CHitThrust2(position, direction, true, 0.5f * size);
    PlaySounds({"ef044", "ef048", "ef082", "ef703", "ef931", "ef933"});
}

void CGodPower::Ball()
{
    const D3DCOLOR colour = god_palette[balls % 12];
    ++balls;
    CBillboard* b = SpawnParticle<CBillboard>("ball_02", 0.4, Desc(position, size, size, 0, colour), 5);
    if (!b) return;
    b->positionChannel.Set(AnimLerp3D, EaseLinear, position + direction * (5 * size));
    FadeInOut(*b, 0.1f, 0.7f);
    b->zEnable = 0;
}

void CGodPower::WideningCylinder()
{
    ++cylinders;
    const float a = 0.8f * size;
    const D3DXVECTOR3 start = direction.y == 1 ? position : position + direction * a;
    SpawnAlignedTube({0.4, 0.6f, 0xFFFFFFFF, EaseSquare}, start, D3DXVECTOR3(a, -8, a), direction, position,
                     D3DXVECTOR3(4.8f * size, -2, 4.8f * size));
}

bool CGodPower::Update(double dt)
{
    if (time < chargeTime) return true;
    if (time - dt < chargeTime) Fire();
    for (std::uint32_t i = EmissionCount(time, dt, 0.02); i > 0 && balls < 24; --i)
        Ball();
    for (std::uint32_t i = EmissionCount(time, dt, 0.1); i > 0 && cylinders < 3; --i)
        WideningCylinder();
    return balls < 24 || cylinders < 3;
}

} // namespace efEffect
