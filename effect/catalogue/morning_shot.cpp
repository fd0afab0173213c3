#include "effect/catalogue/morning_shot.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/explosion.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/lightning/beam.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace efEffect {
namespace {

constexpr float strike_turn = 6.2831855f;
// The rebound comes this long after the landing.
constexpr double morning_rebound = 0.12;

void morning_impact(const D3DXVECTOR3& p, float g)
{
    SpawnBallBurst(p, 0xC8C86432, g);
    SpawnShockRings(p, 0xF0C83232, g, 2, 1.4f, 0);
    SpawnHitSparks(p, 0xF0C83232, 12, 1.0f, 1.2f * g, 0.8, 0);
}

void strike_ring(const char* texture, const D3DXVECTOR3& p, float size, D3DCOLOR colour, double delay)
{
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt(texture, p, 0.4, size, colour)) ring->age = -delay;
}

} // namespace

CMorningShot::CMorningShot(const D3DXVECTOR3& point_, float size_) : CCatalogueEffect(16), point(point_), size(size_)
{
    const D3DXVECTOR3 above = point + D3DXVECTOR3(0, 40, 0);
    if (auto* pan = SpawnParticle<CBillboard>("frypan", fallTime, Desc(above, size, size, 0, 0xFFFFFFFF), 0))
        pan->positionChannel.Set(AnimLerp3D, EaseLinear, point);
}

bool CMorningShot::Update(double dt)
{
    const float g = 5;
    if (CueDue(time, dt, fallTime)) {
        for (double age : {0.0, 0.05, 0.1})
            if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_11", point, 0.4, 2.2f * g, 0x50644BC8, 5))
                ring->age = -age;
        for (double age : {0.0, 0.08})
            if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_04", point, 0.4, 2.6f * g, 0x50FFFFFF, 5))
                ring->age = -age;
        morning_impact(point, g);
        PlaySounds({"sb005", "sb001", "sb000", "sb006", "ef909", "ef044", "ef703"});
    }
    if (CueDue(time, dt, fallTime + morning_rebound)) {
        morning_impact(point, g);
        return false;
    }
    return true;
}

CByako::CByako(const D3DXVECTOR3& start_, const D3DXVECTOR3& target_, float size_, int variant_, double fall_time)
    : CCatalogueEffect(16), fallTime(fall_time), current(start_), start(start_), target(target_), size(size_),
      variant(variant_)
{
}

CByako::colours_t CByako::ColoursOf(int variant)
{
    switch (variant) {
    case 1: return {0xC8B42828, 0x78FF3C28, 0xA0B45050};
    case 4: return {0xC88C8C28, 0x78C8C828, 0xA08C8C50};
    case 5: return {0xC87828B4, 0x78B43CFF, 0xA07850B4};
    case 7: return {0xC82828C8, 0x783C3CFF, 0xA05050C8};
    default: return {0xC828A028, 0x7828DC28, 0xA050A050};
    }
}

void CByako::MakeBeam()
{
    const colours_t c = ColoursOf(variant);
    const float w = 0.7f * size;
    beam = new CEffectBeam(c.beam, true, trailLife, 1.6f * w, 1.0f);
    if (!LoadEffectTexture(&beam->texture, "beam_00")) WarnOnce("picture", "beam_00");
    beam->uLeft = 0;
    beam->uRight = 0.25f;
    beam->AddPoint(&current);
    beam->fadeAlongTrail = 0;
    BillboardDesc desc;
    MakeBillboardDesc(desc, current, D3DXVECTOR2(6 * w, 6 * w), c.head, D3DXVECTOR4(0, 0.5f, 0.5f, 1.0f), 0);
    auto* head = new CBillboard(double(std::numeric_limits<float>::max()), desc, 5);
    if (!LoadEffectTexture(&head->texture, "par01")) WarnOnce("picture", "par01");
    head->zEnable = 0;
    beam->AddChild(head);
    beam->zEnable = 0;
}

bool CByako::Update(double dt)
{
    if (!beam) MakeBeam();
    // No fall time means the strike is already there: t / 0 would never reach 1.
    const double u = fallTime > 0 ? time / fallTime : 1.0;
    if (!arrived && u >= 1) {
        if (CBillboard* head = beam->children.empty() ? nullptr : beam->children.front()) {
            head->duration = time + trailLife;
            head->alphaChannel.Set(AnimFadeInOut, EaseLinear, 0.0f, float(time / (time + trailLife)));
        }
        arrived = 1;
        current = target;
    } else if (!arrived) {
        current = start + (target - start) * float(u);
    }
    beam->AddPoint(&current);
    for (std::uint32_t n = EmissionCount(time, dt, 1.0 / 45), k = 0; k < n; ++k)
        Spark();
    return !arrived;
}

