#include "effect/catalogue/magic_square.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/core/animators.h"
#include "effect/mesh/effect_model.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float square_turn = 6.2831855f;
constexpr float square_half_turn = 3.1415927f;

} // namespace

CMagicSquare::CMagicSquare(const D3DXVECTOR3& position_, D3DCOLOR colour_, float spin_, double duration_, float size_)
    : duration(duration_), position(position_), size(size_), colour(colour_), spin(spin_)
{
}

void CMagicSquare::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CMagicSquare::SetAlpha(int alpha)
{
    timed = alpha == 0 ? 1 : 0;
}

bool CMagicSquare::Update(double dt)
{
    if (timed && time >= duration) return false;
    LayTurningRings(position, size, colour, spin, time, dt);
    return true;
}

void LayTurningRings(const D3DXVECTOR3& position, float size, D3DCOLOR colour, float spin, double time, double dt)
{
    const D3DXVECTOR3 up(0, 1, 0);
    const std::uint32_t n = EmissionCount(time, dt, 0.1);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float rotation = float(time) * spin;
        const BillboardDesc d = Desc(position + D3DXVECTOR3(0, 0.3f, 0), size, size, rotation, colour);
        auto* disc = SpawnParticle<CPrimitive>("s_ring0", 0.5, d, 5, std::uint8_t(0), &up);
        if (!disc) continue;
        disc->rotationChannel.Set(AnimLerp1D, EaseLinear, rotation + 0.2f * spin);
        FadeInOut(*disc, 0.1f, 0.7f);
        disc->zEnable = 1;
    }
}

CSkill::CSkill(const D3DXVECTOR3& position_, D3DCOLOR colour_, double speed_, float size_, float height_)
    : position(position_), size(size_), height(height_), colour(colour_), speed(speed_)
{
}

void CSkill::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CSkill::SetAlpha(int alpha)
{
    stopped = alpha == 0 ? 1 : 0;
}

void CSkill::Streak()
{
    const double lifetime = (0.4 + 0.2 * RandomFraction()) * 0.3 / speed;
    const float w = (0.02f + 0.04f * Uniform()) * size;
    const float h = (0.8f + 0.8f * Uniform()) * size;
    const float r = 0.7f + 0.2f * Uniform();
    const float theta = square_turn * Uniform();
    const D3DXVECTOR3 ring(std::cos(theta), 0, std::sin(theta));
    const D3DXVECTOR3 p0 = position + ring * (r * size);
    const D3DXVECTOR3 up(0, 1, 0);
    auto* streak = new CPrimitive(lifetime, Desc(p0, w, h, 0, WithAlpha(colour, 0x78)), 5, std::uint8_t(1), &up);
    auto* b = static_cast<CPrimitive*>(AddParticle("effect06", streak));
    const float g = Uniform();
    if (!b) return;
    const D3DXVECTOR3 p1 = position + ring * (1.25f * r * size) + D3DXVECTOR3(0, (2 + g) * size, 0);
    D3DXVECTOR3 axis = p1 - p0;
    D3DXVec3Normalize(&axis, &axis);
    b->axis = axis;
    b->faceCamera = 1;
    b->positionChannel.Set(AnimLerp3D, EaseLinear, p1);
    FadeInOut(*b, 0.2f, 0.8f);
}

void CSkill::Pulse()
{
    const D3DXVECTOR3 foot = position + D3DXVECTOR3(0, 0.3f, 0);
    SpawnGrowingPrimitive("circle_18", foot, 0.3 / speed, 1.6f * size, WithAlpha(colour, 0x78), 5);
    const float theta = square_turn * Uniform();
    ModelDesc d;
    d.position = foot;
    d.scale = D3DXVECTOR3(0.7f * size, height, 0.7f * size);
    d.angle = theta;
    d.topColor = d.bottomColor = WithAlpha(colour, 0x64);
    d.uvRect = D3DXVECTOR4(0, 0, 3, 1);
    auto* cylinder = new CEffectModel(0.3 / speed, d, 5);
    if (!cylinder->mesh.CreateCylinder(12, 1.5f, 1.0f)) {
        delete cylinder;
        return;
    }
    if (!LoadEffectTexture(&cylinder->texture, "effect09")) WarnOnce("picture", "effect09");
    cylinder->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(size, 0, size));
    cylinder->channels.angle.Set(AnimLerp1D, EaseLinear, theta + square_half_turn / 20);
    cylinder->channels.alpha.Set(AnimFadeInOut, EaseSquare, 0.2f, 0.6f);
}

bool CSkill::Update(double dt)
{
    if (stopped) return false;
    const std::uint32_t streaks = EmissionCount(time, dt, 0.02 / speed);
    for (std::uint32_t i = 0; i < streaks; ++i)
        Streak();
    if (pulses < 4) {
        const std::uint32_t n = EmissionCount(time, dt, 0.1 / speed);
        for (std::uint32_t i = 0; i < n; ++i) {
            Pulse();
            if (++pulses == 4) return false;
        }
    }
    return pulses < 4;
}

bool SpawnCircleRing(const D3DXVECTOR3& position, double lifetime, float start_size, float end_size, D3DCOLOR colour,
                     int layer, bool depth_test)
{
    const D3DXVECTOR3 up(0, 1, 0);
    const BillboardDesc d = Desc(position, start_size, start_size, 0, colour);
    auto* ring = SpawnParticle<CPrimitive>("circle_18", lifetime, d, layer, std::uint8_t(0), &up);
    if (!ring) return false;
    ring->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(end_size, end_size));
    FadeInOut(*ring, 0, 0.7f);
    ring->zEnable = depth_test ? 1 : 0;
    return true;
}

} // namespace efEffect
