#include "effect/catalogue/fireball_shot.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/wind.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

namespace efEffect {
namespace {

constexpr double fireball_trail_interval = 0.025;

D3DXVECTOR3 shot_normalised(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

} // namespace

D3DXVECTOR3 FireShotHeading(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 u = b - a;
    if (D3DXVec3Length(&u) <= 0) return D3DXVECTOR3(0, 0, 1);
    D3DXVec3Normalize(&u, &u);
    return u;
}

CFireball::CFireball(const D3DXVECTOR3& start_, const D3DXVECTOR3& end_, D3DCOLOR colour_, double flight_time,
                     float size_)
    : CCatalogueEffect(16), flightTime(flight_time), start(start_), end(end_), size(size_), colour(colour_)
{
    SpawnFireballHead(start, end, size, colour, flightTime);
    PlaySounds({"ef064", "ef063"});
}

bool CFireball::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, fireball_trail_interval);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double f = flightTime > 0 ? (time - dt + fireball_trail_interval * i) / flightTime : 1.0;
        const D3DXVECTOR3 at = start + (end - start) * float(f);
        const float w = size * (0.7f + 0.1f * Uniform());
        SpawnSmokeDrift(nullptr, 0.4, at, colour, w);
    }
    return flightTime > time;
}

fire_shot_colours_t FireShotColours(int variant)
{
    switch (variant) {
    case 1: return {0x00C86432, 0x00C83232, 0xA0C85032, 0xC8F0321F, 0xC8C85032};
    case 4: return {0x00969632, 0x00C86432, 0x78969632, 0xC8FFD700, 0x96969632};
    case 5: return {0x00C86496, 0x00643296, 0x78C86496, 0xC8C86496, 0x96C86496};
    case 7: return {0x006464C8, 0x003232C8, 0x786464C8, 0xC81F32F0, 0x966464C8};
    default: return {0x00FFFFFF, 0x00FFFFFF, 0x78FFFFFF, 0xC8FFFFFF, 0x96FFFFFF};
    }
}

void SpawnEffectId659(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float S, int variant, double T)
{
    const fire_shot_colours_t c = FireShotColours(variant);
    SpawnShineFlash(a, c.flashStart, 2 * S, 0.5, c.flashEnd, 0);

    const D3DXVECTOR3 u = FireShotHeading(a, b);
    const D3DXVECTOR3 R = RandomDirection();
    const D3DXVECTOR3 d0 = shot_normalised(R + 3.0f * u);
    for (int k = 0; k < 8; ++k) {
        const D3DXVECTOR3 Rk = RandomDirection();
        const float speed = 2 + Uniform();
        const D3DXVECTOR3 v = shot_normalised(Rk + 3.0f * d0) * speed;
        const float w = S * (0.3f + 0.1f * Uniform());
        SpawnSmokeDrift(&v, 0.4, a, c.smoke, w);
    }

    new CFireball(a, b, c.smoke, T, S);

    for (int i = 0; i < 3; ++i) {
        const float column = i == 0 ? 4 * S / 3 : S;
        const burning_t fire{{}, 0.5f, 12.0f, i == 0 ? 18 : 0, c.fireSmoke, c.fireFlame, 0.03, 1.6, column, column};
        // Along z, 7 units a row whatever the size.
        const D3DXVECTOR3 offset(0, 0, 7.0f * float(i));
        for (const D3DXVECTOR3& at : {b + offset, b - offset}) {
            burning_t placed = fire;
            placed.position = at;
            auto* e = new CFire(placed, false);
            e->time = -(T + 0.15 * i);
            if (i == 0) break;
        }
    }
    PlaySounds({"ef063", "ef064", "ef704", "ef703"}, T);
}

void SpawnEffectId78(const D3DXVECTOR3& start, const D3DXVECTOR3& end, double T)
{
    SpawnEffectId659(start, end, 3, 1, T);
}

void SpawnEffectId79(const D3DXVECTOR3& start, const D3DXVECTOR3& end, double T)
{
    SpawnEffectId659(start, end, 3, 7, T);
}

} // namespace efEffect