void CByako::Spark()
{
    const double life = 0.4 + 0.2 * RandomFraction();
    const float z = (1 + 2 * Uniform()) * size;
    const std::uint32_t alpha = 100 + IntegerDraw() % 60;
    const float theta = strike_turn * Uniform();
    const float rho = 3 * Uniform() * size;
    const D3DXVECTOR3 at = current + D3DXVECTOR3(rho * std::cos(theta), 0, rho * std::sin(theta));
    auto* b =
        SpawnParticle<CBillboard>("ball_02", life, Desc(at, z, z, 0, WithAlpha(ColoursOf(variant).sparks, alpha)), 5);
    if (!b) return;
    const float fall = (8 + 4 * Uniform()) * size;
    b->positionChannel.Set(AnimLerp3D, EaseSquare, at - D3DXVECTOR3(0, fall, 0));
}

void SpawnEffectId429(const D3DXVECTOR3& p, float s)
{
    const D3DXVECTOR3 up(0, 1, 0);
    for (int i = 0; i < 30; ++i) {
        const float theta = strike_turn * Uniform();
        const float rho = 20 * std::sqrt(Uniform());
        const D3DXVECTOR3 T = p + D3DXVECTOR3(rho * std::cos(theta), 0, rho * std::sin(theta));
        const double step = 0.075 * i;
        if (auto* glow =
                SpawnParticle<CPrimitive>("ball_05", 2.0, Desc(T, 0, 0, 0, 0xF0C85032), 5, std::uint8_t(0), &up)) {
            glow->sizeChannel.Set(AnimLerp2DEarly, EaseLinear, D3DXVECTOR2(7 * s, 7 * s), D3DXVECTOR2(0.5f, 0));
            FadeInOut(*glow, 0.5f, 0.95f);
            glow->age = -step;
        }
        for (int k = 0; k < 2; ++k) {
            auto* strike = new CByako(T + D3DXVECTOR3(5, 20, 0), T, 2 * s, 1, 0.1);
            strike->time = -(1.0 + step);
        }
        if (i % 2 == 0) PlaySounds({"ef044", "ef082", "ef933"}, 1.0 + step);
        auto* blast = new CExplosion(T, 8 * s, i % 3 == 0, 0.3f, 1);
        blast->time = -(1.1 + step);
    }
    for (int j = 0; j < 3; ++j)
        PlaySounds({"ef077", "ef147", "ef148"}, 0.9 * j);
    PlaySounds({"ef104"});
}

void SpawnEffectId400(const D3DXVECTOR3& p, const D3DXVECTOR3& q, float s, int variant, double fall_time)
{
    struct pair_colours_t {
        D3DCOLOR sparks, flashEnd, flashStart;
    };
    const pair_colours_t c = [variant]() -> pair_colours_t {
        switch (variant) {
        case 1: return {0xC8C86432, 0x00C83232, 0x00C86432};
        case 4: return {0xC8969632, 0x00502814, 0x00969632};
        case 5: return {0xC8C86496, 0x0028143C, 0x00C86496};
        case 7: return {0xC86464C8, 0x003232C8, 0x006464C8};
        default: return {0xC864FA14, 0x00145014, 0x0064FA14};
        }
    }();
    for (int i = 0; i < 3; ++i) {
        SpawnHitSparkCircle(p, c.sparks, 13.5f, 12, 0.1f, 1.0, 0.07 * i);
        SpawnShineFlash(p, c.flashStart, 18.75f, 0.2, c.flashEnd, 0.07 * i);
    }
    for (int k = 0; k < 2; ++k)
        new CByako(p, q, 1.2f, variant, fall_time);
    PlaySounds({"ef044", "ef082", "ef933"});
    // The strikes of no fall time are there at once, and so is the flash.
    SpawnCircleFlash(q, variant, s, std::max(0.0, fall_time));
}

void SpawnCircleFlash(const D3DXVECTOR3& p, int variant, float s, double delay)
{
    D3DCOLOR c;
    switch (variant) {
    case 1: c = 0x64C86432; break;
    case 4: c = 0x64969632; break;
    case 5: c = 0x64C86496; break;
    case 7: c = 0x646464C8; break;
    default: c = 0x6464FA14; break;
    }
    strike_ring("circle_11", p, 3 * s, c, delay);
    strike_ring("circle_11", p, 3 * s, c, 0.08 + delay);
    strike_ring("circle_04", p, 6 * s, 0x64FFFFFF, delay);
    auto* blast = new CExplosion(p, s, true, 1.0f, variant);
    blast->time = -delay;
}

} // namespace efEffect
