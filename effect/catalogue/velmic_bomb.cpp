#include "effect/catalogue/velmic_bomb.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/adapters.h"
#include "effect/catalogue/ailments.h"
#include "effect/catalogue/curves.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/core/texture.h"
#include "effect/lightning/beam.h"
#include "effect/mesh/model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float bomb_turn = 6.2831855f;
constexpr float bomb_pi = 3.1415927f;
const D3DXVECTOR3 bomb_up(0, 1, 0);

} // namespace

CPrimitive* SpawnFlatPrimitive(const char* texture, const D3DXVECTOR3& at, double life, float size, D3DCOLOR colour)
{
    return SpawnParticle<CPrimitive>(texture, life, Desc(at, size, size, 0, colour), 5, std::uint8_t(0), &bomb_up);
}

void SpawnBombPulseRing(const D3DXVECTOR3& centre, float size, D3DCOLOR colour)
{
    CPrimitive* ring = SpawnFlatPrimitive("s_ring0", centre + D3DXVECTOR3(0, 0.1f, 0), 0.7, size, colour);
    if (!ring) return;
    ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.8f * size, 1.8f * size));
    ring->rotationChannel.Set(AnimLerp1D, EaseLinear, 0.07f * bomb_pi);
    FadeInOut(*ring, 0, 0.5f);
}

CVelmicBomb::CVelmicBomb(const D3DXVECTOR3& position_, float size_, double duration_)
    : CCatalogueEffect(16), duration(duration_), position(position_), size(size_)
{
    const float s = size;
    if (CPrimitive* ring =
            SpawnFlatPrimitive("s_ring0", position + D3DXVECTOR3(0, 0.1f, 0), duration, 6 * s, 0xB4286408)) {
        ring->sizeChannel.Set(AnimLerp2D, EaseSqrtIn20, D3DXVECTOR2(s, s));
        ring->rotationChannel.Set(AnimLerp1D, EaseLinear, 0.07f * bomb_pi);
        ring->colorChannel.Set(AnimLerpColor, EaseRamp20To50, D3DXVECTOR4(200.0f / 255, 100.0f / 255, 50.0f / 255, 1));
        FadeInOut(*ring, 0.2f, 0.9f);
    }
}

bool CVelmicBomb::Update(double dt)
{
    const float s = size;
    const double pulse = 0.2 * duration, launch = 0.3 * duration;
    if (time >= pulse && time - dt < pulse) SpawnBombPulseRing(position, s, 0x50286408);
    if (time >= launch && time - dt < launch) {
        for (int i = 0; i < 16; ++i) {
            const float phi = float(i) * bomb_pi / 8;
            const D3DXVECTOR3 out(std::cos(phi), 0, std::sin(phi));
            const double outer = (0.3 + 0.4 * RandomFraction()) * duration;
            new CVelmicBombFire(outer, position + s * out, 0.1f * s, false, true);
            const double inner = (0.3 + 0.4 * RandomFraction()) * duration;
            new CVelmicBombFire(inner, position + 0.5f * s * out, 0.1f * s, false, false);
        }
        new CVelmicBombFire(0.8 * duration, position, 0.3f * s, true, true);
        PlaySounds({"ef063", "ef064", "ef077"});
        return false;
    }
    return true;
}

CVelmicBombFire::CVelmicBombFire(double duration_, const D3DXVECTOR3& position_, float size_, bool central_,
                                 bool sounds_)
    : CCatalogueEffect(16), duration(duration_), position(position_), size(size_), central(central_ ? 1 : 0),
      sounds(sounds_ ? 1 : 0)
{
}

