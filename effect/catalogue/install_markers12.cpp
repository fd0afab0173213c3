// The slots of the tempest and the fire spiral, the wind rings, the trap markers and seal cards,
// the capture rings, the strobe and the thunder strike. As in the other installers, each adapter
// reads the call as the effect id's body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/capture.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/tempest.h"
#include "effect/catalogue/trap_marker.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace marker12_adapters {

using catalogue::call_t;

CEffect* tempest(const call_t& c)
{
    return new CTempest(c.position, 0.6f * c.size);
}

// 666 is the spiral at double speed.
CEffect* fire_spiral(const call_t& c)
{
    SpawnEffectId428(c.position, c.size, c.request.id == 666 ? 2.0f : 1.0f);
    return nullptr;
}

CEffect* fire_rings(const call_t& c)
{
    CFire::Create(c.position, c.size);
    return nullptr;
}

// 442 makes the five-wave form in its own colour; 441 the three-wave one.
CEffect* wind_rings(const call_t& c)
{
    const bool five = c.request.id == 442;
    SpawnEffectId441(c.position, five ? 0xC8C86432 : 0xC8C85032, c.size, five ? 5 : 3, 3.2f);
    return nullptr;
}

CEffect* flat_wind_rings(const call_t& c)
{
    SpawnEffectId443(c.position, c.size, 3.2f);
    return nullptr;
}

// The colour and the glints and pillar flags come from the id.
CEffect* trap(const call_t& c)
{
    return new CTrap(c.position, c.colours[0], CallValue(c, 0, 0) != 0, CallValue(c, 1, 0) != 0, c.size);
}

// The element comes in the request's variant; the seal holds when its first value is not 0.
CEffect* seal_card(const call_t& c)
{
    c.result = SpawnEffectId645(c.position, c.request.variant, c.size, c.request.param != 0.0f, c.delay);
    return nullptr;
}

// The spin, then the duration.
CEffect* capture_ring(const call_t& c)
{
    return new CHokaku(c.position, c.colours[0], c.size, CallValue(c, 0, 1.0f), CallValue(c, 1, 1.0f));
}

CEffect* capture_motes(const call_t& c)
{
    SpawnEffectId591(c.position, c.colours[0], c.size, c.delay);
    return nullptr;
}

CEffect* thunder_strike(const call_t& c)
{
    SpawnEffectId584(c.position, c.size, c.delay);
    return nullptr;
}

} // namespace marker12_adapters
} // namespace

void InstallMarkersAndCaptures()
{
    using S = catalogue::slot_t;
    namespace a = marker12_adapters;
    catalogue::slot(S::CTempest) = a::tempest;
    catalogue::slot(S::SpawnEffectId428) = a::fire_spiral;
    catalogue::slot(S::CFire_Create) = a::fire_rings;
    catalogue::slot(S::SpawnEffectId441) = a::wind_rings;
    catalogue::slot(S::SpawnEffectId443) = a::flat_wind_rings;
    catalogue::slot(S::CTrap) = a::trap;
    catalogue::slot(S::SpawnEffectId645) = a::seal_card;
    catalogue::slot(S::CHokaku) = a::capture_ring;
    catalogue::slot(S::SpawnEffectId591) = a::capture_motes;
    catalogue::slot(S::SpawnEffectId579) = AtSize<SpawnEffectId579>;
    catalogue::slot(S::SpawnEffectId584) = a::thunder_strike;
}

} // namespace efEffect
