#include "effect/catalogue/impacts.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float impact_turn = 6.2831855f;

D3DXVECTOR3 impact_direction()
{
    D3DXVECTOR3 v;
    RandomUnitVector(&v);
    return v;
}

// The impact bursts of one point of `SpawnEffectId618`.
void impact_point(const D3DXVECTOR3& q, float size, double delay)
{
    SpawnImpactFlash(q, 0xa0c85032, size, 0, 0xdcc85032, 1.2f, true, delay);
    SpawnSparkBalls(q, 0x8cc86432, 8, 0.15f, 1.1f * size, 0.6, delay);
    SpawnHitSparkCircle(q, 0xf0c85032, 1.2f * size, 12, 0.5f, 0.8, delay);
    SpawnShockRings(q, 0xdcc85032, size, 2, 1.0f, delay);
}

} // namespace

CDownHitEx::CDownHitEx(const D3DXVECTOR3& position_, float size_) : position(position_), size(size_)
{
    const float s = size;
    SpawnEffectCylinderTinted(position, 0xa06464c8, 13 * s, 0xc8c85032, 1.0f, 0.9);
    new CExplode(position + D3DXVECTOR3(0, 0.7f * s, 0), 2.24f * s, false, 0x00c85032, -1, true, 1.0, 1.4f * s, 0);
    const float h = 0.5f * s;
    for (int i = 0; i < 24; ++i) {
        const float a = impact_turn * Uniform();
        const float d = s * Uniform();
        const D3DXVECTOR3 start = position + D3DXVECTOR3(d * std::cos(a), 0, d * std::sin(a));
        const float w = (0.15f + 0.35f * Uniform()) * h;
        const std::uint32_t alpha = 140 + IntegerDraw() % 115;
        const double lifetime = 0.8 + 0.4 * RandomFraction();
        auto* ember =
            SpawnParticle<CBillboard>("ball_02", lifetime, Desc(start, w, w, 0, WithAlpha(0xc86432, alpha)), 5);
        if (!ember) continue;
        const D3DXVECTOR3 v = impact_direction();
        const float m = 1.8f - 1.4f * Uniform();
        const float k = (1 + Uniform()) * h;
        const float j = 7 + 7 * Uniform();
        ember->positionChannel.Set(AnimBallistic3D, EaseLinear,
                                   D3DXVECTOR3(m * v.x * k * h, (j * h + m * v.y) * h, m * v.z * k * h),
                                   D3DXVECTOR3(0, -15 * h, 0));
        FadeInOut(*ember, 0, 0.7f);
    }
    PlaySounds({"ef073", "ef060", "ef061"});
    if (s >= fountain_size) PlaySounds({"ef803", "ef078b"});
}

bool CDownHitEx::Update(double dt)
{
    if (size < fountain_size) return false;
    if (time - dt < 0.25)
        for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.01); i < n; ++i) {
            const double lifetime = 0.4 + 0.1 * RandomFraction();
            const float g = (1.6f + Uniform()) * 1.6f;
            const float u = Uniform();
            const float w = (0.45f + 0.3f * u * u) * g * 0.7f * size;
            const float h = (0.01f + 0.09f * Uniform()) * w;
            const std::uint32_t alpha = 160 + IntegerDraw() % 80;
            const float distance = (3 + 3 * Uniform()) * g;
            const float a = impact_turn * Uniform();
            D3DXVECTOR3 v(std::cos(a), 5 + 5 * Uniform(), std::sin(a));
            D3DXVec3Normalize(&v, &v);
            const D3DXVECTOR3 start = position + size * D3DXVECTOR3(std::cos(a), 0, std::sin(a));
            SpawnBallPrimitive(v, distance, lifetime, start, WithAlpha(0xc84146, alpha), w, h);
        }
    return 0.5 > time;
}

void SpawnEffectId618(const D3DXVECTOR3& p, float s)
{
    if (s == 0) s = 6;
    const float q = 0.7f * s;
    for (int r = 1; r <= 3; ++r) {
        const double delay = 0.15 * r;
        const float offset = r == 2 ? 3.1415927f / 8 : 0;
        for (int j = 0; j < 8; ++j) {
            const float phi = float(j) * 3.1415927f / 4 + offset;
            impact_point(p + float(r) * s * D3DXVECTOR3(std::cos(phi), 0, std::sin(phi)), q, delay);
        }
    }
    impact_point(p, s, 0);
    new CDownHitEx(p, s / 2);
}

