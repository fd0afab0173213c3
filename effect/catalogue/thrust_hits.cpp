#include "effect/catalogue/thrust_hits.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/thunder.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float thrust_turn = 6.2831855f;
constexpr float thrust_pi = 3.1415927f;

D3DXVECTOR3 request_point(const halvex::core::EffectRequest& r)
{
    return {r.position[0], r.position[1], r.position[2]};
}

// A tube of the thrust along its direction, graded from the top RGB to the bottom one; null
// (and nothing left) when its mesh cannot be built.
CEffectModel* thrust_tube(const ThrustPieces& k, double lifetime, const ModelDesc& desc, int segments, float top,
                          float bottom, const char* texture, D3DCOLOR top_rgb, D3DCOLOR bottom_rgb)
{
    auto* m = new CEffectModel(lifetime, desc, 5);
    if (!BuildTube(*m, segments, top, bottom, texture)) {
        delete m;
        return nullptr;
    }
    GradeTube(*m, top_rgb, bottom_rgb);
    AlignTube(*m, k.along);
    return m;
}

bool thrust_spikes(const ThrustPieces& k, D3DCOLOR colour)
{
    const float w = k.size;
    for (int j = 0; j < 2; ++j) {
        const float turn = (j == 0 ? 1.0f : -1.0f) * (thrust_pi / 4) * Uniform();
        CEffectModel* m =
            thrust_tube(k, 0.3, TubeDesc(k.at - 2.25f * k.along, D3DXVECTOR3(0, 3, 0), 0, colour, {0, 0.01f, 2, 1}), 16,
                        0.1f, 1.4f, "effect06", 0xFFFFFF, k.blue ? 0x3232C8 : 0xC83232);
        if (!m) return false;
        m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(2 * w, 3, 2 * w));
        m->channels.angle.Set(AnimLerp1D, EaseLinear, turn);
        m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 0.4f);
        SetRingAlphas(*m, 100, 100);
    }
    return true;
}

bool thrust_race(const ThrustPieces& k, double time)
{
    const float w = k.size;
    const float g = float(std::min(1.0, time / 0.35));
    const float angle = thrust_turn * Uniform();
    const D3DCOLOR colour = k.blue ? 0x006464C8 : 0x00C86432;
    CEffectModel* m = thrust_tube(
        k, 0.225, TubeDesc(k.at + (3 * w * g) * k.along, D3DXVECTOR3(0, 2, 0), angle, colour, {0, 0.01f, 6, 1}), 20,
        0.4f, 1.0f, "effect06", 0xFFFFFF, k.blue ? 0x1E91FF : k.redRaceBottom);
    if (!m) return false;
    const float r = 2 * w * std::sqrt(1 - g);
    m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(r, 2, r));
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.35f, 0.4f);
    SetRingAlphas(*m, 150, 100);
    return true;
}

bool thrust_burst(const ThrustPieces& k, D3DCOLOR colour)
{
    const float w = k.size;
    const float angle = thrust_turn * Uniform();
    const D3DCOLOR rgb = k.blue ? 0x87CDEB : 0xC85032;
    CEffectModel* m = thrust_tube(k, 0.2, TubeDesc(k.at, D3DXVECTOR3(w, 0, w), angle, colour, {0, 0.01f, 3, 0.8f}), 16,
                                  1.0f, 1.0f, "effect01", rgb, rgb);
    if (!m) return false;
    m->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(0, 6 * w, 0));
    m->channels.uvRect.Set(AnimLerp4D, EaseSqrt, D3DXVECTOR4(0, 0, 1, 1));
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 0.6f);
    SetRingAlphas(*m, 50, 100);
    auto* ring =
        SpawnParticle<CPrimitive>("circle_11", k.ringLifetime, Desc(k.at, 0, 0, 0, k.blue ? 0x646464C8 : 0x64C89664), 5,
                                  std::uint8_t(1), &k.along);
    if (ring) {
        ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.3f * w, 1.3f * w));
        FadeInOut(*ring, 0.2f, 0.3f);
    }
    return true;
}

// A blood splash of the 4 × 4 sheet, doubling its size while it plays four cells.
CBBSprite* blood_splash(const char* texture, const D3DXVECTOR3& at, float z)
{
    auto* splash = SpawnParticle<CBBSprite>(texture, 0.7, Desc(at, z, z, 0, 0xFFFFFFFF), 2);
    if (!splash) return nullptr;
    HoldingSheet(*splash, 4, 4, 0, 0.7);
    splash->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2 * z, 2 * z));
    FadeInOut(*splash, 0.1f, 0.8f);
    splash->zEnable = 0;
    return splash;
}

} // namespace

