#include "effect/catalogue/streaks.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/core/animators.h"

namespace efEffect {
namespace {

constexpr float streak_turn = 6.2831855f;

} // namespace

CConcentrate::CConcentrate(const D3DXVECTOR3& position_, D3DCOLOR colour_, int streak_layer, double duration_,
                           double interval_, float reach_, float thickness_)
    : duration(duration_), interval(interval_), position(position_), reach(reach_), thickness(thickness_),
      colour(colour_), streakLayer(streak_layer)
{
    Preload({"ball_03", "ball_05"});
}

bool CConcentrate::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, interval);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double lifetime = 0.5 + 0.4 * Uniform();
        const float angle = streak_turn * Uniform();
        const std::uint32_t k = IntegerDraw();
        const std::uint32_t alpha = AlphaOf(colour) * (200 + k % 55) / 255;
        const float offset = 1.1f + 0.7f * Uniform();
        const float t = (0.5f + 0.5f * Uniform()) * thickness;
        const float start_width = Uniform() * t;
        BillboardDesc d = Desc(position, start_width, 0, angle, WithAlpha(colour, alpha));
        d.anchorY = offset;
        auto* streak = new CBillboard(lifetime, d, streakLayer);
        const char* texture = (IntegerDraw() & 1u) == 0 ? "ball_03" : "ball_05";
        const float length = (0.5f + 0.5f * Uniform()) * reach;
        CBillboard* b = AddParticle(texture, streak);
        if (!b) continue;
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(t, length));
        FadeInOut(*b, 0, 0.6f);
        b->zEnable = 0;
    }
    return duration > time;
}

CPrimitive* SpawnBallPrimitive(const D3DXVECTOR3& direction, float distance, double lifetime, const D3DXVECTOR3& start,
                               D3DCOLOR colour, float width, float height)
{
    const BillboardDesc d = Desc(start, 0.7f * width, 0.7f * height, 0, colour);
    auto* p = SpawnParticle<CPrimitive>("ball_03", lifetime, d, 2, std::uint8_t(0), &direction);
    if (!p) return nullptr;
    p->positionChannel.Set(AnimLerp3D, EaseSqrt, start + direction * distance);
    p->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(width, height));
    FadeInOut(*p, 0.1f, 0.8f);
    p->faceCamera = 1;
    return p;
}

CBillboard* SpawnSparkStreak(const D3DXVECTOR3& position, D3DCOLOR colour, double lifetime, float length, float width,
                             float rotation, float reach)
{
    const BillboardDesc d = Desc(position, 0.7f * width, 0.7f * length, rotation, colour, D3DXVECTOR4(0, 0, 0.25f, 1));
    CBillboard* b = SpawnParticle<CBillboard>("spark_ball", lifetime, d, 5);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(width, length));
    b->anchorChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0, reach));
    FadeInOut(*b, 0.1f, 0.8f);
    b->zEnable = 0;
    return b;
}

CBillboard* SpawnSparkBall(const D3DXVECTOR3& position, D3DCOLOR colour, float height, float width, float rotation,
                           float anchor, double lifetime)
{
    BillboardDesc d = Desc(position, width, height, rotation, colour, D3DXVECTOR4(0, 1, 0.25f, 0));
    d.anchorY = anchor;
    CBillboard* b = SpawnParticle<CBillboard>("spark_ball", lifetime, d, 5);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.4f * width, 0.4f * height));
    b->anchorChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(0, 0.4f));
    FadeInOut(*b, 0.2f, 0.9f);
    b->zEnable = 0;
    return b;
}

} // namespace efEffect
