#include "effect/catalogue/pillar.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/sword_skill.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/mesh/effect_model.h"

#include <cmath>
#include <cstdint>

namespace efEffect {
namespace {

constexpr float pillar_two_pi = 6.28318531f;

CPrimitive* pillar_quad(const char* texture, double lifetime, const BillboardDesc& d, bool facing)
{
    const D3DXVECTOR3 up(0, 1, 0);
    auto* q = SpawnParticle<CPrimitive>(texture, lifetime, d, 5, std::uint8_t(0), &up);
    if (q) q->faceCamera = facing ? 1 : 0;
    return q;
}

::CLightningVolt* pillar_bolt(const D3DXVECTOR3& from, const D3DXVECTOR3& through, const D3DXVECTOR3& to, float width,
                              double life)
{
    auto* bolt = new ::CLightningVolt(&from, &through, &to, width, 0, 0, life);
    bolt->taperEnds = 1;
    return bolt;
}

void pillar_tube_and_ring(const D3DXVECTOR3& p, float s)
{
    const float big = 1.5f * s;
    const float a = pillar_two_pi * Uniform();
    auto* tube = new CEffectModel(
        0.4, TubeDesc(p, D3DXVECTOR3(0.3f * big, 1.2f * big, 0.3f * big), a, 0x786464c8, D3DXVECTOR4(0, 0, 2, 1)), 5);
    if (BuildTube(*tube, 12, 1.5f, 1.0f, "effect09")) {
        SetRingAlphas(*tube, 0, AlphaOf(0x786464c8));
        tube->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(big, 0.3f * big, big));
        tube->channels.angle.Set(AnimLerp1D, EaseLinear, a + 0.31415927f);
        tube->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.8f);
    }
    const float r = 1.37f * 0.3f * big;
    if (CPrimitive* ring = pillar_quad("circle_19", 0.4, Desc(p, r, r, 0, 0x646464c8), false))
        ring->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.37f * big, 1.37f * big));
}

} // namespace

D3DXMATRIX PillarCameraTurn(const D3DXVECTOR3& c)
{
    D3DXVECTOR3 axis(c.z, 0, -c.x);
    const float length = D3DXVec3Length(&axis);
    float angle;
    if (length < 1e-6f) {
        axis = D3DXVECTOR3(-1, 0, 0);
        angle = c.y < 0 ? 3.14159265f : 0.0f;
    } else {
        angle = std::asin(std::fmin(1.0f, length));
        if (c.y < 0) angle = 3.14159265f - angle;
    }
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, angle);
    return m;
}

CHoumeizan::CHoumeizan(const D3DXVECTOR3& p, float s) : position(p), size(s)
{
    BillboardDesc beam = Desc(p, 0, 40, 0, 0xa0ffffff, D3DXVECTOR4(0.25f, 0, 0.5f, s != 0 ? 10 / s : 0));
    beam.anchorY = 1;
    if (CPrimitive* b = pillar_quad("beam_00", openingDuration, beam, true)) {
        b->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall30, D3DXVECTOR2(s / 2, 40));
        b->uvChannel.Set(AnimDrift4D, EaseLinear, D3DXVECTOR4(0, -5, 0, -5));
    }
    for (float k : {s, 1.4f * s, 1.96f * s})
        if (CPrimitive* disk = pillar_quad("ball_02", openingDuration, Desc(p, 0, 0, 0, 0xa06464c8), false))
            disk->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall30, D3DXVECTOR2(k, k));
    const float o = 0.4f * s;
    for (const D3DXVECTOR3& d :
         {D3DXVECTOR3(o, 0, 0), D3DXVECTOR3(-o, 0, 0), D3DXVECTOR3(0, 0, o), D3DXVECTOR3(0, 0, -o)}) {
        const D3DXVECTOR3 foot = p + d;
        pillar_bolt(foot + D3DXVECTOR3(0, 40, 0), foot + D3DXVECTOR3(0, 20, 0), foot, 0.175f * s, openingDuration);
    }
    for (int i = 0; i < 2; ++i)
        if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 30, 0x646464c8, 5)) ring->age = -0.05 * i;
    SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 60, 0x64ffffff, 5);
    PlaySounds({"ef077", "ef078b", "ef153", "ef933", "ef931", "ef930", "ef803"});
}

bool CHoumeizan::Update(double dt)
{
    const std::uint32_t steps = EmissionCount(time, dt, 0.08);
    for (std::uint32_t n = 0; n < steps; ++n)
        pillar_tube_and_ring(position, size);
    const std::uint32_t due = EmissionCount(time, dt, 0.02);
    if (due == 0) return true;
    D3DXVECTOR3 view = GetEffectCamera().forward;
    if (D3DXVec3LengthSq(&view) > 0) D3DXVec3Normalize(&view, &view);
    const D3DXMATRIX turn = PillarCameraTurn(view);
    for (std::uint32_t n = 0; n < due; ++n) {
        const float reach = 40 + 20 * Uniform();
        const float h = pillar_two_pi * Uniform();
        const D3DXVECTOR3 flat(std::cos(h), 0, std::sin(h));
        const D3DXVECTOR3 v = reach * flat;
        D3DXVECTOR3 mv;
        D3DXVec3TransformCoord(&mv, &v, &turn);
        for (int j = 0; j < 2; ++j) {
            const float w = (0.1f + 0.05f * Uniform()) * (j == 0 ? 1.0f : 3.0f) * size;
            pillar_bolt(position, position + 0.5f * mv, position + mv, w, 0.7)->zEnable = 0;
        }
        for (int j = 0; j < 6; ++j) {
            const float mote = (0.8f + 0.8f * Uniform()) * size * (j % 2 ? 1.0f : 0.5f);
            const float f = (0.6f + 0.3f * Uniform()) * reach;
            if (CBillboard* glow =
                    SpawnBallGlow(position, position + f * flat, mote, j < 2 ? 0xff643296 : 0xff6464c8, 0.7))
                glow->zEnable = 0;
        }
        if (++bursts >= 20) return false;
    }
    return true;
}

} // namespace efEffect