bool UpdateThrust(const ThrustPieces& k, double time, double dt, std::int32_t& bursts)
{
    const D3DCOLOR colour = k.blue ? 0xFF87CDEB : 0xFFFF6446;
    if (time >= 0.005 && time - dt < 0.005 && !thrust_spikes(k, colour)) return false;
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.045); i < n; ++i)
        if (!thrust_race(k, time)) return false;
    if (bursts < 4)
        for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.035); i < n; ++i) {
            if (!thrust_burst(k, colour)) return false;
            ++bursts;
        }
    return time < 0.35;
}

CHitThrust2::CHitThrust2(const D3DXVECTOR3& at, const D3DXVECTOR3& along, bool blue_, float size_)
    : position(at), direction(along), size(size_), blue(blue_)
{
    Preload({"ball_02", "explo_00", "circle_11", "effect06", "effect09"});
    PlaySounds({"ef704", "ef933"});
}

bool CHitThrust2::Update(double dt)
{
    // The rings' lifetime is the single-precision 0.4.
    const ThrustPieces pieces{position, direction, size, blue != 0, 0x1E91FF, double(0.4f)};
    return UpdateThrust(pieces, time, dt, ringsMade);
}

CFlareBurst::CFlareBurst(const D3DXVECTOR3& position, double lifetime, double start_time, float facing, float s)
    : CCatalogueEffect(effect_layer_none, start_time, 0)
{
    BillboardDesc d = Desc(position, 1.4f * s, 1.2f * s, 0, 0xFFFFFFFF);
    d.anchorX = -0.6f * facing;
    area = std::make_unique<CBillboard>(lifetime, d, 5);
}

CFlareBurst::~CFlareBurst() = default;

bool CFlareBurst::Update(double dt)
{
    return AdvanceAreaEffect(*this, area.get(), dt);
}

void CFlareBurst::CollectScreenRects(std::vector<RECT>& rects)
{
    AppendAreaRect(area.get(), rects);
}

CBubblePoison::CBubblePoison(const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, D3DCOLOR colour_, float size_)
    : position(position_), direction(direction_), size(size_), colour(colour_)
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 n = direction, axis;
    D3DXVec3Normalize(&n, &n);
    D3DXVec3Cross(&axis, &up, &n);
    const float c = std::clamp(D3DXVec3Dot(&up, &n), -1.0f, 1.0f);
    // Straight up or down the cross product vanishes: no turn, or a half turn about x.
    if (D3DXVec3LengthSq(&axis) < 1e-12f) axis = D3DXVECTOR3(1, 0, 0);
    D3DXMatrixRotationAxis(&turn, &axis, std::acos(c));
    PlaySounds({"ef807z", "ef703", "ef061"});
}

bool CBubblePoison::Update(double dt)
{
    const std::uint32_t bubbles = 10 * EmissionCount(time, dt, 0.1);
    for (std::uint32_t i = 0; i < bubbles; ++i) {
        const float b = 0.6f + 0.4f * Uniform();
        auto* bubble = SpawnParticle<CBBSprite>("bubble_00", 0.7, Desc(position, b, b, 0, colour), 2);
        if (!bubble) continue;
        HoldingSheet(*bubble, 2, 4, 0, 0.7);
        const float theta = thrust_turn * Uniform();
        const D3DXVECTOR3 flat(std::cos(theta), 0, std::sin(theta));
        D3DXVECTOR3 spread;
        D3DXVec3TransformCoord(&spread, &flat, &turn);
        const float rho = 0.6f * Uniform();
        const D3DXVECTOR3 q = direction + rho * spread;
        const float k = (0.8f + 0.4f * Uniform()) * size;
        bubble->positionChannel.Set(AnimLerp3D, EaseSqrt, position + k * q);
        FadeInOut(*bubble, 0.1f, 0.7f);
        bubble->zEnable = 0;
    }
    return time < 1.0;
}

