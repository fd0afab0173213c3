#include "effect/catalogue/sword_skill.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float sword_turn = 6.2831855f;

CPrimitive* flat_quad(const char* texture, double lifetime, const D3DXVECTOR3& at, float width, float height,
                      float rotation, D3DCOLOR colour)
{
    const D3DXVECTOR3 up(0, 1, 0);
    return SpawnParticle<CPrimitive>(texture, lifetime, Desc(at, width, height, rotation, colour), 5, std::uint8_t(0),
                                     &up);
}

} // namespace

float EaseRamp5Fall30(double u)
{
    if (u < 0.05) return float(u / 0.05);
    if (u <= 0.7) return 1;
    return float((1 - u) / 0.3);
}

void SpawnLightPillar(const D3DXVECTOR3& position, float w, const pillar_look_t& look)
{
    const D3DXVECTOR3 up(0, 1, 0);
    BillboardDesc beam_desc = Desc(position, 0, 40, 0, 0xa0ffffff, D3DXVECTOR4(0.25f, 0, 0.5f, 20 / w));
    beam_desc.anchorY = 1;
    if (auto* beam = SpawnParticle<CPrimitive>(look.beam, look.lifetime, beam_desc, 5, std::uint8_t(1), &up)) {
        beam->faceCamera = 1;
        beam->age = look.age;
        beam->zEnable = look.depthTest;
        beam->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall30, D3DXVECTOR2(0.25f * w, 40));
        beam->uvChannel.Set(AnimDrift4D, EaseLinear, D3DXVECTOR4(0, -5, 0, -5));
    }
    for (float k : {1.0f, 1.2f, 1.44f})
        if (auto* glow = flat_quad("ball_02", look.lifetime, position, 0, 0, 0, look.glow)) {
            glow->age = look.age;
            glow->zEnable = look.depthTest;
            glow->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall30, D3DXVECTOR2(k * w, k * w));
        }
}

void SpawnPillarRing(const D3DXVECTOR3& position, float w, D3DCOLOR colour, std::uint8_t depth_test)
{
    const float phi = sword_turn * Uniform();
    auto* m = new CEffectModel(
        0.4, TubeDesc(position, D3DXVECTOR3(0.3f * w, 1.2f * w, 0.3f * w), phi, colour, D3DXVECTOR4(0, 0, 2, 1)), 5);
    if (!BuildTube(*m, 12, 1.5f, 1.0f, "effect09")) return;
    SetRingAlphas(*m, 0, AlphaOf(colour));
    m->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(w, 0.3f * w, w));
    m->channels.angle.Set(AnimLerp1D, EaseLinear, phi + 3.1415927f / 10);
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.8f);
    m->zEnable = depth_test;
}

CSwordSkill::CSwordSkill(const D3DXVECTOR3& position_, float facing_, bool lightning_, float size_, float reach_)
    : position(position_), size(size_), reach(reach_), facing(facing_), lightning(lightning_)
{
    for (const char* name : {"ef908", "ef933", "ef060"})
        PlayEffectSound(name, 100, 0);
}

