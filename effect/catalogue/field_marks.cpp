#include "effect/catalogue/field_marks.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/core/animators.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float mark_turn = 6.2831855f;

// A flat quad on the ground, depth-tested, fading in over 0.1 and out from 0.7 of its life.
CPrimitive* flat(const char* texture, double lifetime, const D3DXVECTOR3& at, float size, float rotation,
                 D3DCOLOR colour, int layer, double age)
{
    const D3DXVECTOR3 up(0, 1, 0);
    auto* q = SpawnParticle<CPrimitive>(texture, lifetime, Desc(at, size, size, rotation, colour), layer,
                                        std::uint8_t(0), &up);
    if (!q) return nullptr;
    q->age = age;
    FadeInOut(*q, 0.1f, 0.7f);
    return q;
}

} // namespace

CHeldEffect::CHeldEffect() : CEffect(effect_layer_none, 1, 1, 0.0, 0) {}

void CHeldEffect::Preload(const char* name)
{
    D3DTexture* texture = nullptr;
    if (LoadEffectTexture(&texture, name))
        resources.textures.push_back(texture);
    else
        WarnOnce("picture", name);
}

CFieldMark::CFieldMark(const D3DXVECTOR3& position_, float scale_, D3DCOLOR colour_)
    : position(position_), scale(scale_), colour(colour_)
{
}

void CFieldMark::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CFieldMark::SetScale(float s)
{
    scale = s;
}

void CFieldMark::SetParam(int c)
{
    colour = D3DCOLOR(c);
}

void CFieldMark::SetAlpha(int a)
{
    alpha = a;
}

std::uint32_t CFieldMark::FadedAlpha() const
{
    return AlphaOf(colour) * std::uint32_t(std::clamp(alpha, 0, 255)) / 255;
}

CCircleTrap::CCircleTrap(const D3DXVECTOR3& position_, float scale_) : CFieldMark(position_, scale_, 0x64ffffff)
{
    Preload("ball_03");
    time = 1.0;
    Emit(1.0, 1.0);
}

bool CCircleTrap::Update(double dt)
{
    if (alpha != 0) Emit(time, dt);
    return true;
}

void CCircleTrap::Emit(double t, double dt)
{
    const float s = scale;
    for (std::uint32_t k = 0, n = EmissionCount(t, dt, 0.2); k < n; ++k)
        flat("circle_02", 0.5, position, 1.2f * s, 0, 0x78000000, 2, dt - 0.2 * k);
    const std::uint32_t rings = EmissionCount(t, dt, 0.1);
    for (std::uint32_t k = 0; k < rings; ++k) {
        const D3DCOLOR c = WithAlpha(colour, std::uint32_t(float(FadedAlpha()) * 0.6f));
        if (auto* ring = flat("s_ring0", 0.5, position, 0.9f * s, float(t), c, particleLayer, dt - 0.1 * k))
            ring->rotationChannel.Set(AnimLerp1D, EaseLinear, float(t) + 0.2f);
    }
    for (std::uint32_t k = 0, n = EmissionCount(t, dt, 0.6); k < n; ++k) {
        const D3DCOLOR c = WithAlpha(colour, std::uint32_t(float(FadedAlpha()) * 0.7f));
        if (auto* pulse = flat("circle_04", 1.6, position, 0, 0, c, particleLayer, dt - 0.6 * k))
            pulse->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.4f * s, 1.4f * s));
    }
    for (std::uint32_t k = 0; k < rings; ++k) {
        const float theta = mark_turn * Uniform();
        const float rho = Uniform() * s;
        const float w = (0.2f + 0.2f * Uniform()) * s;
        const D3DXVECTOR3 start = position + D3DXVECTOR3(std::cos(theta) * rho, 0, std::sin(theta) * rho);
        const D3DCOLOR c = WithAlpha(colour, std::uint32_t(float(FadedAlpha()) * 0.6f));
        auto* mote = SpawnParticle<CBillboard>("ball_02", 1.4, Desc(start, w, 2 * w, 0, c), particleLayer);
        const float rise = (2 + 0.5f * Uniform()) * s;
        if (!mote) continue;
        mote->age = dt - 0.1 * k;
        mote->positionChannel.Set(AnimLerp3D, EaseLinear, start + D3DXVECTOR3(0, rise, 0));
        FadeInOut(*mote, 0.1f, 0.7f);
    }
}

CTwinkle::CTwinkle(const D3DXVECTOR3& position_, float scale_) : CFieldMark(position_, scale_, 0xffffffff)
{
    Preload("cross_00");
}

CTwinkle* CTwinkle::Create(const D3DXVECTOR3& position, float scale)
{
    return new CTwinkle(position, scale);
}

bool CTwinkle::Update(double dt)
{
    if (alpha == 0) return true;
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.2); k < n; ++k) {
        const double lifetime = (0.5 + 0.3 * Uniform()) * 2.2;
        const float w = (0.3f + 0.3f * Uniform()) * scale;
        const float phi = mark_turn * Uniform();
        const float theta = mark_turn * Uniform();
        const float rho = Uniform() * scale;
        const D3DXVECTOR3 start = position + D3DXVECTOR3(std::cos(theta) * rho, 0, std::sin(theta) * rho);
        auto* star = SpawnParticle<CBillboard>("cross_00", lifetime, Desc(start, w, w, phi, 0x00505050), particleLayer);
        const float rise = (2 + 0.5f * Uniform()) * scale;
        const float spin = phi + 4 * 3.1415927f * Uniform() - mark_turn;
        const std::uint32_t peak = 180 + IntegerDraw() % 75;
        if (!star) continue;
        star->positionChannel.Set(AnimLerp3D, EaseLinear, start + D3DXVECTOR3(0, rise, 0));
        star->rotationChannel.Set(AnimLerp1D, EaseLinear, spin);
        star->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, float(FadedAlpha() * peak / 255) / 255.0f);
    }
    return true;
}

CEncount::CEncount(const D3DXVECTOR3& position_, float scale_) : CFieldMark(position_, scale_, 0) {}

bool CEncount::Update(double dt)
{
    const struct {
        double interval;
        float height;
    } rings[] = {{0.05, 0}, {0.1, 0.8f}, {0.15, 0.65f}, {0.2, 0.55f}};
    for (const auto& ring : rings)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, ring.interval); k < n; ++k)
            HitSparkRingBlueDouble(position + D3DXVECTOR3(0, ring.height * scale, 0), 0.35f * scale, 1.0f);
    return true;
}

CMagicBarrier::CMagicBarrier(const D3DXVECTOR3& position_, float scale_) : CFieldMark(position_, scale_, 0xc8c85032) {}

void CMagicBarrier::Wave(double start_age)
{
    SpawnBarrierWave(position, scale, colour, particleLayer, start_age);
}

void SpawnBarrierWave(const D3DXVECTOR3& position, float scale, D3DCOLOR colour, int layer, double start_age)
{
    const D3DXVECTOR3 at = position + D3DXVECTOR3(0, scale, 0);
    auto* wave = SpawnParticle<CBillboard>("mag_deff", 1.6, Desc(at, scale, scale, 0, colour), layer);
    if (!wave) return;
    wave->age = start_age;
    wave->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.7f * scale, 1.7f * scale));
    FadeInOut(*wave, 0.2f, 0.7f);
}

bool CMagicBarrier::Update(double dt)
{
    if (alpha == 0) return true;
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.3); k < n; ++k)
        Wave(0);
    return true;
}

} // namespace efEffect
