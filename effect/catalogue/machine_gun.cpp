#include "effect/catalogue/machine_gun.h"

#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/critical.h"
#include "effect/catalogue/drill.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"

namespace efEffect {
namespace {

// The explosion colour and the spark circle's colour of the shear bursts.
struct shear_colours_t {
    D3DCOLOR explosion;
    D3DCOLOR circle;
};

void SpawnShearBurst(const D3DXVECTOR3& p, float s, const shear_colours_t& c)
{
    SpawnEffectCylinder(p, 0xFFC86432, 1.8f * s, 0x3C6464C8, 1.0f, 0.5);
    new CExplode(p, 0.3f * s, true, c.explosion, 1, false, 0.4, 0.3f * s, 0);
    new CExplode(p, 0.5f * s, true, c.explosion, 1, false, 0.4, 0.3f * s, 0.3f * s);
    for (int i = 0; i < 24; ++i) {
        const double lifetime = 0.4 + 0.1 * RandomFraction();
        const float k = (1.6f + Uniform()) * 1.5f;
        const float rotation = effect_turn * Uniform();
        const float length = k * 0.35f * s;
        const float thickness = (0.002f + 0.018f * Uniform()) * length;
        const D3DCOLOR colour = WithAlpha(0xFFFFFF, 160 + IntegerDraw() % 80);
        const float reach = 2.7f + 0.5f * Uniform();
        if (CBillboard* streak = SpawnSparkStreak(p, colour, lifetime, length, thickness, rotation, reach))
            streak->age = -0.2 * RandomFraction();
    }
    SpawnHitSparkCircle(p, c.circle, 1.2f * s, 12, 0.3f, 1.0, 0);
    new CShearHit(p, 0.2f * s);
}

void SpawnFlash(const char* texture, const D3DXVECTOR3& p, float s)
{
    auto* flash = SpawnParticle<CBillboard>(texture, 0.25, Desc(p, 0, 0, effect_turn * Uniform(), 0xFFFF5032), 5);
    if (!flash) return;
    flash->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(s, s));
    FadeInOut(*flash, 0.2f, 0.65f);
    flash->zEnable = 0;
}

} // namespace

CMachineGun::CMachineGun(const D3DXVECTOR3& p, float facing_, float z, float length, double duration_,
                         double start_time)
    : CCatalogueEffect(5, start_time, 0), duration(duration_), facing(facing_)
{
    BillboardDesc d = Desc(p, 0, z, 0, 0xC8FFFFFF);
    d.anchorX = -facing;
    beam = std::make_unique<CBillboard>(duration, d, 5);
    beam->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(length, z));
    if (auto* slug = SpawnParticle<CBillboard>("ball_03", duration, Desc(p, z, 0.25f * z, 0, 0xC8C86432), 5)) {
        slug->positionChannel.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(p.x + facing * length, p.y, p.z));
        FadeInOut(*slug, 0.1f, 0.9f);
        slug->zEnable = 0;
    }
    PlayEffectSound("ef044", 100, 0);
}

CMachineGun::~CMachineGun() = default;

bool CMachineGun::Update(double dt)
{
    if (!beam) return false;
    if (!(updateGroups & EffectUpdateMask)) dt = 0;
    if (time >= duration) return false;
    beam->age += dt;
    return beam->Animate(dt);
}

void CMachineGun::CollectScreenRects(std::vector<RECT>& rects)
{
    if (!beam) return;
    float r[4];
    beam->GetScreenRect(r);
    const float trim = 0.2f * (r[3] - r[1]);
    const float half = (r[2] - r[0]) / 2;
    if (facing < 0)
        r[0] += half;
    else
        r[2] -= half;
    rects.push_back(RECT{LONG(r[0]), LONG(r[1] + trim), LONG(r[2]), LONG(r[3] - trim)});
}