bool CSwordSkill::Update(double dt)
{
    const float w = size, r = reach, a = facing;
    const D3DXVECTOR3 f(std::sin(a), 0, std::cos(a));
    const D3DXVECTOR3 s = position + w * f;
    // With the default scale the height factor w − 2 is negative: the wave is mirrored.
    const float depth = w - 2;
    if (waves < wave_total)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.1); k < n; ++k) {
            auto* m = new CEffectModel(
                0.4, TubeDesc(s, D3DXVECTOR3(1, 0.1f * w, depth), a, 0x786464c8, D3DXVECTOR4(0, 0, 3, 1)), 5);
            if (BuildTube(*m, 12, 1.5f, 1.0f, "effect09")) {
                SetRingAlphas(*m, 0, 0x78);
                m->channels.scale.Set(AnimLerp3D, EaseSinHalf, D3DXVECTOR3(0.1f, r, depth));
                m->channels.uvRect.Set(AnimDrift4D, EaseLinear, D3DXVECTOR4(0.5f, 0, 0.5f, 0));
                m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.8f);
            }
            if (auto* glow = flat_quad("ball_02", 0.4, s, 1.5f, 1.5f * depth, a, 0x786464c8))
                FadeInOut(*glow, 0.2f, 0.8f);
            if (auto* ring = flat_quad("circle_11", 0.4, s, 0, depth, a, 0x786464c8)) {
                ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.4f, 1.2f * depth));
                FadeInOut(*ring, 0, 0.8f);
            }
            if (++waves >= wave_total) break;
        }
    if (time >= 0.1)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.02); k < n; ++k) {
            const double lifetime = 0.2 + 0.1 * RandomFraction();
            const float width = (0.02f + 0.04f * Uniform()) * r / 2.5f;
            const float height = (0.4f + 0.4f * Uniform()) * r / 2.5f;
            const float g = (0.7f + 0.2f * Uniform()) * w;
            const float v = 2 * Uniform() - 1;
            const D3DXVECTOR3 from = s + g * v * f;
            const D3DXVECTOR3 to = s + 1.2f * g * v * f + D3DXVECTOR3(0, (0.6f + 0.3f * Uniform()) * r, 0);
            D3DXVECTOR3 axis = to - from;
            D3DXVec3Normalize(&axis, &axis);
            if (auto* streak = SpawnParticle<CPrimitive>("effect06", lifetime, Desc(from, width, height, 0, 0x646464c8),
                                                         5, std::uint8_t(1), &axis)) {
                streak->faceCamera = 1;
                streak->positionChannel.Set(AnimLerp3D, EaseLinear, to);
                FadeInOut(*streak, 0.2f, 0.8f);
            }
        }
    if (lightning && time >= 0.1 && time - dt < 0.1) {
        const D3DXVECTOR3 from = position + 0.3f * w * f, to = position + 1.7f * w * f;
        for (float rise : {0.3f, 0.6f, 0.9f}) {
            const D3DXVECTOR3 control = (from + to) / 2 + D3DXVECTOR3(0, rise * r, 0);
            auto* bolt = new ::CLightningVolt(&from, &control, &to, 0.1f * w, 0.4f * w, 0, 0.5);
            bolt->taperEnds = 1;
        }
        PlayEffectSound("ef153", 100, 0);
        PlayEffectSound("ef931", 100, 0);
    }
    return 0.6 > time;
}

CVorlaSkill7::CVorlaSkill7(const D3DXVECTOR3& position_, bool blue_, double delay, float size_)
    : position(position_), size(size_), blue(blue_)
{
    const float w = size;
    const double age = -delay;
    SpawnLightPillar(position, w,
                     {blue ? "beam_00" : "beam_02", blue ? 0xa06464c8 : 0xa0c86432, lifetime, age, depthTest});
    const float o = 0.25f * w;
    for (const D3DXVECTOR3& d :
         {D3DXVECTOR3(o, 0, 0), D3DXVECTOR3(-o, 0, 0), D3DXVECTOR3(0, 0, o), D3DXVECTOR3(0, 0, -o)}) {
        const D3DXVECTOR3 q = position + d;
        const D3DXVECTOR3 top = q + D3DXVECTOR3(0, 40, 0);
        const D3DXVECTOR3 middle = q + D3DXVECTOR3(0, 20, 0);
        auto* bolt = new ::CLightningVolt(&top, &middle, &q, 0.0875f * w, 0, 0, lifetime);
        bolt->taperEnds = 1;
        bolt->time = age;
        bolt->zEnable = depthTest;
        if (!blue) LoadEffectTexture(&bolt->texture, "thunder_04");
    }
    if (delay > 0) {
        const double l = delay + 1.0;
        if (auto* flash = flat_quad("ball_02", l, position, w, w, 0, blue ? 0xff6464c8 : 0xffc86432)) {
            flash->age = age;
            flash->zEnable = depthTest;
            FadeInOut(*flash, float(delay / l), float((l - 0.5) / l));
        }
    }
    for (const char* name : {"ef909", "ef153", "ef933", "ef931", "ef930b", "ef803"})
        PlayEffectSound(name, 100, delay);
}

bool CVorlaSkill7::Update(double dt)
{
    const float w = size;
    if (time >= 0.01 && time - dt < 0.01) {
        const D3DCOLOR ring = blue ? 0x646464c8 : 0x64c86432;
        SpawnGrowingBillboardSqrt("circle_11", position, 0.4, 2 * w, ring, 5);
        if (CBillboard* second = SpawnGrowingBillboardSqrt("circle_11", position, 0.4, 2 * w, ring, 5))
            second->age -= 0.08;
        SpawnGrowingBillboardSqrt("circle_04", position, 0.4, 4 * w, 0x64ffffff, 5);
    }
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.1); k < n; ++k) {
        SpawnPillarRing(position, w, blue ? 0x786464c8 : 0x78c86432, depthTest);
        if (++cylinders >= 9) return false;
    }
    return true;
}

} // namespace efEffect