void SpawnEffectId553(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 2; ++i)
        if (auto* flash = SpawnParticle<CBillboard>("hit1", 0.2, Desc(p, 0, 0, 0, 0xa06464c8), 5)) {
            flash->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(2 * s, 2 * s));
            FadeInOut(*flash, 0, 0.7f);
            flash->zEnable = 0;
            flash->age = -0.05 * i;
        }
    SpawnShineBurst(p, 0xc8c86432, s, 0);
    for (int i = 0; i < 3; ++i)
        if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_30", p, 0.3, 1.5f * s, 0x64c86496, 5))
            ring->age -= 0.05 * i;
    SpawnHitStreaks(p, 0x64c86496, 2.5f * s, 16, 1.0f, 1.2, 0);
    for (int i = 0; i < 32; ++i) {
        const D3DXVECTOR3 v = impact_direction();
        const float e = 0.8f * s * std::sqrt(Uniform());
        const float w = 0.15f + 1.05f * Uniform();
        const D3DXVECTOR3 o = v * e;
        auto* ball =
            SpawnParticle<CBillboard>("ball_02", 0.4, Desc(p + 0.5f * o, 0.5f * w, 0.5f * w, 0, 0xc8c86496), 5);
        if (!ball) continue;
        ball->positionChannel.Set(AnimLerp3D, EaseLinear, p + 0.9f * o);
        ball->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(w, w));
        FadeInOut(*ball, 0.1f, 0.7f);
        ball->age = RandomRealInRange(RealRange{-0.2, 0});
        ball->zEnable = 0;
    }
    for (int i = 0; i < 2; ++i)
        if (CEffectModel* c = SpawnEffectCylinder(p, 0x32c86496, 5 * s, 0x64c86496, 0.4f, 0.6)) c->time = -0.1 * i;
    PlaySounds({"ef061", "sb006", "sb023"});
}

CDirImpact::CDirImpact(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, float size_)
    : position(position_), direction(direction_), size(size_)
{
    const float s = size;
    const D3DXVECTOR3& n = direction;
    SpawnThrustCone(0.56, 0, position + 0.5f * s * n, D3DXVECTOR3(0.3f * s, -0.5f * s, 0.3f * s), n,
                    position + 2 * s * n, D3DXVECTOR3(0, -2 * s, 0));
    PlaySounds({"ef073", "ef044"});
}

bool CDirImpact::Update(double dt)
{
    const float s = size;
    const D3DXVECTOR3& n = direction;
    if (bandsMade < 4) {
        const D3DXVECTOR3 c = position + 0.2f * s * n;
        for (std::uint32_t i = 0, k = EmissionCount(time, dt, 0.07); i < k; ++i) {
            const float angle = impact_turn * Uniform();
            auto* band = new CEffectModel(
                0.4, TubeDesc(c, D3DXVECTOR3(0.5f * s, 0, 0.5f * s), angle, 0xff6464c8, D3DXVECTOR4(0, 0, 3, 0.8f)), 5);
            if (!BuildTube(*band, 16, 1.0f, 1.0f, "effect01")) {
                delete band;
                return false;
            }
            band->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(0, 3 * s, 0));
            band->channels.uvRect.Set(AnimLerp4D, EaseSqrt, D3DXVECTOR4(0, 0, 1, 1));
            band->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 0.6f);
            GradeTube(*band, 0x6464c8, 0x6464c8);
            SetRingAlphas(*band, 30, 60);
            AlignTube(*band, n);
            if (auto* ring = SpawnParticle<CPrimitive>("circle_11", double(0.4f), Desc(c, 0, 0, 0, 0x646464c8), 5,
                                                       std::uint8_t(1), &n)) {
                ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.65f * s, 0.65f * s));
                FadeInOut(*ring, 0.2f, 0.3f);
            }
            if (++bandsMade >= 4) break;
        }
    }
    for (std::uint32_t i = 0, k = EmissionCount(time, dt, 0.04); i < k; ++i) {
        const float f = float(12 - conesMade) / 12;
        const D3DXVECTOR3 b = position + float(conesMade + 2) * s / 8 * n;
        if (!SpawnThrustCone(0.4, 0.6f, b + 0.4f * s * n, D3DXVECTOR3(0.2f * s * f, -8 * f, 0.2f * s * f), n, b,
                             D3DXVECTOR3(1.2f * s * f, -2 * f, 1.2f * s * f)))
            return false;
        if (++conesMade >= 8) return false;
    }
    return true;
}

} // namespace efEffect
