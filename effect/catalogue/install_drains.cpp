// The slots that the drains and motes, the area healing with its small hits, the fire storm
// and god power fill. As in the other installers, each adapter reads the call as the effect
// id's body made it and hands it to the effect in its own order of arguments.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/area_heal.h"
#include "effect/catalogue/drain.h"
#include "effect/catalogue/fire_storm.h"
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"

#include <cmath>

namespace efEffect {
namespace {
namespace drain_adapters {

using catalogue::call_t;

// 311, 313 and 316 send their drains at a third of the size.
float DrainSize(const call_t& c)
{
    const int id = c.request.id;
    return id == 311 || id == 313 || id == 316 ? c.size / 3 : c.size;
}

CEffect* drain(const call_t& c)
{
    CDrain::Create(c.position, c.direction, c.size / 3);
    return nullptr;
}

CEffect* purple_drain(const call_t& c)
{
    SpawnEffectId72(c.position, c.direction, DrainSize(c));
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, const D3DXVECTOR3&, float, double)> CEffect* delayed_drain(const call_t& c)
{
    F(c.position, c.direction, DrainSize(c), c.delay);
    return nullptr;
}

// 399 draws its drains back from the target to the point, after the request's first value.
CEffect* purple_delayed_drain(const call_t& c)
{
    if (c.request.id == 399) {
        SpawnDrainTrio(c.direction, c.position, 1.0f, double(c.request.param) + c.delay);
        return nullptr;
    }
    return delayed_drain<SpawnEffectId82>(c);
}

CEffect* small_drains(const call_t& c)
{
    SpawnEffectId155(PlacedRequest(c));
    return nullptr;
}

// The ids' own colours and sizes, unless the body passes a colour and a layer (464).
CEffect* motes(const call_t& c)
{
    if (c.colours[0] != 0) {
        SpawnEffectId83(c.position, c.colours[0], c.size, c.layer);
        return nullptr;
    }
    D3DCOLOR colour = 0xC8643296;
    float size = c.size;
    switch (c.request.id) {
    case 312: colour = 0xC83232C8, size = 2 * c.size; break;
    case 403: colour = 0xC8969632; break;
    case 453: colour = 0xC8C83232; break;
    default: break;
    }
    SpawnEffectId83(c.position, colour, size, 5);
    return nullptr;
}

CEffect* purple_motes(const call_t& c)
{
    SpawnEffectId314(c.position, 2 * c.size);
    return nullptr;
}

// The request's first value is the column's height or the hit's turn (a body's own value first).
template <void (*F)(const D3DXVECTOR3&, float, float)> CEffect* with_value(const call_t& c)
{
    F(c.position, c.size, CallValue(c, 0, c.request.param));
    return nullptr;
}

CEffect* combo_by_kind(const call_t& c)
{
    SpawnEffectId5(c.position, c.size, c.request.variant);
    return nullptr;
}

// 47 stands at a fixed scale; the others at a seventh of the request's.
CEffect* fire_storm(const call_t& c)
{
    return new CFireStorm(c.position, false, c.request.id == 47 ? 1.6f : c.size / 7);
}

CEffect* storm_by_request(const call_t& c)
{
    SpawnEffectId210(PlacedRequest(c));
    return nullptr;
}

// 67 passes its upward direction and six cylinders; the others fire along the facing with two.
CEffect* god_power(const call_t& c)
{
    if (c.value_count > 0) return new CGodPower(c.position, c.direction, int(c.values[0]), c.size);
    const float a = c.request.orientation[0];
    return new CGodPower(c.position, D3DXVECTOR3(std::sin(a), 0, std::cos(a)), 2, c.size);
}

} // namespace drain_adapters
} // namespace

void InstallDrainsAndHealing()
{
    using S = catalogue::slot_t;
    namespace a = drain_adapters;
    catalogue::slot(S::CDrain_Create) = a::drain;
    catalogue::slot(S::SpawnEffectId72) = a::purple_drain;
    catalogue::slot(S::SpawnEffectId81) = a::delayed_drain<SpawnEffectId81>;
    catalogue::slot(S::SpawnEffectId82) = a::purple_delayed_drain;
    catalogue::slot(S::SpawnEffectId565) = a::delayed_drain<SpawnEffectId565>;
    catalogue::slot(S::SpawnEffectId155) = a::small_drains;
    catalogue::slot(S::SpawnEffectId83) = a::motes;
    catalogue::slot(S::SpawnEffectId314) = a::purple_motes;
    catalogue::slot(S::SpawnEffectId23) = a::with_value<SpawnEffectId23>;
    catalogue::slot(S::SpawnEffectId20) = a::with_value<SpawnEffectId20>;
    catalogue::slot(S::SpawnEffectId24) = a::with_value<SpawnEffectId24>;
    catalogue::slot(S::SpawnEffectId390) = a::with_value<SpawnEffectId390>;
    catalogue::slot(S::SpawnEffectId5) = a::combo_by_kind;
    catalogue::slot(S::SpawnHitImpactBlueRings) = a::with_value<SpawnHitImpactBlueRings>;
    catalogue::slot(S::SpawnHitSparksRedRings) = AtSize<SpawnHitSparksRedRings>;
    catalogue::slot(S::SpawnEffectId14) = a::with_value<SpawnEffectId14>;
    catalogue::slot(S::SpawnEffectId15) = a::with_value<SpawnEffectId15>;
    catalogue::slot(S::SpawnEffectId16) = a::with_value<SpawnEffectId16>;
    catalogue::slot(S::CFireStorm) = a::fire_storm;
    catalogue::slot(S::SpawnEffectId210) = a::storm_by_request;
    catalogue::slot(S::CGodPower) = a::god_power;
}

} // namespace efEffect
