// The slots that the ailments, the cures and revivals, the fortune, the two bombs and the dark
// magic fill. As in
// the other installers, each adapter reads the call as the effect id's body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/ailments.h"
#include "effect/catalogue/cures.h"
#include "effect/catalogue/dark_magic.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/velmic_bomb.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace ailment_adapters {

using catalogue::call_t;

// 37 and 364 pass the size, the height factor and both colours.
CEffect* fail_item(const call_t& c)
{
    return new CBatFailItem(c.position, c.size, CallValue(c, 0, 0.8f), c.colours[0], c.colours[1]);
}

// The downers pass the height factor; the call's size is the spread.
CEffect* downer(const call_t& c)
{
    return new CDowner(c.position, CallValue(c, 0, 3.0f), c.size, c.colours[0]);
}

template <void (*Spawn)(const D3DXVECTOR3&, float)> CEffect* burst(const call_t& c)
{
    Spawn(c.position, c.size);
    return nullptr;
}

// 94 passes nothing and takes its own radius, turn and duration; 397 passes larger ones.
CEffect* poison_spiral(const call_t& c)
{
    SpawnEffectId94(c.position, c.size, CallValue(c, 0, 4 * c.size), CallValue(c, 1, 6.2831855f),
                    CallValue(c, 2, 0.9f));
    return nullptr;
}

CEffect* cure(const call_t& c)
{
    return new CCureBadStatus(c.position, c.size, c.colours[0], CallValue(c, 0, 1.0f));
}

// The glint count, the big glint's size and the bright flag.
CEffect* revival(const call_t& c)
{
    return new CRevival(c.position, c.size, int(CallValue(c, 0, 0)), CallValue(c, 1, 0), CallValue(c, 2, 0) != 0);
}

// The bomb's size and duration.
CEffect* velmic_bomb(const call_t& c)
{
    return new CVelmicBomb(c.position, CallValue(c, 0, 17), CallValue(c, 1, 3));
}

CEffect* brenth_bomb(const call_t& c)
{
    return new CBrenthBomb(c.position, CallValue(c, 0, 17), CallValue(c, 1, 3));
}

// The burst's moment, the size, the loud flag and the count of small black holes.
CEffect* dark_magic(const call_t& c)
{
    return new CDarkMagic(c.position, CallValue(c, 1, 2.5f * c.size), CallValue(c, 2, 0) != 0, int(CallValue(c, 3, 0)),
                          CallValue(c, 0, 1));
}

} // namespace ailment_adapters
} // namespace

void InstallAilmentsAndCures()
{
    using S = catalogue::slot_t;
    namespace a = ailment_adapters;
    catalogue::slot(S::CBatFailItem) = a::fail_item;
    catalogue::slot(S::CDowner) = a::downer;
    catalogue::slot(S::SpawnEffectId39) = a::burst<SpawnEffectId39>;
    catalogue::slot(S::SpawnEffectId40) = a::burst<SpawnEffectId40>;
    catalogue::slot(S::SpawnEffectId391) = a::burst<SpawnEffectId391>;
    catalogue::slot(S::SpawnEffectId93) = a::burst<SpawnEffectId93>;
    catalogue::slot(S::SpawnEffectId94) = a::poison_spiral;
    catalogue::slot(S::SpawnEffectId711) = a::burst<SpawnEffectId711>;
    catalogue::slot(S::CCureBadStatus) = a::cure;
    catalogue::slot(S::SpawnEffectId27) = a::burst<SpawnEffectId27>;
    catalogue::slot(S::SpawnEffectId28) = a::burst<SpawnEffectId28>;
    catalogue::slot(S::CRevival) = a::revival;
    catalogue::slot(S::SpawnEffectId713) = a::burst<SpawnEffectId713>;
    catalogue::slot(S::CVelmicBomb) = a::velmic_bomb;
    catalogue::slot(S::CBrenthBomb) = a::brenth_bomb;
    catalogue::slot(S::CDarkMagic) = a::dark_magic;
    catalogue::slot(S::SpawnEffectId663) = a::burst<SpawnEffectId663>;
}

} // namespace efEffect
