// The slots of the dispatcher's catalogue table that these effects fill. Each adapter reads the
// call as the effect id's body made it (the request, and the constants the id passes) and
// hands it to the effect in the effect's own order of arguments; where an id passes nothing the
// effect's documented values stand in.
#include "effect/catalogue/install.h"

#include "effect/billboard/kinds.h"
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/hits.h"
#include "effect/catalogue/magic_square.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/status.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/wind.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
// Named apart from the effects' own helpers, which share this file's unity batch.
namespace adapters {

using catalogue::call_t;

float value_or(const call_t& c, int i, float otherwise)
{
    return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
}

D3DCOLOR colour_or(const call_t& c, D3DCOLOR otherwise)
{
    return c.colours[0] ? c.colours[0] : otherwise;
}

// The rotation of an impact: the id's own constant, else the request's first value.
float rotation_of(const call_t& c)
{
    return value_or(c, 0, c.request.param);
}

// The effect with the call's start delay as a negative time.
CEffect* delayed(CEffect* e, const call_t& c)
{
    if (e && c.delay > 0) e->time = -c.delay;
    return e;
}

CEffect* concentrate(const call_t& c)
{
    // Reach, then thickness, duration and interval; ids that pass none take the usual burst.
    return delayed(new CConcentrate(c.position, c.colours[0], c.layer, value_or(c, 1, 0.15f), value_or(c, 2, 0.005f),
                                    c.size, value_or(c, 0, 0.2f)),
                   c);
}

CEffect* explode(const call_t& c)
{
    // Sphere mode, puff group 1, no depth test: end radius, then puff size, duration, start radius.
    return delayed(new CExplode(c.position, c.size, true, c.colours[0], 1, false, value_or(c, 1, 0.5f),
                                value_or(c, 0, 1.3f), value_or(c, 2, 0)),
                   c);
}

CEffect* smoke_puff(const call_t& c)
{
    const D3DXVECTOR3 v(c.request.param, 0, 0);
    SpawnSmokePuff(&v, 0, c.position, colour_or(c, 0xA0F0F0F0), c.size);
    return nullptr;
}

CEffect* rising_smoke(const call_t& c)
{
    const D3DXVECTOR3 v(c.request.param, 0, 0);
    // 140 drifts with the request; the ids that pass a start time of their own rise straight.
    SpawnRisingSmoke(c.position, colour_or(c, 0xA0F0F0F0), c.size, c.value_count ? nullptr : &v, value_or(c, 0, 0.4f));
    return nullptr;
}

CEffect* smoke_578(const call_t& c)
{
    SpawnEffectId578(c.position + D3DXVECTOR3(0, 3, 0), colour_or(c, 0xA0C8C8C8), c.size);
    return nullptr;
}

CEffect* explosion_combo(const call_t& c)
{
    SpawnExplosionCombo(c.position, c.colours[0], c.size);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float, float)> CEffect* impact(const call_t& c)
{
    F(c.position, c.size, rotation_of(c));
    return nullptr;
}

CEffect* impact_orange(const call_t& c)
{
    SpawnHitImpactOrange(c.position, c.size, rotation_of(c), c.delay);
    return nullptr;
}

CEffect* slash_600(const call_t& c)
{
    SpawnEffectId600(c.position, c.size, rotation_of(c));
    return nullptr;
}

CEffect* slash_154(const call_t& c)
{
    halvex::core::EffectRequest r = c.request;
    r.position = {c.position.x, c.position.y, c.position.z};
    r.scale = c.size;
    SpawnEffectId154(r, c.delay);
    return nullptr;
}

CEffect* slash_291(const call_t& c)
{
    halvex::core::EffectRequest r = c.request;
    r.position = {c.position.x, c.position.y, c.position.z};
    r.scale = c.size;
    SpawnEffectId291(r);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float, D3DCOLOR, double)> CEffect* coloured(const call_t& c)
{
    F(c.position, c.size, c.colours[0], c.delay);
    return nullptr;
}

CEffect* status_492(const call_t& c)
{
    SpawnEffectId492(c.position, c.colours[0], value_or(c, 0, c.size / 3), c.size, c.colours[1], c.layer);
    return nullptr;
}

CEffect* magic_square(const call_t& c)
{
    return delayed(new CMagicSquare(c.position, c.colours[0], value_or(c, 0, 1.0f), value_or(c, 1, 1.0f), c.size), c);
}

CEffect* skill(const call_t& c)
{
    return delayed(
        new CSkill(c.position, c.colours[0], value_or(c, 0, 1.0f), value_or(c, 1, c.size), value_or(c, 2, 4 * c.size)),
        c);
}

CEffect* tornado(const call_t& c)
{
    return delayed(new CTornado(c.position, 10.8f, 36.0f), c);
}

CEffect* move_tornado(const call_t& c)
{
    return new CMoveTornado(c.position, 5.0, c.request.start_time - c.delay, 0, 2.25f * c.size);
}

// The spark rings take the request's scale as their radius and its first value as the spark
// scale.
template <void (*F)(const D3DXVECTOR3&, float, float)> CEffect* ring(const call_t& c)
{
    F(c.position, c.size, c.request.param);
    return nullptr;
}

CEffect* ring_coloured(const call_t& c)
{
    HitSparkRingColored(c.position, int(c.request.param2), c.size, c.request.param);
    return nullptr;
}

// Start size, then the end size and the lifetime.
CEffect* wind_puff(const call_t& c)
{
    CPrimitive* puff =
        SpawnWindPuff(c.position, c.colours[0], value_or(c, 1, 1.0f), c.size, value_or(c, 0, c.size), c.layer);
    if (puff) puff->age = -c.delay;
    return nullptr;
}

// The spark scale and the lifetime; the spark fades to the second colour.
CEffect* ring_particle(const call_t& c)
{
    SpawnRingParticle(c.position, value_or(c, 0, c.size), c.colours[0], c.colours[1], c.layer, value_or(c, 1, 1.0f));
    return nullptr;
}

} // namespace adapters
} // namespace

