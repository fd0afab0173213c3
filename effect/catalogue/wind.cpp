#include "effect/catalogue/wind.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fire_shots.h"
#include "effect/catalogue/hits.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "platform/win32/types.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float wind_turn = 6.2831855f;
constexpr float wind_half_turn = 3.1415927f;

// A UV rectangle mirrored along each axis by the low bit of a draw.
D3DXVECTOR4 mirrored_uv()
{
    const float b1 = float(IntegerDraw() & 1u);
    const float b2 = float(IntegerDraw() & 1u);
    return D3DXVECTOR4(b1, b2, 1 - b1, 1 - b2);
}

CPrimitive* wisp(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int layer, double lifetime,
                 const D3DXVECTOR3& axis, float* rotation)
{
    *rotation = wind_turn * Uniform();
    const D3DXVECTOR4 uv = mirrored_uv();
    BillboardDesc d = Desc(position, size, size, *rotation, colour, uv);
    auto* w = new CPrimitive(lifetime, d, layer, std::uint8_t(0), &axis);
    w->current.color = WithAlpha(w->current.color, 0);
    return static_cast<CPrimitive*>(AddParticle("wind_00", w));
}

} // namespace

CTornado::CTornado(const D3DXVECTOR3& position_, float radius_, float height_)
    : position(position_), centre(position_ + D3DXVECTOR3(0, height_ / 2, 0)), radius(radius_), height(height_),
      total(std::int32_t(6 * height_))
{
    Preload({"wind_00", "wind_03"});
    PlayEffectSound("ef077", 100, 0);
    PlayEffectSound("ef121", 100, 0);
}

bool CTornado::Update(double dt)
{
    if (emitted < total) {
        const std::uint32_t m = 5 * EmissionCount(time, dt, 0.02 / speed);
        for (std::uint32_t i = 0; i < m && emitted < total; ++i) {
            const float f = float(emitted) / float(total);
            const float b = std::sin(wind_half_turn * f);
            const float q = radius * (0.9f + 0.2f * Uniform()) * (2 - b) * 0.5f;
            const double lifetime = (2 + 0.4 * Uniform()) / speed;
            SpawnWindParticle(position + D3DXVECTOR3(0, height * f, 0), 0xA0FFFFFF, q, q, (radius / 5) * b,
                              2 * wind_turn * f, 2, lifetime);
            ++emitted;
        }
    }
    const std::uint32_t swirls = EmissionCount(time, dt, 0.2 / speed);
    for (std::uint32_t i = 0; i < swirls; ++i)
        SpawnWindBillboard(centre, 3 * radius, 0, 0x64FFFFFF, 2, (1.6 + 0.4 * Uniform()) / speed);
    return !(emitted == total && time > 1 / speed);
}

CMoveTornado::CMoveTornado(const D3DXVECTOR3& position, double speed, double start_time, float factor, float size_)
    : CCatalogueEffect(5, start_time), size(size_)
{
    const double lifetime = 15 / speed;
    const D3DXVECTOR3 start(position.x, position.y, position.z - 1);
    BillboardDesc d = Desc(start, 1.2f * size, size, 0, carrierColour);
    d.anchorY = 0.5f;
    carrier = new CBillboard(lifetime, d, 5);
    carrier->positionChannel.Set(AnimLerp3D, EaseLinear, start + D3DXVECTOR3(15 * factor, 0, 0));
    carrier->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(0.6f * size, size));
    for (int i = 0; i < 120; ++i) {
        const float w = float(i) / 120;
        const float b = EaseSinHalf(w);
        const float q = (0.9f + 0.2f * Uniform()) * 1.2f * size * (2 - b) * 0.5f;
        const double life = (0.9 + 0.2 * Uniform()) * lifetime;
        SpawnTornadoSwirl(D3DXVECTOR3(position.x, position.y + 2.4f * size * w, position.z - 1), q, q / 2,
                          (1.2f * size / 5) * b, 2 * wind_turn * w, 15 * factor, life);
    }
    for (const char* sound : {"ef940", "ef077b", "ef048", "ef064"})
        PlayEffectSound(sound, 100, 0);
}