bool CVelmicBombFire::Update(double dt)
{
    const float z = size;
    if (!central && time - dt < duration) {
        const std::uint32_t n = EmissionCount(time, dt, 0.05);
        for (std::uint32_t i = 0; i < n; ++i)
            SpawnRisingFlamePuff(position, 0xC8C85032, z, 0.7, 0);
    }
    const double glow = duration - 0.5;
    if (time >= glow && time - dt < glow) {
        if (CPrimitive* g =
                SpawnFlatPrimitive("ball_03", position + D3DXVECTOR3(0, 0.1f, 0), 1.0, 1.4f * z, 0xFFC86432))
            FadeInOut(*g, 0.5f, 0.5f);
    }
    if (time >= duration) {
        SpawnTextureSpray("ball_05", position, z, 15 * z, 0.3f * z, 0xC8C85032, 5, 4, true, 0);
        new CVelmicBombMeteo(1.0, 0.7f * z, position, 30, central != 0, sounds != 0);
        return false;
    }
    return true;
}

CVelmicBombMeteo::CVelmicBombMeteo(double fall_time, float width_, const D3DXVECTOR3& position_, float height_,
                                   bool central_, bool sounds_)
    : CCatalogueEffect(16), fallTime(fall_time), position(position_), width(width_), height(height_),
      central(central_ ? 1 : 0), sounds(sounds_ ? 1 : 0)
{
    const float w = width;
    trail = new CEffectBeam(0xFFB47832, true, tailTime, w, 1.0f);
    // Kept while the meteor feeds it, so that it cannot be deleted under the meteor; the table
    // then only lets go of it when it ends, and the meteor deletes it.
    trail->flags |= CEffect::flag_kept;
    if (!LoadEffectTexture(&trail->texture, "beam_00")) WarnOnce("picture", "beam_00");
    trail->uLeft = 0.5f;
    trail->uRight = 0.75f;
    trail->zEnable = 0;
    const D3DXVECTOR3 first = central ? position + D3DXVECTOR3(0, height, 0) : position;
    trail->AddPoint(&first);
    auto* head = new CBillboard(fallTime + tailTime, Desc(position, 2 * w, 2 * w, 0, 0xDCFF3C28), 5);
    if (!LoadEffectTexture(&head->texture, "ball_03")) WarnOnce("picture", "ball_03");
    head->alphaChannel.Set(AnimFadeInOut, EaseLinear, 0.0f, float(fallTime / (fallTime + tailTime)));
    head->zEnable = 0;
    trail->AddChild(head);
    if (sounds) PlayEffectSound("ef933", 100, 0);
}

CVelmicBombMeteo::~CVelmicBombMeteo()
{
    if (!trail) return;
    if (trail->flags & CEffect::flag_registered)
        trail->flags &= ~CEffect::flag_kept;
    else
        delete trail;
}

void CVelmicBombMeteo::Land()
{
    const float w = width;
    const D3DXVECTOR3 q = position + D3DXVECTOR3(0, 0.1f, 0);
    SpawnGrowingPrimitive("circle_11", q, 0.7, 10 * w, 0xC8C85032, 5);
    if (central) {
        for (int i = 0; i < 2; ++i)
            if (CPrimitive* g = SpawnFlatPrimitive("ball_03", q, 0.66, 1.4f * w, 0xFFC86432)) FadeInOut(*g, 0.1f, 0.8f);
        SlotCall(catalogue::slot_t::CExplosion, q, 5 * w).with({float(sounds), 1.0f, 1}).run();
        return;
    }
    new CExplode(q, 3 * w, false, 0x8CC85032, 1, false, 0.5, 3 * w, 0);
    SpawnTextureSpray("stone_01", q, 3 * w, 12 * w, w, 0xFFFFDCC8, 2, 2, true, 0);
    if (sounds) PlaySounds({"ef060", "ef061"});
}

bool CVelmicBombMeteo::Update(double dt)
{
    if (time >= fallTime && time - dt < fallTime) Land();
    // The table has let go of a trail that ended; it is the meteor's to delete.
    if (trail && !(trail->flags & CEffect::flag_registered)) {
        delete trail;
        trail = nullptr;
    }
    const double u = std::min(1.0, time / fallTime);
    if (trail && !(central && u < 0.5)) {
        const D3DXVECTOR3 head = position + D3DXVECTOR3(0, height * EaseAbsSinHalf(u), 0);
        if (std::floor(60 * time) != std::floor(60 * (time - dt))) trail->AddPoint(&head);
        if (time >= 0.5 * fallTime && time < fallTime) {
            const std::uint32_t n = EmissionCount(time, dt, 0.01);
            for (std::uint32_t i = 0; i < n; ++i)
                SpawnEmberStreak(head, 1.8f * width, 0.5);
        }
    }
    return time < fallTime + tailTime;
}

