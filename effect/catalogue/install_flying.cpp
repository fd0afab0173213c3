// The slots of the smoke ball, the Reppa burst and the flying swirls and hits, the knife-slash
// rings and the petal storm, the gathering flash bursts, the fire spears and weapon volleys
// and the talismans. As in the other installers, each adapter reads the call as the effect
// id's body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/fire_spear.h"
#include "effect/catalogue/flying_bursts.h"
#include "effect/catalogue/gathering_flash.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/talismans.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace flying_adapters {

using catalogue::call_t;

CEffect* smoke_ball(const call_t& c)
{
    CSmokeBall::Create(c.position);
    return nullptr;
}

// Id 64 bursts at the target when its swirls arrive (the request's first value); 620 at once
// where it stands.
CEffect* reppa(const call_t& c)
{
    if (c.request.id == 64) {
        new CReppa(c.direction, c.size, c.request.param);
    } else {
        new CReppa(c.position, c.size, 0);
    }
    return nullptr;
}

// One of id 64's three swirls, 0.1 s apart by the call's delay.
CEffect* swirl(const call_t& c)
{
    SpawnEffectId64(c.position, c.direction, 0.8f * c.size, 0xC86464C8, c.request.param, c.delay);
    return nullptr;
}

// Blue at the request's size for 63; red at size 5 under the drain (399) and the petals (585).
CEffect* magic_hit(const call_t& c)
{
    const bool blue = c.request.id == 63;
    SpawnEffectId63(c.position, c.direction, blue ? c.size : 5.0f, blue, false, c.request.param);
    return nullptr;
}

CEffect* magic_strike(const call_t& c)
{
    SpawnEffectId612(c.position, c.direction, c.size, true, c.request.param);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&)> CEffect* at(const call_t& c)
{
    F(c.position);
    return nullptr;
}

// 456 runs the core at size 7 whatever the request; 619's body has gathered and sparked
// already and asks for the dense core with its streaks upright.
CEffect* gathering_core(const call_t& c)
{
    if (c.request.id == 619) {
        SpawnEffectId456Part2(c.position, true, c.size, true);
    } else {
        SpawnEffectId456Part2(c.position, false, 7.0f, false);
    }
    return nullptr;
}

// 457 charges at size 7 whatever the request.
CEffect* charged_gathering(const call_t& c)
{
    SpawnEffectId387(c.position, c.request.id == 457 ? 7.0f : c.size);
    return nullptr;
}

CEffect* rolling_burst(const call_t& c)
{
    SpawnEffectId491(c.position, c.request.id == 564, c.size);
    return nullptr;
}

// Id 436: one fire spear from behind the caster, plain but ringed.
CEffect* fire_spear(const call_t& c)
{
    const D3DXVECTOR3 u = GroundDirection(c.position, c.direction);
    const float lift = 5 * (0.9f + 0.4f * Uniform());
    const D3DXVECTOR3 turn = c.position - 5.75f * u + D3DXVECTOR3(0, lift, 0);
    return new CFireSpear("spear_p", c.position, turn, c.direction, 5.0f, 0, 3, 0.5, 0.5, 0.25, -1.0);
}

CEffect* spear_fan(const call_t& c)
{
    SpawnEffectId439(c.position, c.direction, c.size);
    return nullptr;
}

// 448 throws a spear, 449 a sword.
CEffect* single_weapon(const call_t& c)
{
    SpawnEffectId448(c.request.id == 449 ? "sword_n" : "spear_n", c.position, c.direction);
    return nullptr;
}

CEffect* charge_volley(const call_t& c)
{
    SpawnEffectId440(c.position, c.direction, c.size);
    return nullptr;
}

// The flash stands the request's first value above the point.
CEffect* flash_burst(const call_t& c)
{
    SpawnEffectId444(c.position, c.request.param, c.size);
    return nullptr;
}

// The talismans fly from the caster to the point the id placed (445, 447) or to the target
// (450); the id passes the facing, the times and the size in that order.
CEffect* holding_talisman(const call_t& c)
{
    return new COlvaneHold(c.position, c.direction, CallValue(c, 0, 0), CallValue(c, 1, 0.3f), CallValue(c, 2, 1.5f),
                           CallValue(c, 3, 1.0f));
}

CEffect* thunder_talisman(const call_t& c)
{
    return new COlvaneGourai(c.position, c.direction, CallValue(c, 0, 0), CallValue(c, 1, 0.3f), CallValue(c, 2, 1.7f),
                             CallValue(c, 3, 1.0f));
}

CEffect* flying_talisman(const call_t& c)
{
    return new COlvaneAttack(c.position, c.direction, CallValue(c, 0, 0), CallValue(c, 1, 0.3f), CallValue(c, 2, 1.0f));
}

CEffect* heart_talismans(const call_t& c)
{
    COlvaneSexy::Create(c.position, c.size);
    return nullptr;
}

} // namespace flying_adapters
} // namespace

void InstallFlyingAndVolleys()
{
    using S = catalogue::slot_t;
    namespace a = flying_adapters;
    catalogue::slot(S::CSmokeBall_Create) = a::smoke_ball;
    catalogue::slot(S::CReppa) = a::reppa;
    catalogue::slot(S::SpawnEffectId64) = a::swirl;
    catalogue::slot(S::SpawnEffectId63) = a::magic_hit;
    catalogue::slot(S::SpawnEffectId612) = a::magic_strike;
    catalogue::slot(S::SpawnEffectId709) = a::at<SpawnEffectId709>;
    catalogue::slot(S::SpawnEffectId587) = a::at<SpawnEffectId587>;
    catalogue::slot(S::SpawnEffectId586) = a::at<SpawnEffectId586>;
    catalogue::slot(S::SpawnEffectId456Part2) = a::gathering_core;
    catalogue::slot(S::SpawnEffectId87) = AtSize<SpawnEffectId87>;
    catalogue::slot(S::SpawnEffectId387) = a::charged_gathering;
    catalogue::slot(S::SpawnEffectId491) = a::rolling_burst;
    catalogue::slot(S::CFireSpear) = a::fire_spear;
    catalogue::slot(S::SpawnEffectId438) = AtSize<SpawnEffectId438>;
    catalogue::slot(S::SpawnEffectId439) = a::spear_fan;
    catalogue::slot(S::SpawnEffectId440) = a::charge_volley;
    catalogue::slot(S::SpawnEffectId444) = a::flash_burst;
    catalogue::slot(S::SpawnEffectId448) = a::single_weapon;
    catalogue::slot(S::COlvaneHold) = a::holding_talisman;
    catalogue::slot(S::COlvaneGourai) = a::thunder_talisman;
    catalogue::slot(S::COlvaneAttack) = a::flying_talisman;
    catalogue::slot(S::COlvaneSexy_Create) = a::heart_talismans;
}

} // namespace efEffect