CMoveTornado::~CMoveTornado()
{
    delete carrier;
}

bool CMoveTornado::Update(double dt)
{
    if (!carrier) return false;
    carrier->age += dt;
    return carrier->Animate(dt);
}

void CMoveTornado::CollectScreenRects(std::vector<RECT>& rects)
{
    CollectCarrierRect(carrier, rects);
}

CWindSonic::CWindSonic(const D3DXVECTOR3& position_, bool ringed_, float alpha_factor, double delay, float size_)
    : CCatalogueEffect(effect_layer_none, -delay), position(position_), size(size_),
      alpha(std::uint32_t(alpha_factor * 255)), ringed(ringed_ ? 1 : 0), extraSound(ringed_ ? 1 : 0)
{
    for (double at : {0.01, 0.21, 0.41})
        PlayEffectSound("ef075b", 100, delay + at);
}

D3DCOLOR CWindSonic::Tint(std::uint32_t share, D3DCOLOR rgb) const
{
    return ((alpha * share / 255) << 24) | (rgb & 0xFFFFFFu);
}

bool CWindSonic::Update(double dt)
{
    const D3DCOLOR c200 = Tint(200, 0x6464C8);
    const D3DCOLOR c150 = Tint(150, 0x6464C8);
    if (swirls < 24) {
        const std::uint32_t n = EmissionCount(time, dt, chargeTime / 20);
        for (std::uint32_t i = 0; i < n && swirls < 24; ++i, ++swirls)
            SpawnWindBillboard(position, 1.5f * size, 0, c200, 5, chargeTime);
    }
    if (time < chargeTime) return true;
    if (pulses == 0) {
        pulses = 1;
        for (int k = 0; k < repeats; ++k) {
            const double delay = 0.18 * k;
            SpawnHitGlow(position, size, 0xC832C832, delay);
            SpawnSparkBalls(position, 0x7864F064, 8, 0.15f, 1.1f * size, 0.6, delay);
            if (CBillboard* b = SpawnGrowingBillboardSqrt("circle_11", position, 0.4, 1.2f * size, 0x6464F064, 5))
                b->age = -delay;
            if (CBillboard* b = SpawnGrowingBillboardSqrt("circle_11", position, 0.4, 1.2f * size, 0x6464F064, 5))
                b->age = -(delay + 0.05);
        }
        if (repeats > 1) SpawnGrowingBillboard("circle_11", position, 0.7, 3 * size, c150, 5);
    }
    const std::uint32_t n = EmissionCount(time, dt, 0.2);
    for (std::uint32_t i = 0; i < n && pulses < 3; ++i) {
        SpawnEffectCylinder(position, Tint(120, 0x64C832), 3 * size, c150, 1.0f, 0.6);
        SpawnGrowingBillboard("circle_11", position, 0.7, 1.8f * size, c150, 5);
        PlayEffectSound("ef810", 100, 0);
        PlayEffectSound("ef061", 100, 0);
        if (extraSound) PlayEffectSound("ef044", 100, 0);
        if (++pulses == 3) return false;
    }
    if (ringed) {
        const std::uint32_t rings = EmissionCount(time, dt, 0.03);
        for (std::uint32_t r = 0; r < rings; ++r) {
            for (int i = 0; i < 2; ++i) {
                const float a = wind_turn * Uniform();
                const float b = wind_turn * Uniform();
                D3DXVECTOR3 axis;
                DirectionFromAngles(&axis, a, b);
                auto* ring =
                    SpawnParticle<CPrimitive>("wind_00", 0.5, Desc(position, 0, 0, 0, c200), 5, std::uint8_t(1), &axis);
                if (!ring) continue;
                const float end = float(2 * i + 2) * size;
                ring->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(end, end));
                ring->rotationChannel.Set(AnimLerp1D, EaseLinear, wind_turn);
                FadeInOut(*ring, 0.1f, 0.8f);
            }
        }
    }
    return true;
}

