// The slots of the thrown and breathed fire, the special fire's rain and bursts, and the
// machine-gun shot with the shear hits. Each adapter reads the call as the effect id's
// body made it and hands it to the effect in the effect's own order.
#include "effect/catalogue/fire_ground.h"
#include "effect/catalogue/fire_shots.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/machine_gun.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/upper_hits.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
// Named apart from the other adapters, which share this file's unity batch.
namespace fire_adapters {

using catalogue::call_t;

// The request as the call placed and sized it.
halvex::core::EffectRequest placed_request(const call_t& c)
{
    halvex::core::EffectRequest r = c.request;
    r.position = {c.position.x, c.position.y, c.position.z};
    r.scale = c.size;
    return r;
}

float value_of(const call_t& c, int i, float otherwise)
{
    return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
}

CEffect* fire_ball(const call_t& c)
{
    // The vertical direction, the start time and the facing as the id passes them.
    return new CFireBall(c.position, c.colours[0], value_of(c, 0, c.request.param),
                         double(value_of(c, 1, float(c.request.start_time))), value_of(c, 2, c.request.orientation[0]),
                         c.size);
}

CEffect* fire_breath_2(const call_t& c)
{
    return new CFireBreath2(c.position, c.colours[0], value_of(c, 0, c.request.param),
                            double(value_of(c, 1, float(c.request.start_time))),
                            value_of(c, 2, c.request.orientation[0]), c.size);
}

CEffect* fire_burst(const call_t& c)
{
    return CFireBurst::Create(placed_request(c), c.colours[0]);
}

CEffect* ground_flame(const call_t& c)
{
    return CGroundFlame::Create(placed_request(c), c.colours[0], value_of(c, 0, 0) != 0);
}

CEffect* fire_shot(const call_t& c)
{
    return SpawnEffectId114(placed_request(c), c.colours[0], value_of(c, 0, 0) != 0, value_of(c, 1, 0) != 0);
}

CEffect* fire_shot_96(const call_t& c)
{
    return SpawnEffectId96(placed_request(c));
}

CEffect* rotate_fire_ball(const call_t& c)
{
    return new CRotateFireBall(c.position, c.request.param, c.request.start_time, c.size);
}

CEffect* fire_breath(const call_t& c)
{
    CFireBreath::Create(c.position, c.direction, c.size, c.request.variant, c.request.param);
    return nullptr;
}

// 131 drives up, 133 and 156 down; 156 is the purple one.
CEffect* upper_hit(const call_t& c)
{
    const int id = c.request.id;
    return new CUpperHitEx(c.position, id == 131, id != 156, c.request.orientation[0], c.size);
}

CEffect* big_upper_hit(const call_t& c)
{
    return new CUpperHitEx2(c.position, c.request.id == 642, c.size);
}

template <void (*F)(const halvex::core::EffectRequest&)> CEffect* upper_fan(const call_t& c)
{
    F(placed_request(c));
    return nullptr;
}

// 653 slants in at the first value; 98 and 382 below the camera's look-at point.
CEffect* special_fire(const call_t& c)
{
    return new CSpecialFire(c.position, c.request.param);
}

CEffect* special_fire_98(const call_t& c)
{
    return SpawnEffectId98(placed_request(c));
}

// The lifetime as the id passes it; its delay is the sprites' start age.
CEffect* explosion_sprite(const call_t& c)
{
    SpawnExplosionSprite(c.position, false, value_of(c, 0, 0.7f), c.size, -c.delay);
    return nullptr;
}

CEffect* machine_gun(const call_t& c)
{
    return SpawnEffectId209(placed_request(c));
}

template <void (*F)(const D3DXVECTOR3&, float)> CEffect* shear_hit(const call_t& c)
{
    F(c.position, c.size);
    return nullptr;
}

// 386 is the strong burst.
CEffect* explosion_burst(const call_t& c)
{
    SpawnEffectId187(c.position, c.request.id == 386, c.size);
    return nullptr;
}

} // namespace fire_adapters
} // namespace

void InstallFireCatalogue()
{
    namespace a = fire_adapters;
    using S = catalogue::slot_t;
    catalogue::slot(S::CFireBall) = a::fire_ball;
    catalogue::slot(S::SpawnEffectId114) = a::fire_shot;
    catalogue::slot(S::SpawnEffectId96) = a::fire_shot_96;
    catalogue::slot(S::CRotateFireBall) = a::rotate_fire_ball;
    catalogue::slot(S::CFireBreath_Create) = a::fire_breath;
    catalogue::slot(S::CFireBreath2) = a::fire_breath_2;
    catalogue::slot(S::CFireBurst_Create) = a::fire_burst;
    catalogue::slot(S::CGroundFlame_Create) = a::ground_flame;
    catalogue::slot(S::CUpperHitEx) = a::upper_hit;
    catalogue::slot(S::CUpperHitEx2) = a::big_upper_hit;
    catalogue::slot(S::SpawnEffectId130) = a::upper_fan<SpawnEffectId130>;
    catalogue::slot(S::SpawnEffectId132) = a::upper_fan<SpawnEffectId132>;
    catalogue::slot(S::SpawnEffectId134) = a::upper_fan<SpawnEffectId134>;
    catalogue::slot(S::SpawnEffectId135) = a::upper_fan<SpawnEffectId135>;
    catalogue::slot(S::SpawnEffectId136) = a::upper_fan<SpawnEffectId136>;
    catalogue::slot(S::SpawnEffectId151) = a::upper_fan<SpawnEffectId151>;
    catalogue::slot(S::CSpecialFire) = a::special_fire;
    catalogue::slot(S::SpawnEffectId98) = a::special_fire_98;
    catalogue::slot(S::SpawnExplosionSprite) = a::explosion_sprite;
    catalogue::slot(S::SpawnEffectId209) = a::machine_gun;
    catalogue::slot(S::SpawnEffectId186) = a::shear_hit<SpawnEffectId186>;
    catalogue::slot(S::SpawnEffectId465) = a::shear_hit<SpawnEffectId465>;
    catalogue::slot(S::SpawnEffectId187) = a::explosion_burst;
}

} // namespace efEffect