CMachineGun* SpawnEffectId209(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p(r.position[0], r.position[1], r.position[2]);
    const float s = r.scale;
    SpawnFlash("hit1", p, s);
    SpawnFlash("shine_00", p, s);
    for (int i = 0; i < 5; ++i) {
        const double lifetime = 0.25 + 0.1 * RandomFraction();
        SpawnFlyingGlowBall(p, 0xC8C85032, lifetime, s, 0.1f + 0.1f * Uniform(), false);
    }
    if (auto* glow = SpawnParticle<CBillboard>("ball_02", 0.25, Desc(p, 3 * s, 3 * s, 0, 0x46C85032), 5)) {
        FadeInOut(*glow, 0.05f, 0.7f);
        glow->zEnable = 0;
    }
    return new CMachineGun(p, r.orientation[0], 0.25f * s, r.param, 0.25, r.start_time);
}

CShearHit::CShearHit(const D3DXVECTOR3& position_, float size_)
    : CCatalogueEffect(effect_layer_none), position(position_), size(size_)
{
    PlaySounds({"ef073", "ef060", "ef061", "ef704", "ef803"});
}

bool CShearHit::Update(double)
{
    struct mark_t {
        double lifetime;
        float reach;
        D3DCOLOR colour;
        D3DXVECTOR4 uv;
        int layer;
    };
    const float s = size;
    const mark_t marks[3] = {{0.4, 7.5f * s, 0xA0C83232, D3DXVECTOR4(0.5f, 0.5f, 1, 1), 5},
                             {0.28, 12 * s, 0xA0C83232, D3DXVECTOR4(0, 0.5f, 0.5f, 1), 5},
                             {0.4, 12 * s, 0x3CFFFFFF, D3DXVECTOR4(0.5f, 0.5f, 1, 1), 6}};
    for (const mark_t& m : marks) {
        auto* b = SpawnParticle<CBillboard>("recite_0", m.lifetime, Desc(position, 0, 0, 0, m.colour, m.uv), m.layer);
        if (!b) continue;
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(m.reach, m.reach));
        FadeInOut(*b, 0.0f, 0.7f);
        b->zEnable = 0;
    }
    SpawnBallSpray(position, 0xFFC83232, 8 * s);
    return false;
}

void SpawnEffectId186(const D3DXVECTOR3& p, float s)
{
    SpawnShearBurst(p, s, {0x8CC85032, 0xC8C86432});
}

void SpawnEffectId465(const D3DXVECTOR3& p, float s)
{
    SpawnShearBurst(p, s, {0x8C32C832, 0xC832C832});
}

void SpawnEffectId187(const D3DXVECTOR3& p, bool strong, float s)
{
    const float k = strong ? 1.2f : 1.0f;
    SpawnHitSparkCircle(p, 0xC8C86432, 1.2f * s, 12, 0.1f, 1.0, 0);
    SpawnShineFlash(p, 0x00C86432, 2.5f * s * k, 0.2, 0x00C83232, 0);
    SpawnHitSparks(p, 0xF0C83232, 16, 0.7f, 1.5f * s * k, 0.8, 0);
    new CConcentrate(p, 0x786464C8, 5, 0.15, 0.005, 8 * s, 0.2f);
    if (strong) new CConcentrate(p, 0x78C86432, 5, 0.15, 0.005, 8 * s, 0.2f);
    for (int i = 0; i < 20; ++i) {
        D3DXVECTOR3 v;
        RandomUnitVector(&v);
        const float w = (0.2f + 0.2f * Uniform()) * s * k;
        SpawnExplosionSprite(p + float(i) * (s / 40) * v, false, 0.7, w, -0.006 * i);
    }
    for (int i = 0; i < 3; ++i)
        new CExplode(p, s * k, true, 0x8CC85032, 1, false, 0.7, 0.3f * s * k, 0);
    for (int i = 0; i < 2; ++i)
        if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 2 * s, 0x64C83232, 5))
            ring->age = -0.08 * i;
    SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 4 * s, 0x64FFFFFF, 5);
    PlaySounds({"ef073", "ef060", "ef061", "ef704", "ef803", "ef703", "ef078c"});
}

} // namespace efEffect
