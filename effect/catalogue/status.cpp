#include "effect/catalogue/status.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/random.h"
#include "effect/catalogue/smoke.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/catalogue.h"

namespace efEffect {
namespace {

constexpr float status_turn = 6.2831855f;

D3DXVECTOR3 random_direction()
{
    const float a = status_turn * Uniform();
    const float b = status_turn * Uniform();
    D3DXVECTOR3 d;
    DirectionFromAngles(&d, a, b);
    return d;
}

// The glow ring of the effect part that builds it, in its own order of arguments.
void glow_ring(int layer, double delay, const D3DXVECTOR3& position, D3DCOLOR colour, float size)
{
    catalogue::call_t call;
    call.slot = catalogue::slot_t::SpawnGlowRing;
    call.at(position).colour(colour).sized(size).in_layer(layer).after(delay).run();
}

float ring_size(float scale)
{
    return 0.6f * (scale == 0 ? 3.0f : scale);
}

void status_smoke(const D3DXVECTOR3& position, D3DCOLOR smoke, float height, float size)
{
    if (!(height > 0)) return;
    auto* cloud = new CSmoke(position + D3DXVECTOR3(0, height, 0), size, smoke, nullptr, 0.012, height, 0);
    cloud->time = 0.2;
}

} // namespace

CBatStatus::CBatStatus(const D3DXVECTOR3& position_, D3DCOLOR smoke, D3DCOLOR bubble, std::int32_t bubble_layer)
    : position(position_), smokeColour(smoke), bubbleColour(bubble), bubbleLayer(bubble_layer)
{
    Preload({"smoke_00"});
    PlayEffectSound("ef072", 100, 0);
    PlayEffectSound("ef098", 100, 0);
}

bool CBatStatus::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.04);
    for (std::uint32_t i = 0; i < n; ++i) {
        if (time < 0.7) {
            const D3DXVECTOR3 d = random_direction();
            const D3DXVECTOR3 o = d * (3 - 2 * Uniform());
            const float z = 1 + Uniform();
            const float vy = -3 - 2 * Uniform();
            const D3DXVECTOR3 base(-o.x / 2, vy, -o.z / 2);
            SpawnSmokeTrio(position + D3DXVECTOR3(o.x, o.y + 5, o.z), smokeColour, z, &base, 0, 1.0);
            continue;
        }
        const D3DXVECTOR3 d = random_direction();
        const D3DXVECTOR3 o = d * (6 - 4 * Uniform());
        const float z = 0.3f + 0.2f * Uniform();
        const D3DXVECTOR3 p = position + D3DXVECTOR3(o.x, o.y + 2.5f, o.z);
        auto* b = SpawnParticle<CBBSprite>("bubble_00", 1.0, Desc(p, z, z, 0, bubbleColour), bubbleLayer);
        const float lift = 1.5f + Uniform();
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseLinear, p + D3DXVECTOR3(0, lift, 0));
        FadeInOut(*b, 0.1f, 0.7f);
        b->zEnable = 0;
        HoldingSheet(*b, 2, 4, 0, 1.0);
    }
    return time < 1.2;
}

void SpawnBatStatus(const D3DXVECTOR3& position, D3DCOLOR smoke, float height, float size, D3DCOLOR bubble,
                    std::int32_t bubble_layer)
{
    status_smoke(position, smoke, height, size);
    new CBatStatus(position, smoke, bubble, bubble_layer);
}

void SpawnEffectId492(const D3DXVECTOR3& position, D3DCOLOR smoke, float height, float size, D3DCOLOR bubble,
                      std::int32_t bubble_layer)
{
    for (int i = 0; i < 3; ++i)
        glow_ring(5, 0.3 * i, position, bubble, ring_size(size));
    SpawnBatStatus(position, smoke, height, size, bubble, bubble_layer);
}

void SpawnEffectId499(const D3DXVECTOR3& position, float scale)
{
    SpawnEffectId492(position, 0x78000000, scale / 3, scale, 0xF0000000, 2);
}

void SpawnEffectId500(const D3DXVECTOR3& position, float scale)
{
    SpawnEffectId492(position, 0xA0969632, scale / 3, scale, 0x78969632, 5);
}

void SpawnEffectId503(const D3DXVECTOR3& position, float scale)
{
    for (int i = 0; i < 3; ++i) {
        glow_ring(2, 0.3 * i, position, 0xF0000000, ring_size(scale));
        glow_ring(5, 0.3 * i, position, 0x5AFFFFFF, ring_size(scale));
    }
    static constexpr D3DCOLOR smokes[] = {0xA032C832, 0xA0C86496, 0xA0C86432, 0x78FFFFFF, 0xA0C83232, 0x78000000};
    static constexpr D3DCOLOR bubbles[] = {0x7832C832, 0x78C86496, 0x78C86432, 0x5AFFFFFF, 0x78C83232};
    for (std::size_t i = 0; i < std::size(smokes); ++i) {
        status_smoke(position, smokes[i], scale / 3, scale);
        if (i < std::size(bubbles)) new CBatStatus(position, smokes[i], bubbles[i], 5);
    }
}

} // namespace efEffect
