#include "effect/catalogue/bubbles.h"

#include "core/effect_port.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/anim_channel.h"
#include "effect/core/animators.h"

#include <cmath>

bool AnimLerpWave3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                    const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const double v = age / duration;
    const float c = CurveOf(user, v);
    const float swing = float((0.2 + 0.8 * v) * std::sin(3 * effect_half_turn * v));
    *out = *start + (*p1 - *start) * c + *p2 * swing;
    return true;
}

namespace efEffect {
namespace {

// A spark ball thrown back along a random direction, turning about it toward the camera.
void spark_ball(const D3DXVECTOR3& p, float s)
{
    const float rotation = effect_turn * Uniform();
    const float w = (1.4f + 0.7f * Uniform()) * 0.075f;
    const float h = (0.4f + 0.2f * Uniform()) * 1.1f * s * 1.7f;
    const D3DXVECTOR3 up(0, 1, 0);
    auto* ball =
        SpawnParticle<CPrimitive>("ball_03", 0.21, Desc(p, w, h, rotation, 0x8C6464C8), 5, std::uint8_t(0), &up);
    if (!ball) return;
    ball->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(w / 2, h));
    const float m = (-1.2f - 0.6f * Uniform()) * 1.1f * s;
    const D3DXVECTOR3 d = RandomDirection();
    ball->positionChannel.Set(AnimLerp3D, EaseLinear, p + m * d);
    FadeInOut(*ball, 0, 0.8f);
    ball->zEnable = 0;
    ball->age = -0.03 * RandomFraction();
    ball->axis = d;
    ball->alignToAxis = 1;
    ball->faceCamera = 1;
}

// One of the spray's bubbles; the first ten are twice the size of the others.
void spray_bubble(const D3DXVECTOR3& p, float s, float q)
{
    const float z = (1.4f + 0.7f * Uniform()) * 0.2f * q;
    auto* bubble = SpawnParticle<CBillboard>("Bubble_add", 0.49, Desc(p, z, z, 0, 0xA0FFFFFF), 5);
    if (!bubble) return;
    const float m = (-1.2f - 0.6f * Uniform()) * 1.4f * s;
    const D3DXVECTOR3 d = RandomDirection();
    bubble->positionChannel.Set(AnimLerp3D, EaseSqrt, p + m * d);
    FadeInOut(*bubble, 0, 0.9f);
    bubble->zEnable = 0;
    bubble->age = -0.07 * RandomFraction();
}

} // namespace

CBBSprite* SpawnRisingBubble(const D3DXVECTOR3& position, float size)
{
    const float z = (0.4f + 0.2f * Uniform()) * size;
    auto* bubble = SpawnParticle<CBBSprite>("bubble_00", 1.8, Desc(position, 0.2f * z, 0.2f * z, 0, 0xC8C86496), 5);
    if (!bubble) return nullptr;
    HoldingSheet(*bubble, 2, 4, 0, 1.8);
    bubble->sheet.curve = EaseCube;
    const float sign = (IntegerDraw() & 1u) == 0 ? -1.0f : 1.0f;
    const D3DXVECTOR3 swing((0.6f + 0.4f * Uniform()) * sign * size, 0, 0);
    bubble->positionChannel.Set(AnimLerpWave3D, EaseLinear, position + D3DXVECTOR3(0, 4 * size, 0), swing);
    bubble->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(z, z));
    return bubble;
}

void SpawnEffectId287(const halvex::core::EffectRequest& request)
{
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    const float s = request.scale;
    constexpr D3DCOLOR flash = 0xDC3232C8;
    SpawnGrowingBillboardSqrt("ball_02", p, 0.2, 0.4f * s, flash, 5);
    SpawnGrowingBillboardSqrt("ball_02", p, 0.2, 0.9f * s, flash, 5);
    SpawnGrowingBillboardSqrt("hit1", p, 0.2, 1.2f * s, flash, 5);
    for (int i = 0; i < 8; ++i)
        spark_ball(p, s);
    for (int i = 0; i < 2; ++i)
        if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 1.5f * s, 0x646464C8, 5))
            ring->age = -0.05 * i;
    for (int k = 0; k < 20; ++k)
        spray_bubble(p, s, k < 10 ? 1.0f : 0.5f);
    PlaySounds({"sb002", "sb005"});
}

} // namespace efEffect