void SpawnEffectId255(const D3DXVECTOR3& p, D3DCOLOR c, float z)
{
    const D3DCOLOR rgb = c == 0 ? 0xFFFFFF : (c & 0xFFFFFF);
    for (int i = 0; i < 24; ++i) {
        const double lifetime = 0.4 + 0.1 * RandomFraction();
        const float k = 1.5f * (1.6f + Uniform());
        const float rotation = thrust_turn * Uniform();
        const float length = 0.35f * z * k;
        const float width = (0.002f + 0.018f * Uniform()) * length;
        const std::uint32_t alpha = 160 + IntegerDraw() % 80;
        const float reach = 2.7f + 0.5f * Uniform();
        CBillboard* streak = SpawnSparkStreak(p, WithAlpha(rgb, alpha), lifetime, length, width, rotation, reach);
        const double wait = 0.2 * RandomFraction();
        if (streak) streak->age = -wait;
    }
}

void SpawnEffectId137(const halvex::core::EffectRequest& r)
{
    SpawnEffectId255(request_point(r), 0, r.scale);
    PlaySounds({"ef061", "sb006"});
}

void SpawnEffectId138(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p = request_point(r);
    const float s = r.scale;
    for (int i = 0; i < 12; ++i) {
        const float z = (0.1f + 0.1f * Uniform()) * s;
        const double lifetime = 0.4 + 0.1 * RandomFraction();
        const float rotation = thrust_turn * Uniform();
        auto* shard = SpawnParticle<CBillboard>("ice_01", lifetime, Desc(p, z, z, rotation, 0xC86464C8), 5);
        if (!shard) continue;
        const float psi = thrust_turn * Uniform();
        const float m = 0.8f + 0.4f * Uniform();
        shard->positionChannel.Set(AnimLerp3D, EaseSqrt,
                                   p + D3DXVECTOR3(m * s * std::sin(psi), m * s * std::cos(psi), 0));
        FadeInOut(*shard, 0.1f, 0.7f);
        shard->zEnable = 0;
        shard->age = -0.2 * RandomFraction();
    }
    PlaySounds({"ef703", "ef095"});
    SpawnEffectId137(r);
    new CHitThrust2(p, D3DXVECTOR3(r.orientation[0], 0, 0), true, 0.5f * s);
}

void SpawnEffectId141(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p = request_point(r);
    const float s = r.scale;
    for (int k = 0; k < 20; ++k) {
        const float q = s + 0.05f * float(k);
        const double lifetime = 0.4 + 0.1 * RandomFraction();
        const float h = (0.9f + 0.2f * Uniform()) * q;
        BillboardDesc d = Desc(D3DXVECTOR3(p.x, p.y - s, p.z), 0.5f * h, 0, 0, 0xC86464C8);
        d.anchorY = -1;
        auto* blade = SpawnParticle<CBillboard>("ball_02", lifetime, d, 5);
        if (!blade) continue;
        blade->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.25f * h, 5 * h));
        blade->rotationChannel.Set(AnimLerp1D, EaseSqrt, k % 2 == 1 ? thrust_pi : -thrust_pi);
        FadeInOut(*blade, 0.4f, 0.9f);
        blade->zEnable = 0;
        blade->age = -0.05 * k;
    }
    for (float m : {2.5f * s, 5 * s}) {
        auto* ball = SpawnParticle<CBillboard>("ball_03", 1.5, Desc(p, 0, 0, 0, 0xFF6464C8), 5);
        if (!ball) continue;
        ball->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(m, 2 * m));
        FadeInOut(*ball, 0.1f, 0.8f);
        ball->zEnable = 0;
    }
    PlaySounds({"ef104"});
}

void SpawnEffectId26(const D3DXVECTOR3& p, float size)
{
    const float a = size / 3;
    for (int i = 0; i < 24; ++i) {
        const float elevation = thrust_turn * Uniform();
        const float azimuth = thrust_turn * Uniform();
        D3DXVECTOR3 d;
        DirectionFromAngles(&d, elevation, azimuth);
        const float r = std::sqrt(Uniform()) * 3.8f * a;
        const float z = (0.5f + 0.5f * Uniform()) * a;
        if (CBBSprite* drop = blood_splash("blood_00", p + r * d, z)) drop->age = -(0.28 + 0.02 * i);
    }
    blood_splash("blood_00", p, 2.8f * a);
    PlaySounds({"ef098", "sb022", "sb023"});
}

void SpawnEffectId467(const D3DXVECTOR3& p, float size)
{
    blood_splash("blood_01", p, 2.8f * size / 3);
    PlaySounds({"se089"});
}

} // namespace efEffect
