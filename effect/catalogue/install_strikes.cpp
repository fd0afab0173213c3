// The slots that the laser and the last curse's neighbours, the notes, light tubes and the
// falling strike's skill flash fill. As in the other installers, each adapter reads the call as
// the effect id's body made it and hands it to the effect in its own order of arguments.
#include "effect/catalogue/falling_strike.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/knife.h"
#include "effect/catalogue/laser_curse.h"
#include "effect/catalogue/pillar.h"
#include "effect/catalogue/rotate_blow.h"
#include "effect/catalogue/slash_burst.h"
#include "effect/catalogue/strike_burst.h"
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

float strike_value(const call_t& c, int i, float otherwise)
{
    return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
}

// Angle, mirror, length, the extra's switch, the rings and the colour set; the stronger
// strikes (longer than 1) sound their second layer.
CEffect* spark_strike(const call_t& c)
{
    const float length = strike_value(c, 2, 1.0f);
    SpawnSparkStrike(c.position, length > 1.0f, c.size, strike_value(c, 0, c.request.param),
                     strike_value(c, 1, c.request.orientation[0]), length, strike_value(c, 3, 0),
                     strike_value(c, 4, 0) != 0, int(strike_value(c, 5, 4)), c.delay);
    return nullptr;
}

CEffect* strike_308(const call_t& c)
{
    const float length = strike_value(c, 2, 1.0f);
    SpawnEffectId308(c.position, length > 1.0f, c.size, strike_value(c, 0, c.request.param),
                     strike_value(c, 1, c.request.orientation[0]), length, strike_value(c, 3, 0),
                     strike_value(c, 4, 0) != 0);
    return nullptr;
}

CEffect* strike_144(const call_t& c)
{
    const D3DXVECTOR3& p = c.position;
    switch (c.request.id) {
    case 252: SpawnEffectId144(p, false, c.size, 162, 0, 1.0f, 0, false, false); break;
    case 434: SpawnEffectId144(p, false, c.size, 180, 0, 3.0f, 0, true, true); break;
    default: SpawnEffectId144(p, true, c.size, c.request.orientation[0], 1, 1.4f, 1.5f, false, false); break;
    }
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float, float, float)> CEffect* strike_preset(const call_t& c)
{
    const int id = c.request.id;
    if (id >= 248 && id <= 270)
        F(c.position, c.size, 180, 0);
    else
        F(c.position, c.size, c.request.param, c.request.orientation[0]);
    return nullptr;
}

CEffect* smoke_spiral(const call_t& c)
{
    SpawnEffectId660(c.position, c.colours[0] ? c.colours[0] : 0xc8dc4669, c.size, c.request.orientation[0],
                     strike_value(c, 0, c.request.param), c.delay);
    return nullptr;
}

CEffect* ice_shards(const call_t& c)
{
    SpawnEffectId661(c.position, c.size, c.delay);
    return nullptr;
}

CEffect* bolt_burst(const call_t& c)
{
    SpawnLightningBurst(c.position, c.size, c.delay, 0.1);
    return nullptr;
}

CEffect* strike_716(const call_t& c)
{
    SpawnEffectId716(c.position, c.size);
    return nullptr;
}

CEffect* knife_series(const call_t& c)
{
    return CKnifeSkill::Create(c.position, int(c.request.param), c.size, c.request.param2);
}

CEffect* knife_157(const call_t& c)
{
    SpawnEffectId157(c.position, c.colours[0] ? c.colours[0] : 0xc8643296, c.size);
    return nullptr;
}

CEffect* knife_spray(const call_t& c)
{
    SpawnEffectId435(c.position, c.colours[0] ? c.colours[0] : 0xc8643296, c.size, strike_value(c, 0, 7.5f * c.size),
                     strike_value(c, 1, 0));
    return nullptr;
}

CEffect* knife_641(const call_t& c)
{
    SpawnEffectId641(c.position, c.size, c.delay);
    return nullptr;
}

