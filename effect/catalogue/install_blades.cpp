// The slots of the sword and knife skills, the blow and ring-pillar bursts, the web trap and the
// ground fire. As in the other installers, each adapter reads the call as the effect id's body
// made it and hands it to the effect in its own order of arguments.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/blow_bursts.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/knife.h"
#include "effect/catalogue/sword_arts.h"
#include "effect/catalogue/upper.h"
#include "effect/catalogue/web_trap.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
namespace blade_adapters {

using catalogue::call_t;

CEffect* sword_skill_04(const call_t& c)
{
    return new CSwordSkill04(c.position, c.size);
}

// The slash's size and angle; the follow-up delay goes back as the call's result.
CEffect* slash_flashes(const call_t& c)
{
    c.result = SpawnSlashFlashes(c.position, c.colours[0], CallValue(c, 0, c.size), CallValue(c, 2, c.request.param),
                                 c.colours[1]);
    return nullptr;
}

// A rising smoke puff of 255's opening: radius, size, rise, duration and stretch; the call's
// delay is the puff's.
CEffect* rising_puff(const call_t& c)
{
    if (CBillboard* puff =
            SpawnEffectId255Part2(c.position, c.colours[0], CallValue(c, 3, 0.4f), CallValue(c, 1, c.size),
                                  CallValue(c, 2, 2 * c.size), CallValue(c, 4, 10)))
        puff->age = -c.delay;
    return nullptr;
}

CEffect* effect_609(const call_t& c)
{
    SpawnEffectId609(c.position, c.size, c.request.param);
    return nullptr;
}

CEffect* knife_skill_04(const call_t& c)
{
    CKnifeSkill04::Create(c.position, c.size, c.request.orientation[0]);
    return nullptr;
}

// Count, size, interval and the sparks flag, as the flurry's bodies pass them.
CEffect* knife_slash(const call_t& c)
{
    SpawnKnifeSlash(c.position, int(CallValue(c, 0, 16)), CallValue(c, 1, c.size), CallValue(c, 3, 0) != 0,
                    c.colours[0] ? c.colours[0] : 0xa06464c8, CallValue(c, 2, 0.03f));
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, float, float, float)> CEffect* counted_slash(const call_t& c)
{
    F(c.position, c.size, c.request.param, c.request.param2);
    return nullptr;
}

CEffect* rock_blast(const call_t& c)
{
    SpawnEffectId62(c.position, c.size, c.request.orientation[0]);
    return nullptr;
}

// The picture and height the inline pillar passes.
CEffect* ring_stack(const call_t& c)
{
    SpawnRingStack(c.position, c.text ? c.text : "s_ring0", c.size, CallValue(c, 0, 9));
    return nullptr;
}

// Height and width; the call's delay is the streak's.
CEffect* rising_glow_streak(const call_t& c)
{
    SpawnRisingGlowStreak(c.position, c.size, CallValue(c, 0, 9), CallValue(c, 1, c.size / 6), c.delay);
    return nullptr;
}

CEffect* set_trap(const call_t& c)
{
    return new CSetTrap(c.position, c.size);
}

CEffect* effect_280(const call_t& c)
{
    SpawnEffectId280(c.position, c.size, c.request.param);
    return nullptr;
}

// The front flag and the rise the fire's body passes; the spread is the size.
CEffect* ground_fire(const call_t& c)
{
    return new CGroundFire(c.position, c.colours[0], CallValue(c, 0, 1) != 0, c.size, CallValue(c, 1, 4 * c.size));
}

} // namespace blade_adapters
} // namespace

void InstallBladeCatalogue()
{
    using S = catalogue::slot_t;
    namespace a = blade_adapters;
    catalogue::slot(S::CSwordSkill04) = a::sword_skill_04;
    catalogue::slot(S::CSwordSkill05_Create) = AtSize<CSwordSkill05::Create>;
    catalogue::slot(S::SpawnEffectId202) = AtSize<SpawnEffectId202>;
    catalogue::slot(S::SpawnEffectId61) = AtSize<SpawnEffectId61>;
    catalogue::slot(S::SpawnImpactFlashRing) = a::slash_flashes;
    catalogue::slot(S::SpawnEffectId609) = a::effect_609;
    catalogue::slot(S::SpawnEffectId255Part2) = a::rising_puff;
    catalogue::slot(S::CKnifeSkill04_Create) = a::knife_skill_04;
    catalogue::slot(S::SpawnKnifeSlash) = a::knife_slash;
    catalogue::slot(S::SpawnEffectId207) = AtSize<SpawnEffectId207>;
    catalogue::slot(S::SpawnEffectId229) = a::counted_slash<SpawnEffectId229>;
    catalogue::slot(S::SpawnEffectId230) = a::counted_slash<SpawnEffectId230>;
    catalogue::slot(S::SpawnEffectId188) = AtSize<SpawnEffectId188>;
    catalogue::slot(S::SpawnEffectId62) = a::rock_blast;
    catalogue::slot(S::SpawnEffectId234) = a::ring_stack;
    catalogue::slot(S::SpawnEffectId234Part2) = a::rising_glow_streak;
    catalogue::slot(S::SpawnEffectId235) = AtSize<SpawnEffectId235>;
    catalogue::slot(S::SpawnEffectId236) = AtSize<SpawnEffectId236>;
    catalogue::slot(S::CSetTrap) = a::set_trap;
    catalogue::slot(S::SpawnEffectId279) = AtSize<SpawnEffectId279>;
    catalogue::slot(S::SpawnEffectId280) = a::effect_280;
    catalogue::slot(S::CGroundFire) = a::ground_fire;
}

} // namespace efEffect
