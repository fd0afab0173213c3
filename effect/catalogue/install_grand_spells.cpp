// The slots of the grand spells: the galaxy ball, the world end, the iceberg and the
// catastrophe, and the spell-circle bursts. As in the other installers, each adapter reads the
// call as the effect id's body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/catastrophe.h"
#include "effect/catalogue/galaxy_ball.h"
#include "effect/catalogue/iceberg.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/spell_circles.h"
#include "effect/catalogue/world_end.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace grand_spell_adapters {

using catalogue::call_t;

// 424 is the bright galaxy of three seconds, 652 the dark one of two.
CEffect* galaxy_ball(const call_t& c)
{
    const bool bright = c.request.id != 652;
    CGalaxyBall::Create(c.position, bright, c.size, bright ? 3.0 : 2.0);
    return nullptr;
}

// Always the same size and colours, whatever the request's scale.
CEffect* world_end(const call_t& c)
{
    new CWorldEnd(c.position, 0xA0D2F0, 0xFFFFFF, 1.5f);
    return nullptr;
}

CEffect* iceberg(const call_t& c)
{
    const float k = c.size;
    new CIceberg(c.position, D3DXVECTOR3(0.7f * k, 0.25f * k, 0.7f * k), 0.35f * k);
    return nullptr;
}

CEffect* catastrophe(const call_t& c)
{
    new CCatastrophe(c.position, 0.4f * c.size);
    return nullptr;
}

} // namespace grand_spell_adapters
} // namespace

void InstallGrandSpells()
{
    using S = catalogue::slot_t;
    namespace a = grand_spell_adapters;
    catalogue::slot(S::CGalaxyBall_Create) = a::galaxy_ball;
    catalogue::slot(S::CWorldEnd) = a::world_end;
    catalogue::slot(S::CIceberg) = a::iceberg;
    catalogue::slot(S::CCatastrophe) = a::catastrophe;
    catalogue::slot(S::SpawnEffectId415) = AtSize<SpawnEffectId415>;
    catalogue::slot(S::SpawnEffectId421) = AtSize<SpawnEffectId421>;
    catalogue::slot(S::SpawnEffectId423) = AtSize<SpawnEffectId423>;
}

} // namespace efEffect
