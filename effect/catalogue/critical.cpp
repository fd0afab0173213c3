#include "effect/catalogue/critical.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"

#include <cmath>

namespace efEffect {
namespace {

// Signed uniform in [-1, 1).
float critical_signed()
{
    return 2 * Uniform() - 1;
}

CBillboard* glare(const D3DXVECTOR3& p, const D3DXVECTOR4& uv, int layer, double lifetime, D3DCOLOR colour, float size)
{
    auto* b = SpawnParticle<CBillboard>("recite_0", lifetime, Desc(p, 0, 0, 0, colour, uv), layer);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(size, size));
    FadeInOut(*b, 0, 0.7f);
    b->zEnable = 0;
    return b;
}

void slash_quad(const char* texture, const D3DXVECTOR3& p, const D3DXVECTOR3& n, const D3DXVECTOR4& uv, D3DCOLOR colour,
                float size)
{
    auto* q = SpawnParticle<CPrimitive>(texture, 0.5, Desc(p, 0, 0, 0, colour, uv), 5, std::uint8_t(1), &n);
    if (!q) return;
    q->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(size, size));
    FadeInOut(*q, 0, 0.7f);
    q->zEnable = 0;
}

} // namespace

CCriticalHit::CCriticalHit(const D3DXVECTOR3& position_, D3DCOLOR slash, D3DCOLOR flash, float scale_)
    : position(position_), scale(scale_), slashColour(slash), flashColour(flash)
{
    Preload({"recite_0"});
    new CConcentrate(position, 0x786464c8, 5, 0.15, 0.005, 40 * scale, 0.2f);
}

bool CCriticalHit::Update(double dt)
{
    // Each strike time crossed this frame makes its own strike, so that a frame long enough to
    // cross both still ends the effect.
    for (double at : strike_times)
        if (time >= at && time - dt < at && strikes < 2) Strike();
    return strikes < 2;
}

void CCriticalHit::Strike()
{
    const bool first = strikes == 0;
    const EffectCamera& camera = GetEffectCamera();
    const float tilt = first ? -0.43633232f : -0.2617994f;
    D3DXQUATERNION a, b, q;
    const D3DXVECTOR3 y(0, 1, 0);
    D3DXQuaternionRotationAxis(&a, &y, camera.yaw);
    D3DXVECTOR3 right = camera.right;
    if (D3DXVec3Length(&right) < 1e-6f) right = D3DXVECTOR3(1, 0, 0);
    D3DXVec3Normalize(&right, &right);
    D3DXQuaternionRotationAxis(&b, &right, camera.pitch + tilt + critical_signed() * 0.08726646f);
    D3DXQuaternionMultiply(&q, &a, &b);
    float roll = 0;
    if (first) roll = (IntegerDraw() & 1u) ? 0.78539819f : -0.78539819f;
    roll += critical_signed() * 0.2617994f;
    D3DXMATRIX m, rz, rq;
    D3DXMatrixRotationZ(&rz, roll);
    D3DXMatrixRotationQuaternion(&rq, &q);
    D3DXMatrixMultiply(&m, &rz, &rq);
    D3DXVECTOR3 n;
    D3DXVec3TransformNormal(&n, &y, &m);
    const float s = first ? scale : 1.2f * scale;
    const float size = (0.9f + 0.2f * Uniform()) * 45 * s;
    slash_quad("recite_0", position, n, D3DXVECTOR4(0.6f, 0.1f, 0.9f, 0.4f), slashColour, size);
    slash_quad("circle_01", position, n, D3DXVECTOR4(0, 0, 1, 1), slashColour, 0.87f * size);
    SpawnFlash();
    SpawnBallSpray(position, 0xffc86432, 8 * scale);
    ++strikes;
}

void CCriticalHit::SpawnFlash()
{
    glare(position, D3DXVECTOR4(0.5f, 0.5f, 1, 1), 5, 0.4, flashColour, 30 * scale * 0.25f);
    glare(position, D3DXVECTOR4(0, 0.5f, 0.5f, 1), 5, 0.28, flashColour, 30 * scale * 0.4f);
    glare(position, D3DXVECTOR4(0.5f, 0.5f, 1, 1), 6, 0.4, 0x3cffffff, 30 * scale * 0.4f);
}

void SpawnBallSpray(const D3DXVECTOR3& position, D3DCOLOR colour, float spread)
{
    for (int i = 0; i < 24; ++i) {
        const double lifetime = 0.3 + 0.2 * Uniform();
        const float w = (0.3f + 0.4f * Uniform()) * 0.7f;
        const std::uint32_t alpha = 128 + IntegerDraw() % 127;
        auto* b = SpawnParticle<CBillboard>("ball_03", lifetime, Desc(position, w, w, 0, WithAlpha(colour, alpha)), 5);
        if (!b) continue;
        b->zEnable = 0;
        const float d = (0.6f + 0.6f * Uniform()) * spread;
        D3DXVECTOR3 u;
        RandomUnitVector(&u);
        b->positionChannel.Set(AnimLerp3D, EaseSqrt, position + 1.5f * d * u);
        FadeInOut(*b, 0.2f, 0.8f);
    }
}

} // namespace efEffect
