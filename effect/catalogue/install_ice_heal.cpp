// The slots of the ice, storm, healing, aura and cut-in effects. Each adapter reads the call as
// the effect id's body made it and hands it to the effect in the effect's own order.
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/aura.h"
#include "effect/catalogue/blizzard.h"
#include "effect/catalogue/cut_in.h"
#include "effect/catalogue/heal.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/ice_wall.h"
#include "effect/catalogue/install.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {
// Named apart from the other adapters, which share this file's unity batch.
namespace ice_heal_adapters {

using catalogue::call_t;

float value_at(const call_t& c, int i, float otherwise)
{
    return c.value_count > i ? c.values[std::size_t(i)] : otherwise;
}

// The request as the call placed and sized it.
halvex::core::EffectRequest placed(const call_t& c)
{
    halvex::core::EffectRequest r = c.request;
    r.position = {c.position.x, c.position.y, c.position.z};
    r.scale = c.size;
    return r;
}

CEffect* needle(const call_t& c)
{
    return CIceNeedle::Create(placed(c));
}

CEffect* pillar(const call_t& c)
{
    return CIceSpecial::Create(placed(c));
}

CEffect* blizzard(const call_t& c)
{
    // The pair of 684: radius, spread, registered, without circle, duration, start time.
    if (c.value_count >= 6)
        return new CBlizzard(c.position, c.values[2] != 0, c.values[3] != 0, c.values[4], c.values[5], c.values[0],
                             c.values[1]);
    // 100: one blizzard for the requester, just in front of the point, its duration the
    // request's first value.
    const D3DXVECTOR3 p(c.position.x, c.position.y, c.position.z - 1);
    return new CBlizzard(p, false, false, value_at(c, 0, c.request.param), value_at(c, 1, float(c.request.start_time)),
                         c.size, c.size);
}

CEffect* blizzard_pair(const call_t& c)
{
    CBlizzard::Create(c.position, c.size);
    return nullptr;
}

template <void (*F)(const D3DXVECTOR3&, int, float)> CEffect* by_kind(const call_t& c)
{
    F(c.position, c.request.variant, c.size);
    return nullptr;
}

CEffect* black_hole(const call_t& c)
{
    return new CBlackHole(c.position, c.request.start_time, c.size, c.request.param);
}

CEffect* glaciation_146(const call_t& c)
{
    return SpawnEffectId146(placed(c));
}

// Formation time, then the delay.
CEffect* glaciation(const call_t& c)
{
    return new CGlaciation(c.position, value_at(c, 0, 1.3f), value_at(c, 1, 0), c.size);
}

CEffect* crystal_row(const call_t& c)
{
    SpawnIceCrystalRow(c.position);
    return nullptr;
}

CEffect* cluster(const call_t& c)
{
    const bool large = c.request.id == 337;
    SpawnEffectId336(c.position, large ? 9 : 5, c.size, large ? 1 : 0);
    return nullptr;
}

// The facing angle, the size and the spacing.
CEffect* wall(const call_t& c)
{
    SpawnEffectId534(c.position, value_at(c, 0, c.request.orientation[0]), value_at(c, 1, 0.45f), value_at(c, 2, 4.5f));
    return nullptr;
}

CEffect* icicles(const call_t& c)
{
    SpawnEffectId654(c.position, int(value_at(c, 0, 5)), c.size, c.request.id == 655 ? 1 : 0);
    return nullptr;
}

// The height factor, the repeat count and the sparkle flag.
CEffect* heal(const call_t& c)
{
    new CHeal(c.position, c.colours[0], value_at(c, 0, 1), c.size, int(value_at(c, 1, 0)), value_at(c, 2, 0) != 0);
    return nullptr;
}

// The height, the size factor, the glint rounds and the big glint's size.
CEffect* healing(const call_t& c)
{
    return new CHealing(c.position, value_at(c, 1, 1), c.colours[0], int(value_at(c, 2, 0)), value_at(c, 3, 0), c.size,
                        value_at(c, 0, 0));
}

// The double-cross flag and the cross factor.
CEffect* point_cure(const call_t& c)
{
    return new CPointCure(c.position, c.colours[0], value_at(c, 0, 0) != 0, value_at(c, 1, 1), c.size);
}

CEffect* enchant(const call_t& c)
{
    return new CEffectEnchant(c.position, c.colours[0], c.size);
}

CEffect* enchant_streak(const call_t& c)
{
    SpawnEnchantStreak(c.position, c.colours[0], c.size, value_at(c, 0, c.request.param));
    return nullptr;
}

CEffect* combo(const call_t& c)
{
    return new CCombo(c.position, c.colours[0], c.colours[1], value_at(c, 0, 0) != 0, c.layer, c.size);
}

CEffect* glint_star(const call_t& c)
{
    SpawnGlintStar(c.position, c.colours[0], c.size);
    return nullptr;
}

CEffect* gather_flash(const call_t& c)
{
    SpawnGatherFlash(c.position, c.request.variant);
    return nullptr;
}

// 211 and 212: four above the point, 0.8 s, size 10. The third colour is the id's own (a
// float value would round its low bits away).
CEffect* aria(const call_t& c)
{
    const D3DCOLOR third = c.request.id == 211 ? 0xffc83232 : 0xff5032c8;
    return new CAria(c.position + D3DXVECTOR3(0, 4, 0), c.colours[0], c.colours[1], third, value_at(c, 0, 0.8f),
                     value_at(c, 1, 10));
}

CEffect* aria_from_request(const call_t& c)
{
    return CreateAriaFromRequest(placed(c));
}

CEffect* kind_aria(const call_t& c)
{
    return CreateKindAria(c.position, c.request.variant, c.size, c.request.param);
}

CEffect* cut_in(const call_t& c)
{
    // 657: number, second number, mirror and the scale twice; the others: number, variant,
    // second number, intensity and the scale twice.
    if (c.request.id == 657)
        return new CCutIn(int(c.values[0]), 0, int(c.values[1]), 1.0f, D3DXVECTOR3(0, 0, 0),
                          D3DXVECTOR2(c.values[3], c.values[4]), c.values[2] != 0, false);
    return new CCutIn(int(c.values[0]), int(c.values[1]), int(c.values[2]), c.values[3], D3DXVECTOR3(0, 0, 0),
                      D3DXVECTOR2(c.values[4], c.values[5]), false, false);
}

// Number, variant, mirror word and sound mode.
CEffect* create_cut_in(const call_t& c)
{
    CreateCutIn(int(c.values[0]), int(c.values[1]), c.request.scale, int(c.values[2]), c.values[3] != 0);
    return nullptr;
}

} // namespace ice_heal_adapters
} // namespace

