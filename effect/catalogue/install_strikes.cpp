// The slots that the laser and the last curse's neighbours, the notes, light tubes and the
// falling strike's skill flash fill. As in the other installers, each adapter reads the call as
// the effect id's body made it and hands it to the effect in its own order of arguments.
#include "effect/catalogue/falling_strike.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/laser_curse.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace strike_adapters {

using catalogue::call_t;

CEffect* laser(const call_t& c)
{
    return new CLaser(c.position, c.size, 2.0, c.request.orientation[0], 200);
}

CEffect* note(const call_t& c)
{
    SpawnEffectId603(c.position, c.value_count ? int(c.values[0]) : 0, c.size);
    return nullptr;
}

CEffect* ball_wind_burst(const call_t& c)
{
    SpawnBallWindBurst(c.position, c.size, c.delay);
    return nullptr;
}

CEffect* skill_flash(const call_t& c)
{
    SpawnEffectId180(c.position, c.size);
    return nullptr;
}

} // namespace strike_adapters
} // namespace

void InstallStrikeCatalogue()
{
    using S = catalogue::slot_t;
    catalogue::slot(S::CLaser) = strike_adapters::laser;
    catalogue::slot(S::SpawnEffectId603) = strike_adapters::note;
    catalogue::slot(S::SpawnBallWindBurst) = strike_adapters::ball_wind_burst;
    catalogue::slot(S::SpawnEffectId180) = strike_adapters::skill_flash;
}

} // namespace efEffect
