// The slots that the hits, fires, lasting marks, drills, sweeps, thunder and upper-cut columns
// fill. As in the other installers, each adapter reads the call as the effect id's body made it
// and hands it to the effect in its own order of arguments; where an id passes nothing the
// effect's documented values for that id stand in.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/critical.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/drill.h"
#include "effect/catalogue/field_marks.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/impacts.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/rotate_attack.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke_test.h"
#include "effect/catalogue/sword_skill.h"
#include "effect/catalogue/thunder_beam.h"
#include "effect/catalogue/upper.h"
#include "effect/dispatch/catalogue.h"

#include <cmath>

namespace efEffect {
namespace {
namespace skill_adapters {

using catalogue::call_t;

float value_at(const call_t& c, int i, float otherwise)
{
    return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
}

CEffect* with_delay(CEffect* e, const call_t& c)
{
    if (e && c.delay > 0) e->time = -c.delay;
    return e;
}

D3DXVECTOR3 facing_of(const call_t& c)
{
    const float a = c.request.orientation[0];
    return D3DXVECTOR3(std::sin(a), 0, std::cos(a));
}

CEffect* rotate_hit(const call_t& c)
{
    const int id = c.request.id;
    const bool fixed = id == 544 || id == 548;
    const D3DCOLOR colour = c.colours[0] ? c.colours[0] : (id == 548 ? 0xc8c83232 : 0xc86464c8);
    return with_delay(new CRotateHit(c.position, colour, value_at(c, 0, 0.3f), fixed ? 15.0f : c.size), c);
}

template <void (*F)(const D3DXVECTOR3&)> CEffect* at_point(const call_t& c)
{
    F(c.position);
    return nullptr;
}

CEffect* hit_549(const call_t& c)
{
    SpawnEffectId549(c.position, facing_of(c), 0.05);
    return nullptr;
}

CEffect* hit_552(const call_t& c)
{
    SpawnEffectId552(c.position, c.request.orientation[0]);
    return nullptr;
}

CEffect* wave_impact(const call_t& c)
{
    return new CWaveImpact(c.position, c.size);
}

CEffect* molotov(const call_t& c)
{
    return SpawnBlueBottle(c.request.id, c.position);
}

CEffect* fire(const call_t& c)
{
    return SpawnGroundFire(c.request.id, c.position, c.size);
}

CEffect* move_fire(const call_t& c)
{
    return new CMoveFire(c.position, c.direction, c.colours[0], value_at(c, 0, c.request.param), c.size);
}

CEffect* down_hit(const call_t& c)
{
    return new CDownHitEx(c.position, c.size / 2);
}

CEffect* dir_impact(const call_t& c)
{
    return new CDirImpact(c.position, c.direction, value_at(c, 0, 15));
}

CEffect* crush(const call_t& c)
{
    const float k = c.size / 12 * 1.25f;
    return with_delay(CCrush::Spawn(c.position - D3DXVECTOR3(0, k, 0), D3DXVECTOR3(2 * k, 4 * k, 2 * k)), c);
}

CEffect* critical_hit(const call_t& c)
{
    const bool red = c.request.id == 508;
    return new CCriticalHit(c.position, red ? 0x78c83232 : 0x7864b4dc, red ? 0xa0c83232 : 0xa06464c8, 1.0f);
}

CEffect* twinkle(const call_t& c)
{
    return CTwinkle::Create(c.position, c.size);
}

CEffect* circle_trap(const call_t& c)
{
    return new CCircleTrap(c.position, c.size);
}

CEffect* magic_barrier(const call_t& c)
{
    return new CMagicBarrier(c.position, c.size);
}

// One wave of a barrier of the request's place and size; the call's delay is how far back it
// was made.
CEffect* barrier_wave(const call_t& c)
{
    SpawnBarrierWave(c.position, c.size, c.colours[0] ? c.colours[0] : 0xc8c85032, 5, -c.delay);
    return nullptr;
}

CEffect* encount(const call_t& c)
{
    return new CEncount(c.position, c.size);
}

CEffect* smoke_puff(const call_t& c)
{
    SmokePuff(c.position, c.size);
    return nullptr;
}

CEffect* smoke_cloud(const call_t& c)
{
    SpawnSmokeCloud(c.position, c.size);
    return nullptr;
}

CEffect* drill(const call_t& c)
{
    return with_delay(new CSkillHit10(c.position, c.direction, value_at(c, 0, 1) != 0, c.size), c);
}

CEffect* drill_burst(const call_t& c)
{
    SpawnEffectId181(c.position, c.size, c.delay);
    return nullptr;
}

CEffect* drill_spread(const call_t& c)
{
    CSkillHit10::Create(c.position, c.size);
    return nullptr;
}

CEffect* planet_spark(const call_t& c)
{
    return new CPlanetThunderSpark(c.position, c.request.start_time);
}

// Width, radius and spiral time from the planet spark; the blue beam of 242 otherwise.
CEffect* thunder_beam(const call_t& c)
{
    if (c.value_count >= 3) return new CThunderBeam(c.position, 0, false, false, c.values[2], c.values[0], c.values[1]);
    return new CThunderBeam(c.position, 0, true, true, 1.0, 0.35f, 20 * c.size / 14);
}

CEffect* sword_skill(const call_t& c)
{
    const bool strong = c.request.id == 195;
    return new CSwordSkill(c.position, c.request.orientation[0], strong, c.size, (strong ? 2.5f : 1.5f) * c.size);
}

// The form (1 blue), the parts' start delay and the size; a plain call is the blue pillar.
CEffect* pillar(const call_t& c)
{
    if (c.value_count < 3) return new CVorlaSkill7(c.position, true, 0, c.size);
    return with_delay(new CVorlaSkill7(c.position, c.values[0] != 0, c.values[1], c.values[2]), c);
}

// Height factor and sound flag; the columns of 404 and 405 pass neither.
CEffect* upper(const call_t& c)
{
    const int id = c.request.id;
    if (id == 404 || id == 405)
        return new CUpper(c.position, id == 404 ? 0.8f * c.size : c.size, 0xC864FA14, 1, id == 405, 5);
    const float height = id == 658 ? c.size / 3 : value_at(c, 0, 1);
    return new CUpper(c.position, c.size, c.colours[0], height, value_at(c, 1, 1) != 0, c.layer);
}

CEffect* upper_waves(const call_t& c)
{
    CUpper::Create(c.position, c.size);
    return nullptr;
}

} // namespace skill_adapters
} // namespace

void InstallSkillCatalogue()
{
    using S = catalogue::slot_t;
    namespace a = skill_adapters;
    catalogue::slot(S::CRotateHit) = a::rotate_hit;
    catalogue::slot(S::SpawnEffectId547) = a::at_point<SpawnEffectId547>;
    catalogue::slot(S::SpawnEffectId549) = a::hit_549;
    catalogue::slot(S::SpawnEffectId542) = a::at_point<SpawnEffectId542>;
    catalogue::slot(S::SpawnEffectId552) = a::hit_552;
    catalogue::slot(S::CWaveImpact) = a::wave_impact;
    catalogue::slot(S::CMolotov) = a::molotov;
    catalogue::slot(S::SpawnEffectId333) = AtSize<SpawnEffectId333>;
    catalogue::slot(S::SpawnEffectId46) = AtSize<SpawnEffectId46>;
    catalogue::slot(S::SpawnEffectId335) = AtSize<SpawnEffectId335>;
    catalogue::slot(S::CFire) = a::fire;
    catalogue::slot(S::CMoveFire) = a::move_fire;
    catalogue::slot(S::CDownHitEx) = a::down_hit;
    catalogue::slot(S::SpawnEffectId618) = AtSize<SpawnEffectId618>;
    catalogue::slot(S::SpawnEffectId553) = AtSize<SpawnEffectId553>;
    catalogue::slot(S::CDirImpact) = a::dir_impact;
    catalogue::slot(S::CCrush) = a::crush;
    catalogue::slot(S::CCriticalHit) = a::critical_hit;
    catalogue::slot(S::CTwinkle) = a::twinkle;
    catalogue::slot(S::CCircleTrap) = a::circle_trap;
    catalogue::slot(S::CMagicBarrier) = a::magic_barrier;
    catalogue::slot(S::SpawnEffectId698) = a::barrier_wave;
    catalogue::slot(S::CEncount) = a::encount;
    catalogue::slot(S::SmokePuff) = a::smoke_puff;
    catalogue::slot(S::SpawnEffectId3) = a::smoke_cloud;
    catalogue::slot(S::SpawnEffectId705) = AtSize<SpawnEffectId705>;
    catalogue::slot(S::CSkillHit10) = a::drill;
    catalogue::slot(S::CSkillHit10_Create) = a::drill_spread;
    catalogue::slot(S::SpawnEffectId181) = a::drill_burst;
    catalogue::slot(S::SpawnEffectId224) = AtSize<SpawnEffectId224>;
    catalogue::slot(S::SpawnEffectId182) = AtSize<SpawnEffectId182>;
    catalogue::slot(S::SpawnEffectId241) = AtSize<SpawnEffectId241>;
    catalogue::slot(S::CPlanetThunderSpark) = a::planet_spark;
    catalogue::slot(S::CThunderBeam) = a::thunder_beam;
    catalogue::slot(S::CSwordSkill) = a::sword_skill;
    catalogue::slot(S::CVorlaSkill7) = a::pillar;
    catalogue::slot(S::CUpper) = a::upper;
    catalogue::slot(S::CUpper_Create) = a::upper_waves;
    catalogue::slot(S::SpawnEffectId41) = AtSize<SpawnEffectId41>;
    catalogue::slot(S::SpawnEffectId42) = AtSize<SpawnEffectId42>;
    catalogue::slot(S::SpawnEffectId45) = AtSize<SpawnEffectId45>;
    catalogue::slot(S::SpawnEffectId712) = AtSize<SpawnEffectId712>;
}

} // namespace efEffect
