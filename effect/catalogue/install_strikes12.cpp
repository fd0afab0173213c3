// The slots of the fire shots, the frying pan and the strikes, the impact and debris bursts and
// the curse rain. As in the other installers, each adapter reads the call as the effect id's
// body made it.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/curse_rain.h"
#include "effect/catalogue/debris.h"
#include "effect/catalogue/fireball_shot.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/morning_shot.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace strike12_adapters {

using catalogue::call_t;

// The shots fly from the request's position to its target in the request's first value.
CEffect* fire_shot_78(const call_t& c)
{
    SpawnEffectId78(c.position, c.direction, c.request.param);
    return nullptr;
}

CEffect* fire_shot_79(const call_t& c)
{
    SpawnEffectId79(c.position, c.direction, c.request.param);
    return nullptr;
}

// The dispatcher has already made a scale of 0 into 3.
CEffect* fire_shot(const call_t& c)
{
    SpawnEffectId659(c.position, c.direction, c.size, c.request.variant, c.request.param);
    return nullptr;
}

// The pan is always of size 3, whatever the request's scale.
CEffect* morning_shot(const call_t& c)
{
    return new CMorningShot(c.position, 3.0f);
}

CEffect* strike_pair(const call_t& c)
{
    SpawnEffectId400(c.position, c.direction, c.size, c.request.variant, c.request.param);
    return nullptr;
}

// Piece size, then the life; the spread and the height are the call's size.
CEffect* debris(const call_t& c)
{
    SpawnEffectId404(c.position, CallValue(c, 0, 0.6f), c.size, c.size, CallValue(c, 1, 1.0f), c.delay);
    return nullptr;
}

CEffect* light_streaks(const call_t& c)
{
    SpawnEffectId405(c.position, CallValue(c, 0, 0.4f), c.size, c.delay);
    return nullptr;
}

CEffect* curse_rain(const call_t& c)
{
    return CCurseRain::Create(c.position, c.size);
}

} // namespace strike12_adapters
} // namespace

void InstallStrikesAndDebris()
{
    using S = catalogue::slot_t;
    namespace a = strike12_adapters;
    catalogue::slot(S::SpawnEffectId78) = a::fire_shot_78;
    catalogue::slot(S::SpawnEffectId79) = a::fire_shot_79;
    catalogue::slot(S::SpawnEffectId659) = a::fire_shot;
    catalogue::slot(S::CMorningShot) = a::morning_shot;
    catalogue::slot(S::SpawnEffectId400) = a::strike_pair;
    catalogue::slot(S::CByako) = AtSize<SpawnEffectId429>;
    catalogue::slot(S::SpawnEffectId80) = AtSize<SpawnEffectId80>;
    catalogue::slot(S::SpawnEffectId401) = AtSize<SpawnEffectId401>;
    catalogue::slot(S::SpawnEffectId430) = AtSize<SpawnEffectId430>;
    catalogue::slot(S::SpawnEffectId430Part2) = AtSize<SpawnEffectId430Part2>;
    catalogue::slot(S::SpawnEffectId404) = a::debris;
    catalogue::slot(S::SpawnEffectId405) = a::light_streaks;
    catalogue::slot(S::SpawnEffectId466) = AtSize<SpawnEffectId466>;
    catalogue::slot(S::CCurseRain_Create) = a::curse_rain;
}

} // namespace efEffect