bool SpawnWindParticle(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float target, float orbit, float angle,
                       int layer, double lifetime)
{
    float rotation = 0;
    CPrimitive* w = wisp(position, colour, size, layer, lifetime, D3DXVECTOR3(0, 1, 0), &rotation);
    if (!w) return false;
    const float l = float(lifetime);
    w->positionChannel.Set(AnimSpherical, EaseLinear, D3DXVECTOR3(angle, 0, orbit),
                           D3DXVECTOR3(angle + wind_half_turn * l, 0, orbit));
    w->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(target, target));
    w->rotationChannel.Set(AnimLerp1D, EaseLinear, rotation + wind_turn * l);
    FadeInOut(*w, 0.2f, 0.8f);
    return true;
}

void SpawnTornadoSwirl(const D3DXVECTOR3& position, float size, float target, float orbit, float angle, float travel,
                       double lifetime)
{
    D3DXVECTOR3 axis(0, 1, -0.2f);
    D3DXVec3Normalize(&axis, &axis);
    float rotation = 0;
    CPrimitive* w = wisp(position, 0xA0FFFFFF, size, 2, lifetime, axis, &rotation);
    if (!w) return;
    const float l = float(lifetime);
    w->alignToAxis = 1;
    w->positionChannel.Set(AnimOrbitFlat3D, EaseLinear, D3DXVECTOR3(angle, 0, orbit),
                           D3DXVECTOR3(angle + wind_turn * l, travel, orbit));
    w->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(target, target));
    w->rotationChannel.Set(AnimLerp1D, EaseLinear, rotation + 2 * wind_turn * l);
    FadeInOut(*w, 0.2f, 0.8f);
    w->zEnable = 0;
}

CBillboard* SpawnWindBillboard(const D3DXVECTOR3& position, float start_size, float end_size, D3DCOLOR colour,
                               int layer, double lifetime)
{
    const float rotation = wind_turn * Uniform();
    CBillboard* b =
        SpawnParticle<CBillboard>("wind_03", lifetime, Desc(position, start_size, start_size, rotation, colour), layer);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, start_size < end_size ? EaseSqrt : EaseSquare, D3DXVECTOR2(end_size, end_size));
    b->rotationChannel.Set(AnimLerp1D, EaseLinear, rotation + wind_turn * float(lifetime));
    FadeInOut(*b, 0.3f, 0.7f);
    b->zEnable = 0;
    return b;
}

void SpawnEffectId57(const D3DXVECTOR3& position, float scale)
{
    new CWindSonic(position, false, 1.0f, 0, 1.3f * scale);
}

void SpawnEffectId58(const D3DXVECTOR3& position, float scale)
{
    new CWindSonic(position, true, 1.0f, 0, 1.3f * scale);
    PlayEffectSound("ef933", 100, 0);
    PlayEffectSound("ef810", 100, 0);
}

CBillboard* SpawnSmokeDrift(const D3DXVECTOR3* velocity, double lifetime, const D3DXVECTOR3& position, D3DCOLOR colour,
                            float size)
{
    const float q = (0.4f + 0.2f * Uniform()) * size;
    CBillboard* b = SpawnParticle<CBillboard>("smoke", lifetime, Desc(position, q, q, 0, colour), 5);
    if (!b) return nullptr;
    const float theta = wind_turn * Uniform();
    const float m = 5 * Uniform();
    D3DXVECTOR3 v = D3DXVECTOR3(std::cos(theta), 0, std::sin(theta)) * (m * size);
    const float k = -1.3f - 0.3f * Uniform();
    const float lift = (1.5f + 0.5f * Uniform()) * size;
    const D3DXVECTOR3 g(k * v.x, lift, k * v.z);
    if (velocity) v += *velocity;
    const float x = float(lifetime);
    b->positionChannel.Set(AnimBallistic3D, EaseLinear, v / x, g / (x * x));
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * q, 2.4f * q));
    FadeInOut(*b, 0.2f, 0.6f);
    return b;
}

} // namespace efEffect