void InstallCatalogue()
{
    using S = catalogue::slot_t;
    catalogue::slot(S::CConcentrate) = adapters::concentrate;
    catalogue::slot(S::CExplode) = adapters::explode;
    catalogue::slot(S::SpawnSmokePuff) = adapters::smoke_puff;
    catalogue::slot(S::SpawnEffectId140) = adapters::rising_smoke;
    catalogue::slot(S::SpawnEffectId578) = adapters::smoke_578;
    catalogue::slot(S::SpawnExplosionCombo) = adapters::explosion_combo;
    catalogue::slot(S::SpawnEffectId166) = adapters::impact<SpawnEffectId166>;
    catalogue::slot(S::SpawnHitImpactOrange) = adapters::impact_orange;
    catalogue::slot(S::SpawnEffectId169) = adapters::impact<SpawnEffectId169>;
    catalogue::slot(S::SpawnEffectId170) = adapters::impact<SpawnEffectId170>;
    catalogue::slot(S::SpawnHitImpactBlue) = adapters::impact<SpawnHitImpactBlue>;
    catalogue::slot(S::SpawnEffectId173) = AtSize<SpawnEffectId173>;
    catalogue::slot(S::SpawnEffectId174) = AtSize<SpawnEffectId174>;
    catalogue::slot(S::SpawnEffectId600) = adapters::slash_600;
    catalogue::slot(S::SpawnEffectId154) = adapters::slash_154;
    catalogue::slot(S::SpawnEffectId291) = adapters::slash_291;
    catalogue::slot(S::SpawnHitGlow) = adapters::coloured<SpawnHitGlow>;
    catalogue::slot(S::SpawnGrowingCircle) = adapters::coloured<SpawnGrowingCircle>;
    catalogue::slot(S::SpawnEffectId492) = adapters::status_492;
    catalogue::slot(S::SpawnEffectId499) = AtSize<SpawnEffectId499>;
    catalogue::slot(S::SpawnEffectId500) = AtSize<SpawnEffectId500>;
    catalogue::slot(S::SpawnEffectId503) = AtSize<SpawnEffectId503>;
    catalogue::slot(S::CMagicSquare) = adapters::magic_square;
    catalogue::slot(S::CSkill) = adapters::skill;
    catalogue::slot(S::CTornado) = adapters::tornado;
    catalogue::slot(S::CMoveTornado) = adapters::move_tornado;
    catalogue::slot(S::SpawnEffectId57) = AtSize<SpawnEffectId57>;
    catalogue::slot(S::SpawnEffectId58) = AtSize<SpawnEffectId58>;
    catalogue::slot(S::HitSparkRing) = adapters::ring<HitSparkRing>;
    catalogue::slot(S::HitSparkRingBlueDouble) = adapters::ring<HitSparkRingBlueDouble>;
    catalogue::slot(S::HitSparkRingBlue) = adapters::ring<HitSparkRingBlue>;
    catalogue::slot(S::SpawnEffectId571) = adapters::ring<HitSparkRingDeepBlueDouble>;
    catalogue::slot(S::HitSparkRingColored) = adapters::ring_coloured;
    catalogue::slot(S::SpawnWindPuff) = adapters::wind_puff;
    catalogue::slot(S::SpawnRingParticle) = adapters::ring_particle;
    InstallSkillCatalogue();
    InstallIceAndHealing();
    InstallStrikeCatalogue();
    InstallFireCatalogue();
    InstallArrowCatalogue();
    InstallThunderAndThrusts();
    InstallBubblesAndPetals();
    InstallDrainsAndHealing();
    InstallBladeCatalogue();
    InstallPopups();
    InstallProjectilesAndBursts();
    InstallAilmentsAndCures();
    InstallFieldCatalogue();
    InstallStrikesAndDebris();
    InstallGrandSpells();
    InstallMarkersAndCaptures();
    InstallFlyingAndVolleys();
}

} // namespace efEffect
