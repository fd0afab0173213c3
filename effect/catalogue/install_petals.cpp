// The slots that the bubbles, the falling petals and the piercing thrust fill. As in the other
// installers, each adapter reads the call as the effect id's body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/bubbles.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/petals.h"
#include "effect/catalogue/piercing_thrust.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace petal_adapters {

using catalogue::call_t;

CEffect* rising_bubble(const call_t& c)
{
    SpawnRisingBubble(c.position, c.size);
    return nullptr;
}

CEffect* bubble_hit(const call_t& c)
{
    SpawnEffectId287(PlacedRequest(c));
    return nullptr;
}

// 701-704 pass the count, the spread, the centre's rise, the ground height, the duration, the
// start delay and the petal size, with the picture's name and the colour.
CEffect* falling_petals(const call_t& c)
{
    const D3DXVECTOR3 centre = c.position + D3DXVECTOR3(0, CallValue(c, 2, 0), 0);
    return new CSakura(c.text ? c.text : "sakura", centre, c.colours[0], CallValue(c, 1, 0), int(CallValue(c, 0, 0)),
                       CallValue(c, 3, c.position.y), 2, true, CallValue(c, 4, 2), CallValue(c, 5, 0),
                       CallValue(c, 6, 0));
}

// Around the request's target, the ground five below it.
CEffect* rising_petals(const call_t& c)
{
    return SpawnEffectId585(c.direction, 0.4f, 0xF0643296, 12, 100, c.direction.y - 5, 1.5, c.request.param);
}

CEffect* healing_leaves(const call_t& c)
{
    SpawnHealingLeaves(c.position, c.size, c.request.param);
    return nullptr;
}

// 613 adds the smoke puffs.
CEffect* piercing_thrust(const call_t& c)
{
    SpawnEffectId554(c.position, c.request.id == 613, c.request.orientation[0], c.size);
    return nullptr;
}

} // namespace petal_adapters
} // namespace

void InstallBubblesAndPetals()
{
    using S = catalogue::slot_t;
    namespace a = petal_adapters;
    catalogue::slot(S::SpawnEffectId284) = a::rising_bubble;
    catalogue::slot(S::SpawnEffectId287) = a::bubble_hit;
    catalogue::slot(S::CSakura) = a::falling_petals;
    catalogue::slot(S::SpawnEffectId585) = a::rising_petals;
    catalogue::slot(S::CSakura_Create) = a::healing_leaves;
    catalogue::slot(S::SpawnEffectId554) = a::piercing_thrust;
}

} // namespace efEffect
