#include "effect/catalogue/petals.h"

#include "core/effect_port.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/dispatch/catalogue.h"

#include <cmath>
#include <utility>

namespace efEffect {
namespace {

// One petal thrown up and out along an upward direction, fluttering to its rest point.
void petal(const CSakura& e)
{
    const double lifetime = e.duration * RandomRealInRange({0.9, 1.1});
    const float theta = effect_turn * Uniform();
    const D3DXVECTOR3 v = RandomDirection();
    D3DXVECTOR3 d(0.7f * std::cos(theta), std::fabs(v.y), 0.7f * std::sin(theta));
    D3DXVec3Normalize(&d, &d);
    const D3DXVECTOR3 start = e.centre + d;
    const float q = e.petalSize * (0.75f + 0.5f * Uniform());
    const float rotation = effect_turn * Uniform();
    const D3DXVECTOR3 up(0, 1, 0);
    auto* p = SpawnParticle<CPrimitive>(e.texture.c_str(), lifetime, Desc(start, q, q, rotation, e.colour),
                                        e.petalLayer, std::uint8_t(0), &up);
    if (!p) return;
    const float reach = e.spread * (0.6f + 0.3f * Uniform());
    const D3DXVECTOR3 way = start + reach * D3DXVECTOR3(0.91f * d.x, 0.7f * d.y, 0.91f * d.z);
    const D3DXVECTOR3 rest(start.x + 1.3f * reach * d.x, e.groundHeight, start.z + 1.3f * reach * d.z);
    const auto phase = std::int32_t((IntegerDraw() & 0x7FFFFFFFu) % 100u);
    p->positionChannel.SetKeyed(e.thrown ? AnimThrowPath3D : AnimRisePath3D, phase, way, rest);
    const float flip = (0.6f * Uniform() - 0.3f) * effect_half_turn;
    const float turns = (16 * Uniform() - 8) * effect_half_turn;
    p->sizeChannel.Set(e.thrown ? AnimThrowSize2D : AnimRiseSize2D, EaseLinear, D3DXVECTOR2(0, q),
                       D3DXVECTOR2(flip, turns));
    FadeInOut(*p, 0, 0.9f);
}

} // namespace

CSakura::CSakura(std::string texture_, const D3DXVECTOR3& centre_, D3DCOLOR colour_, float spread_, int count_,
                 float ground_height, int petal_layer, bool thrown_, double duration_, double start_delay,
                 float petal_size)
    : CInPlaceEffect(in_place_kind_t::sakura, effect_layer_none, -start_delay, true), texture(std::move(texture_)),
      duration(duration_), centre(centre_), petalSize(petal_size), colour(colour_), spread(spread_), count(count_),
      groundHeight(ground_height), petalLayer(petal_layer), thrown(thrown_)
{
}

// The count is tested after each petal, so even a count of 0 makes one.
bool CSakura::Update(double dt)
{
    const std::uint32_t n = 10 * EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < n; ++i) {
        petal(*this);
        if (++emitted >= count) return false;
    }
    return true;
}

CSakura* SpawnEffectId585(const D3DXVECTOR3& centre, float petal_size, D3DCOLOR colour, float spread, int count,
                          float ground_height, double duration, double start_delay)
{
    return new CSakura("sakura", centre, colour, spread, count, ground_height, 5, false, duration, start_delay,
                       petal_size);
}

void SpawnHealingLeaves(const D3DXVECTOR3& position, float a, float b)
{
    halvex::core::EffectRequest healing;
    healing.id = 393;
    healing.position = {position.x, position.y, position.z};
    healing.scale = a;
    healing.param = b;
    catalogue::call_t(catalogue::slot_t::SpawnEffectId23, healing).run();
    for (int i = 0; i < 3; ++i)
        new CSakura("leaf00", position + D3DXVECTOR3(0, 0.7f * b, 0), 0xD2FFFFFF, 0.9f * a * 1.4f, int(0.9f * a * 10),
                    position.y, 2, true, 3.0, 0.2 * i, 0.5f);
}

} // namespace efEffect
