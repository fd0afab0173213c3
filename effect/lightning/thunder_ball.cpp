#include "effect/lightning/thunder_ball.h"

#include "base/log.h"
#include "base/random.h"
#include "effect/billboard/billboard.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/texture.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/strip.h"

#include <cmath>

namespace {

// Registered at once, in the most recently freed entry or else at the end.
constexpr int ball_register_mode = 1;
// A bolt every 15 ms, each lasting 0.7 s: at any time a few dozen flicker round the ball.
constexpr double emission_period = 0.015;
constexpr double bolt_life = 0.7;

} // namespace

CThunderBall::CThunderBall(const D3DXVECTOR3* centre_, float radius_, float scale_, bool blueVariant_, double life_)
    : CEffect(effect_layer_none, 1, 1, 0.0, ball_register_mode), life(life_),
      centre(PointOrOrigin(centre_, "CThunderBall::CThunderBall")), radius(radius_), scale(scale_),
      unit(radius_ / 18.0f), blueVariant(blueVariant_ ? 1 : 0)
{
    if (!(life > 0.0))
        log_printf("CThunderBall::CThunderBall: error: life %g is not above 0; the ball ends at once", life);
}

CThunderBall* CThunderBall::Create(const D3DXVECTOR3* centre, float radius, float scale, bool blueVariant, double life)
{
    return new CThunderBall(centre, radius, scale, blueVariant, life);
}

void CThunderBall::Emit(int k, double dt)
{
    const float width = (LightningUniform() * 0.4f + 0.6f) * unit * scale;
    const float jitter = (LightningUniform() * 0.40000009f + 1.8f) * unit;
    const int segments = 5 + random_between(int_range_t{0, 2147483647}) % 4;
    // The bolts reach out along a fourth root of the ball's age, full length at half its life.
    const double reach = std::sqrt(std::sqrt((k * 0.03 + (time - dt)) / (life * 0.5)));
    D3DXVECTOR3 direction;
    RandomUnitVector(&direction);
    const D3DXVECTOR3 end = centre + direction * float(radius * unit * reach);
    const D3DXVECTOR3 control = (centre + end) / 2;

    auto* volt = new CLightningVolt(&centre, &control, &end, width, jitter, segments, bolt_life);
    volt->taperEnds = 1;
    volt->zEnable = 0;
    if (!blueVariant) LoadEffectTexture(&volt->texture, "thunder_04");

    if (!sparks) return;
    constexpr int spark_layer = 5;
    const D3DCOLOR color = blueVariant ? 0xFF6464C8 : 0xFFC86432;
    for (int i = 0; i < 2; ++i) {
        const double duration = 0.5 + 0.3 * LightningUniform();
        const float half = (LightningUniform() * 1.6000001f + 0.8f) * unit;
        BillboardDesc desc;
        MakeBillboardDesc(desc, centre, D3DXVECTOR2(half, half), color, D3DXVECTOR4(0, 0, 1, 1), 0.0f);
        CBillboard* spark = AddBillboardWithTexture("ball_02", new CBillboard(duration, desc, spark_layer));
        if (!spark) continue;
        D3DXVECTOR3 away;
        RandomUnitVector(&away);
        spark->positionChannel.Set(&AnimLerp3D, EaseSqrt, centre + away * ((LightningUniform() * 16.0f + 1.0f) * unit));
        spark->alphaChannel.Set(&AnimFadeInOut, EaseFlicker, 0.0f, 1.0f);
        spark->zEnable = 0;
    }
}

bool CThunderBall::Update(double dt)
{
    if (!(life > 0.0)) return false;
    const int due = int(std::floor(time / emission_period) - std::floor((time - dt) / emission_period));
    const double last = std::trunc(life * 35.0);
    for (int k = 0; k < due; ++k) {
        Emit(k, dt);
        if (++emitted >= last) return false;
    }
    return true;
}