CBillboard* SpawnRisingFlamePuff(const D3DXVECTOR3& q, D3DCOLOR colour, float size, double duration, double start_age)
{
    return SpawnRisingPuff("ball_02", q, colour, size, 5, 5, duration, start_age);
}

void SpawnEmberStreak(const D3DXVECTOR3& m, float k, double time_factor)
{
    const double life = (0.4 + 0.2 * RandomFraction()) * time_factor;
    const float w = (0.02f + 0.04f * Uniform()) * k;
    const float h = (0.8f + 0.8f * Uniform()) * k;
    const float rho = (0.7f + 0.2f * Uniform()) * k;
    const float theta = bomb_turn * Uniform();
    const std::uint32_t alpha = std::uint32_t(std::floor((0.6 + 0.4 * double(Uniform())) * 255 + 0.5));
    const D3DXVECTOR3 out(std::cos(theta), 0, std::sin(theta));
    const D3DXVECTOR3 from = m + rho * out;
    const D3DXVECTOR3 to = m + 1.25f * rho * out + D3DXVECTOR3(0, (2 + Uniform()) * k, 0);
    D3DXVECTOR3 axis = to - from;
    D3DXVec3Normalize(&axis, &axis);
    auto* s = SpawnParticle<CPrimitive>("effect06", life, Desc(from, w, h, 0, (alpha << 24) | 0xFF5032u), 5,
                                        std::uint8_t(1), &axis);
    if (!s) return;
    s->faceCamera = 1;
    s->positionChannel.Set(AnimLerp3D, EaseLinear, to);
    FadeInOut(*s, 0.2f, 0.8f);
}

CCrushIce::CCrushIce(double duration_, const D3DXVECTOR3& position_, const D3DXVECTOR3& direction_, float size_,
                     bool closing_)
    : CCatalogueEffect(16), duration(duration_), position(position_), direction(direction_), size(size_),
      closing(closing_ ? 1 : 0)
{
    Preload({"ice_00", "cross_00", "wind_00"});
}

bool CCrushIce::Update(double dt)
{
    const float z = size;
    if (time >= 0.01 && time - dt < 0.01) PlaySounds({"ef376", "ef051"});
    if (!made && EmissionCount(time, dt, 0.01) != 0) {
        made = 1;
        const double left = duration - time;
        // The crystal starts as tall as it is wide and grows to three times that.
        if (CEffectModel* crystal =
                SpawnIceCrystal(position, left, z, 3 * z, direction, int(5 * z), ShatterIceShard, EaseSqrtIn15)) {
            crystal->initial.scale = crystal->scale = D3DXVECTOR3(z, z, z);
        }
        for (int i = 0; i < 2; ++i) {
            const double life = 0.7 + 0.2 * RandomFraction();
            SpawnIceWind(position, 0x78FFFFFF, life, 3.5f * z * (0.8f + 0.4f * Uniform()));
        }
        for (int i = 0; i < 2; ++i) {
            SpawnIceGlow(position, left, 0.6f * z, 0x406464C8);
            for (D3DCOLOR colour : {0xA0643296u, 0xA03232C8u})
                SpawnIceGlow(position + 3 * z * Uniform() * direction, left, 0.4f * z, colour);
            const D3DXVECTOR3 at = position + 3 * z * Uniform() * direction;
            const double life = 1.5 + 0.7 * RandomFraction();
            SpawnCrossGlint(at, 0xFF6464C8, life, (2 + 2 * Uniform()) * z, bomb_pi / 4, 0);
        }
    }
    if (made && time >= duration) {
        if (closing) {
            PlaySounds({"ef095", "ef376"});
            if (z >= 0.6f) PlayEffectSound("ef806", 100, 0);
            if (z >= 0.8f) PlayEffectSound("ef803", 100, 0);
        }
        return false;
    }
    return true;
}

} // namespace efEffect
