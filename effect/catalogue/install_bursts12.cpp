// The slots of the arrows of ids 68 and 73, the explosions, the crushed-ground field, the poison
// clouds, bubble columns, glow rings and wind spindle, and the ring and star bursts. As in the
// other installers, each adapter reads the call as the effect id's body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/explosion.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/poison.h"
#include "effect/catalogue/ring_bursts.h"
#include "effect/dispatch/catalogue.h"
#include "effect/dispatch/in_place.h"

namespace efEffect {
namespace {
namespace burst12_adapters {

using catalogue::call_t;

D3DCOLOR colour_or(const call_t& c, int i, D3DCOLOR otherwise)
{
    return c.colours[std::size_t(i)] ? c.colours[std::size_t(i)] : otherwise;
}

// 73: the bursting arrow, its apex the midpoint raised by the request's second value; the
// request's first value is the flight time.
CEffect* bursting_arrow(const call_t& c)
{
    const D3DXVECTOR3 apex = (c.position + c.direction) * 0.5f + D3DXVECTOR3(0, c.request.param2, 0);
    return new CProjectile(2, c.position, apex, c.direction, 1.5f * c.size, c.request.param);
}

// 68: the glowing arrow on the straight line.
CEffect* glowing_arrow(const call_t& c)
{
    return CProjectile::Create(c.position, c.direction, c.size, c.request.param);
}

// The sound switch, the flash alpha and the colour variant; 77 passes none of them.
CEffect* explosion(const call_t& c)
{
    return new CExplosion(c.position, c.size, CallValue(c, 0, 1) != 0, CallValue(c, 1, 1.0f), int(CallValue(c, 2, 1)));
}

// The puffs' lifetime and the base of their age follow the size.
CEffect* explosion_smoke(const call_t& c)
{
    SpawnEffectId285Part2(c.position, c.size, CallValue(c, 0, 0.5f), CallValue(c, 1, 0.3f));
    return nullptr;
}

CEffect* crush_field(const call_t& c)
{
    CCrush::Create(c.position);
    return nullptr;
}

CEffect* glow_ring(const call_t& c)
{
    SpawnGlowRing(c.position, c.colours[0], c.size, c.layer, c.delay);
    return nullptr;
}

// The id passes the size already divided, the height factor, and the smoke and bubble colours.
CEffect* bat_poison(const call_t& c)
{
    return new CBatPoison(c.position, c.size, CallValue(c, 0, 0.6f), colour_or(c, 0, 0xA032C832),
                          colour_or(c, 1, 0x7832C832), c.layer);
}

// 92 makes the cloud three times the request's scale.
CEffect* poison_cloud(const call_t& c)
{
    SpawnEffectId29(c.position, c.request.id == 92 ? 3 * c.size : c.size);
    return nullptr;
}

CEffect* bubble_column(const call_t& c)
{
    SpawnEffectId363(c.position, colour_or(c, 0, 0xA0C86496), c.size, int(CallValue(c, 0, 60)));
    return nullptr;
}

// The spindle's height is 1.1 s + 3.3 unless the caller passes one.
CEffect* wind_spindle(const call_t& c)
{
    SpawnEffectId35(c.position, c.size, CallValue(c, 0, 1.1f * c.size + 3.3f), c.delay);
    return nullptr;
}

} // namespace burst12_adapters
} // namespace

void InstallProjectilesAndBursts()
{
    using S = catalogue::slot_t;
    namespace a = burst12_adapters;
    catalogue::slot(S::CProjectile) = a::bursting_arrow;
    catalogue::slot(S::CProjectile_Create) = a::glowing_arrow;
    catalogue::slot(S::CExplosion) = a::explosion;
    catalogue::slot(S::SpawnEffectId264) = AtSize<SpawnEffectId264>;
    catalogue::slot(S::SpawnEffectId285Part2) = a::explosion_smoke;
    catalogue::slot(S::SpawnEffectId285Part3) = AtSize<SpawnEffectId285Part3>;
    catalogue::slot(S::SpawnEffectId288) = AtSize<SpawnEffectId288>;
    catalogue::slot(S::SpawnEffectId289) = AtSize<SpawnEffectId289>;
    catalogue::slot(S::CCrush_Create) = a::crush_field;
    catalogue::slot(S::SpawnGlowRing) = a::glow_ring;
    catalogue::slot(S::CBatPoison) = a::bat_poison;
    catalogue::slot(S::SpawnEffectId29) = a::poison_cloud;
    catalogue::slot(S::SpawnEffectId30) = AtSize<SpawnEffectId30>;
    catalogue::slot(S::SpawnEffectId31) = AtSize<SpawnEffectId31>;
    catalogue::slot(S::SpawnEffectId32) = AtSize<SpawnEffectId32>;
    catalogue::slot(S::SpawnEffectId363) = a::bubble_column;
    catalogue::slot(S::SpawnEffectId395) = AtSize<SpawnEffectId395>;
    catalogue::slot(S::SpawnEffectId35) = a::wind_spindle;
    catalogue::slot(S::SpawnEffectId388) = AtSize<SpawnEffectId388>;
    catalogue::slot(S::SpawnEffectId638) = AtSize<SpawnEffectId638>;
    catalogue::slot(S::SpawnEffectId648) = AtSize<SpawnEffectId648>;
    catalogue::slot(S::SpawnEffectId588) = AtSize<SpawnEffectId588>;
}

} // namespace efEffect