CEffect* knife_65(const call_t& c)
{
    SpawnEffectId65(c.position, 0xc86464c8, 7.0f, 0);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float, float, float)> CEffect* knife_turned(const call_t& c)
{
    if (c.request.id == 708)
        F(c.position, 0.6f * c.size, 90, 0);
    else
        F(c.position, c.size, c.request.param, c.request.orientation[0]);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float)> CEffect* knife_at(const call_t& c)
{
    F(c.position, c.size);
    return nullptr;
}

// 546 stands at size 6; 616 at the request's scale, 6 for none.
CEffect* pillar(const call_t& c)
{
    const float s = c.request.id == 546 || c.size == 0 ? 6.0f : c.size;
    return new CHoumeizan(c.position, s);
}

// 540 ignores the scale; 614 and 615 are the yellow 541 and 545.
CEffect* slash_540(const call_t& c)
{
    SpawnEffectId540(c.position);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, bool, float)> CEffect* slash_burst(const call_t& c)
{
    F(c.position, c.request.id == 614 || c.request.id == 615, c.size);
    return nullptr;
}

// 566 strikes the blow at half its scale, after a burst of its own.
CEffect* spinning_blow(const call_t& c)
{
    SpawnEffectId205(c.position, c.request.id == 566 ? 0.5f * c.size : c.size);
    return nullptr;
}

CEffect* skill_hit(const call_t& c)
{
    return new CSkillHit1(c.position, 0.15f * c.size);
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
    catalogue::slot(S::SpawnSparkStrike) = strike_adapters::spark_strike;
    catalogue::slot(S::SpawnEffectId308) = strike_adapters::strike_308;
    catalogue::slot(S::SpawnEffectId144) = strike_adapters::strike_144;
    catalogue::slot(S::SpawnEffectId199) = strike_adapters::strike_preset<SpawnEffectId199>;
    catalogue::slot(S::SpawnEffectId200) = strike_adapters::strike_preset<SpawnEffectId200>;
    catalogue::slot(S::SpawnEffectId201) = strike_adapters::strike_preset<SpawnEffectId201>;
    catalogue::slot(S::SpawnEffectId660) = strike_adapters::smoke_spiral;
    catalogue::slot(S::SpawnEffectId661) = strike_adapters::ice_shards;
    catalogue::slot(S::SpawnLightningBurst) = strike_adapters::bolt_burst;
    catalogue::slot(S::SpawnEffectId716) = strike_adapters::strike_716;
    catalogue::slot(S::CKnifeSkill_Create) = strike_adapters::knife_series;
    catalogue::slot(S::CHoumeizan) = strike_adapters::pillar;
    catalogue::slot(S::SpawnEffectId157) = strike_adapters::knife_157;
    catalogue::slot(S::SpawnEffectId203) = strike_adapters::knife_at<SpawnEffectId203>;
    catalogue::slot(S::SpawnEffectId435) = strike_adapters::knife_spray;
    catalogue::slot(S::SpawnEffectId641) = strike_adapters::knife_641;
    catalogue::slot(S::SpawnEffectId65) = strike_adapters::knife_65;
    catalogue::slot(S::SpawnEffectId204) = strike_adapters::knife_turned<SpawnEffectId204>;
    catalogue::slot(S::SpawnEffectId707) = strike_adapters::knife_turned<SpawnEffectId707>;
    catalogue::slot(S::SpawnEffectId710) = strike_adapters::knife_at<SpawnEffectId710>;
    catalogue::slot(S::SpawnEffectId159) = strike_adapters::knife_at<SpawnEffectId159>;
    catalogue::slot(S::SpawnEffectId540) = strike_adapters::slash_540;
    catalogue::slot(S::SpawnEffectId541) = strike_adapters::slash_burst<SpawnEffectId541>;
    catalogue::slot(S::SpawnEffectId545) = strike_adapters::slash_burst<SpawnEffectId545>;
    catalogue::slot(S::SpawnEffectId205) = strike_adapters::spinning_blow;
    catalogue::slot(S::CSkillHit1) = strike_adapters::skill_hit;
}

} // namespace efEffect