void InstallIceAndHealing()
{
    namespace a = ice_heal_adapters;
    using S = catalogue::slot_t;
    catalogue::slot(S::SpawnEffectId99) = a::needle;
    catalogue::slot(S::CIceSpecial_Create) = a::pillar;
    catalogue::slot(S::CBlizzard) = a::blizzard;
    catalogue::slot(S::CBlizzard_Create) = a::blizzard_pair;
    catalogue::slot(S::SpawnEffectId669) = AtSize<SpawnBlizzardQuartet>;
    catalogue::slot(S::SpawnEffectId685) = AtSize<SpawnBlizzardQuartetSilent>;
    catalogue::slot(S::SpawnEffectId665) = AtSize<SpawnSmokeVortex>;
    catalogue::slot(S::CBlackHole) = a::black_hole;
    catalogue::slot(S::SpawnEffectId128) = a::by_kind<SpawnDotSphere>;
    catalogue::slot(S::SpawnEffectId675) = a::by_kind<SpawnDotRing>;
    catalogue::slot(S::SpawnEffectId146) = a::glaciation_146;
    catalogue::slot(S::CGlaciation) = a::glaciation;
    catalogue::slot(S::SpawnEffectId487) = a::crystal_row;
    catalogue::slot(S::SpawnEffectId336) = a::cluster;
    catalogue::slot(S::SpawnEffectId534) = a::wall;
    catalogue::slot(S::SpawnEffectId654) = a::icicles;
    catalogue::slot(S::SpawnEffectId673) = AtSize<SpawnEffectId673>;
    catalogue::slot(S::CHeal) = a::heal;
    catalogue::slot(S::CHealing) = a::healing;
    catalogue::slot(S::CPointCure) = a::point_cure;
    catalogue::slot(S::CEffectEnchant) = a::enchant;
    catalogue::slot(S::SpawnEffectId674) = a::enchant_streak;
    catalogue::slot(S::CCombo) = a::combo;
    catalogue::slot(S::SpawnEffectId177) = a::glint_star;
    catalogue::slot(S::SpawnEffectId407) = a::gather_flash;
    catalogue::slot(S::CAria) = a::aria;
    catalogue::slot(S::SpawnEffectId129) = a::aria_from_request;
    catalogue::slot(S::SpawnEffectId649) = a::kind_aria;
    catalogue::slot(S::CCutIn) = a::cut_in;
    catalogue::slot(S::CreateCutIn) = a::create_cut_in;
}

} // namespace efEffect
