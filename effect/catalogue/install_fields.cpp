// The slots of the fatal hit and the magic bursts, the crush fields, the ice, thunder and fire
// fields and the area bursts. As in the other installers, each adapter reads the call as the
// effect id's body made it and hands it to the effect in its own order of arguments.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/area_bursts.h"
#include "effect/catalogue/crush_fields.h"
#include "effect/catalogue/element_fields.h"
#include "effect/catalogue/fatal_hit.h"
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace field_adapters {

using catalogue::call_t;

// Red for 330, yellow after 394's ball lightning; the sparks in the same colour.
CEffect* fatal_hit(const call_t& c)
{
    const D3DCOLOR colour = c.colours[0] ? c.colours[0] : (c.request.id == 394 ? 0xC8969632 : 0xC8C83232);
    return CFatalHit::Create(c.position, colour, c.size, colour);
}

// Width, height, depth flag and life; without them the small burst of 409 under its crush. The
// call's delay makes the burst wait.
CEffect* magic_burst(const call_t& c)
{
    SpawnMagicBurst(c.position, CallValue(c, 2, 1) != 0, CallValue(c, 0, 0.4f * c.size), CallValue(c, 1, 0.8f * c.size),
                    CallValue(c, 3, 0.3f), -c.delay);
    return nullptr;
}

// The diamond's radius and the wait of its first row.
CEffect* diamond_bursts(const call_t& c)
{
    SpawnEffectId456(c.position, int(CallValue(c, 0, 3)), c.size, CallValue(c, 1, 0.2f));
    return nullptr;
}

CEffect* square_bursts(const call_t& c)
{
    SpawnEffectId708(c.position, c.size, CallValue(c, 0, 0.2f));
    return nullptr;
}

CEffect* crush_field(const call_t& c)
{
    SpawnEffectId410(c.position, c.size, c.delay);
    return nullptr;
}

// Scale, puff strength, tilt and spread; 48 and 414 pass their own and ignore the request's.
CEffect* ice_field(const call_t& c)
{
    SpawnEffectId48(c.position, CallValue(c, 0, 0.6f), CallValue(c, 1, 0.9f), 0, CallValue(c, 2, 1.0f),
                    CallValue(c, 3, 4.0f), c.delay);
    return nullptr;
}

CEffect* ice_tower(const call_t& c)
{
    SpawnEffectId50(c.position, CallValue(c, 0, 1.0f), c.delay);
    return nullptr;
}

// 412 a diamond of radius 2, 413 of radius 4.
CEffect* thunder_field(const call_t& c)
{
    thunder_field_t f;
    f.count = int(CallValue(c, 0, c.request.id == 413 ? 4 : 2));
    f.delay = c.delay;
    SpawnEffectId412(c.position, f);
    return nullptr;
}

// The count (as the request gave it for 52 and 54) and the diamond flag.
template <void (*F)(const D3DXVECTOR3&, int, float, bool)> CEffect* counted_thunder(const call_t& c)
{
    F(c.position, ThunderFieldCount(CallValue(c, 0, 3)), c.size, CallValue(c, 1, 1) != 0);
    return nullptr;
}

CEffect* blue_fire(const call_t& c)
{
    SpawnEffectId715(c.position);
    return nullptr;
}

// The element type and the row's width.
CEffect* area_bursts(const call_t& c)
{
    SpawnAreaBursts(c.position, int(CallValue(c, 0, 0)), c.size, int(CallValue(c, 1, 1)));
    return nullptr;
}

} // namespace field_adapters
} // namespace

void InstallFieldCatalogue()
{
    using S = catalogue::slot_t;
    namespace a = field_adapters;
    catalogue::slot(S::CFatalHit_Create) = a::fatal_hit;
    catalogue::slot(S::SpawnMagicBurst) = a::magic_burst;
    catalogue::slot(S::SpawnEffectId456) = a::diamond_bursts;
    catalogue::slot(S::SpawnEffectId708) = a::square_bursts;
    catalogue::slot(S::SpawnEffectId55) = AtSize<SpawnEffectId55>;
    catalogue::slot(S::SpawnAreaBursts) = a::area_bursts;
    catalogue::slot(S::SpawnEffectId48) = a::ice_field;
    catalogue::slot(S::SpawnEffectId50) = a::ice_tower;
    catalogue::slot(S::SpawnEffectId412) = a::thunder_field;
    catalogue::slot(S::SpawnEffectId51) = a::counted_thunder<SpawnEffectId51>;
    catalogue::slot(S::SpawnEffectId53) = a::counted_thunder<SpawnEffectId53>;
    catalogue::slot(S::SpawnEffectId714) = AtSize<SpawnEffectId714>;
    catalogue::slot(S::SpawnEffectId715) = a::blue_fire;
    catalogue::slot(S::SpawnEffectId410) = a::crush_field;
    catalogue::slot(S::SpawnEffectId411) = AtSize<SpawnEffectId411>;
    catalogue::slot(S::SpawnEffectId56) = AtSize<SpawnEffectId56>;
}

} // namespace efEffect
