#include "effect/catalogue/area_bursts.h"

#include "effect/catalogue/crush_fields.h"
#include "effect/catalogue/element_fields.h"
#include "effect/catalogue/falling_strike.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/wind.h"
#include "effect/core/sound.h"

#include <algorithm>

namespace efEffect {
namespace {
namespace area_bursts {

using burst_fn = void (*)(const D3DXVECTOR3&, float, double);

struct sound_t {
    const char* name;
    int volume;
};

struct type_t {
    burst_fn burst;
    // Played when the row is at least two, and at least three, wide (empty names end a list).
    sound_t two[4];
    sound_t three[4];
};

const type_t* type_of(int type)
{
    static const type_t types[7] = {
        {SpawnAreaFire, {{"ef704", 100}}, {{"ef703", 100}, {"ef077", 90}}},
        {SpawnAreaWind, {{"ef933", 100}}, {{"ef060", 100}, {"ef061", 100}, {"ef082", 100}, {"ef077", 90}}},
        {SpawnAreaSlash, {{"ef121", 100}}, {{"ef077", 90}}},
        {SpawnAreaThunder, {{"ef153", 100}, {"ef931", 100}, {"ef930b", 95}}, {{"ef803", 100}}},
        {nullptr, {}, {}},
        {SpawnAreaCrush, {{"ef073", 100}, {"ef810", 100}, {"ef803", 100}, {"ef806", 100}}, {{"ef077", 90}}},
        {SpawnAreaIce, {{"ef806", 100}, {"ef803", 100}}, {{"ef382", 90}}},
    };
    if (type < 1 || type > 7 || !types[type - 1].burst) return nullptr;
    return &types[type - 1];
}

void play(const sound_t (&list)[4])
{
    for (const sound_t& s : list)
        if (s.name) PlayEffectSound(s.name, s.volume, 0);
}

} // namespace area_bursts
} // namespace

void SpawnAreaBursts(const D3DXVECTOR3& p, int type, float x, int w)
{
    const area_bursts::type_t* t = area_bursts::type_of(type);
    if (!t) return;
    t->burst(p, x, 0);
    // The side points are at least 4 apart, so small bursts do not overlap.
    const float r = std::max(4.0f, x);
    const auto pair = [&](int k, float size, double delay) {
        t->burst(p + D3DXVECTOR3(float(k) * r, 0, 0), size, delay);
        t->burst(p - D3DXVECTOR3(float(k) * r, 0, 0), size, delay);
    };
    if (w >= 2) {
        pair(1, 0.9f * x, 0.18);
        pair(2, 0.8f * x, 0.36);
    }
    if (w >= 3) pair(3, 0.7f * x, 0.54);
    if (w >= 2) area_bursts::play(t->two);
    if (w >= 3) area_bursts::play(t->three);
}

void SpawnAreaFire(const D3DXVECTOR3& q, float z, double delay)
{
    const float b = 0.8f * z + 0.1f;
    auto* fire = new CFire(burning_t{q, b / 7, 3 * b, 10, 0xA0C85032, 0xC8F0321F, 0.035, 1.4, b, b}, true);
    fire->time = -delay;
    PlayEffectSound("ef063", 100, delay);
    PlayEffectSound("ef064", 100, delay);
}

void SpawnAreaWind(const D3DXVECTOR3& q, float z, double delay)
{
    for (const double d : {delay, delay + 0.09, delay + 0.18})
        SpawnBallWindBurst(q, z + 0.1f, d);
    for (const double d : {delay, delay + 0.09, delay + 0.18})
        PlayEffectSound("ef105", 100, d);
}

void SpawnAreaSlash(const D3DXVECTOR3& q, float z, double delay)
{
    new CWindSonic(q, true, 0.6f, delay, 1.1f * z + 0.3f);
    PlayEffectSound("ef933", 100, delay);
    PlayEffectSound("ef810", 100, delay);
}

void SpawnAreaThunder(const D3DXVECTOR3& q, float z, double delay)
{
    const float b = 0.28f * z + 0.1f;
    thunder_field_t f;
    f.count = 2;
    f.scale = b;
    f.element = 0;
    f.diamond = 1;
    f.ball = 1.0f;
    f.spacing = 2 * b;
    f.centreOnly = 1;
    f.delay = delay;
    SpawnEffectId412(q, f);
    PlayEffectSound("ef153", 100, delay);
    PlayEffectSound("ef931", 100, delay);
}

void SpawnAreaCrush(const D3DXVECTOR3& q, float z, double delay)
{
    SpawnEffectId410(q, 1.5f * z + 3, delay);
    PlayEffectSound("ef060", 100, delay);
    PlayEffectSound("ef061", 100, delay);
}

void SpawnAreaIce(const D3DXVECTOR3& q, float z, double delay)
{
    const float b = 0.2f * z + 0.1f;
    SpawnEffectId48(q, 0.6f * b, 0.9f * b, 0, 1.0f, 4 * b, delay);
}

} // namespace efEffect
