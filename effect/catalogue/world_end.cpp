#include "effect/catalogue/world_end.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/texture.h"
#include "effect/mesh/effect_model.h"

namespace efEffect {
namespace {

// The clock's last moments of the gathering phase and of the spell.
constexpr double gathering_end = 3.0;
constexpr double spell_end = 6.5;

// A billboard of the spell: depth off, in layer 2 unless given.
CBillboard* Glow(const char* texture, double life, const D3DXVECTOR3& at, float width, float height, D3DCOLOR colour)
{
    auto* b = SpawnParticle<CBillboard>(texture, life, Desc(at, width, height, 0, colour), 2);
    if (b) b->zEnable = 0;
    return b;
}

} // namespace

CWorldEnd::CWorldEnd(const D3DXVECTOR3& centre_, D3DCOLOR main_, D3DCOLOR light_, float size_)
    : CCatalogueEffect(effect_layer_none), centre(centre_), size(size_), main(main_), light(light_)
{
    PlaySounds({"ef075", "ef104"});
}

bool CWorldEnd::Update(double dt)
{
    // The table has advanced the time by dt already; once more makes the clock run double.
    time += dt;
    const double t = time;
    const double step = 2 * dt;
    if (t - step < gathering_end) {
        Gather(t, step);
        Rise(t, step);
        if (t < gathering_end) return true;
        // A long frame that runs past the gathering's end also takes the cues it passed after
        // it, which the next frame would no longer see.
    }
    Collapse(t, step);
    return t < spell_end;
}

void CWorldEnd::Gather(double t, double step)
{
    const float K = size;
    for (std::uint32_t n = EmissionCount(t, step, 0.03), i = 0; i < n; ++i) {
        const float reach = (10 + 5 * Uniform()) * K;
        const D3DXVECTOR3 d = RandomDirection();
        const float s = (1.8f + 1.8f * Uniform()) * K;
        const double life = 0.8 + 0.2 * RandomFraction();
        CBillboard* b = Glow("ball_02", life, centre + reach * d, s, s, WithAlpha(main, 0xC8));
        if (!b) continue;
        b->positionChannel.Set(AnimLerp3D, EaseSquare, centre);
        FadeInOut(*b, 0.2f, 0.9f);
    }
    if (phase == 0 && CueDue(t, step, 0.5))
        for (float grown : {5 * K, 10 * K})
            if (CBillboard* b = Glow("ball_03", 4.2, centre, 0, 0, WithAlpha(main, 0xFF))) {
                b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(grown, grown));
                FadeInOut(*b, 0.4f, 0.9f);
            }
    if (CueDue(t, step, 1.0)) {
        phase = 1;
        PlaySounds({"ef104"});
    }
}

void CWorldEnd::Rise(double t, double step)
{
    const float K = size;
    if (phase == 1) {
        const float R = (float(t - 1) / 6 + K) * 2.5f;
        const D3DXVECTOR3 foot = centre - D3DXVECTOR3(0, 2 * K, 0);
        int m = 0;
        for (std::uint32_t n = EmissionCount(t, step, 0.3), i = 0; i < n; ++i)
            for (int pair = 0; pair < 2; ++pair, ++m) {
                const float s = (0.9f + 0.2f * Uniform()) * R;
                const double life = 1.0 + 0.3 * RandomFraction();
                BillboardDesc desc = Desc(foot, 0.5f * s, 0, 0, WithAlpha(main, 0xC8));
                // The quad hangs below its position until the half turn swings it up.
                desc.anchorY = -1;
                auto* b = SpawnParticle<CBillboard>("ball_02", life, desc, 2);
                if (!b) continue;
                b->zEnable = 0;
                b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(1.25f * s, 5 * s));
                b->rotationChannel.Set(AnimLerp1D, EaseSqrt, m % 2 == 1 ? effect_half_turn : -effect_half_turn);
                FadeInOut(*b, 0.4f, 0.9f);
            }
    }
    if (CueDue(t, step, 2.0)) PlaySounds({"ef104"});
}

void CWorldEnd::Collapse(double t, double step)
{
    const float K = size;
    const D3DCOLOR full = WithAlpha(main, 0xFF);
    // Two cues in one long frame still make one ring.
    if (CueDue(t, step, 3.8) || CueDue(t, step, 4.0) || CueDue(t, step, 4.2)) {
        ModelDesc d;
        d.position = centre;
        d.scale = D3DXVECTOR3(40 * K, 0, 40 * K);
        d.uvRect = D3DXVECTOR4(0, 0, 8, 1);
        auto* ring = new CEffectModel(0.5, d, 2);
        // The mesh logs why it could not be built.
        if (!ring->mesh.CreateCylinder(32, 1.0f, 0.3f)) {
            delete ring;
        } else {
            if (!LoadEffectTexture(&ring->texture, "effect06")) WarnOnce("picture", "effect06");
            ring->faceCamera = 1;
            ring->zEnable = 0;
            ring->channels.scale.Set(&AnimLerp3D, EaseSquare, D3DXVECTOR3(0, 0, 0));
            ring->channels.alpha.Set(&AnimFadeInOut, EaseLinear, 0.3f, 1.0f);
            ring->mesh.SetColorGradient(UnpackColor(full), UnpackColor(WithAlpha(main, 0)), EaseLinear);
        }
        PlaySounds({"ef082"});
    }
    if (CueDue(t, step, 4.5)) {
        if (CBillboard* b = Glow("ball_02", 1.0, centre, 120 * K, K, full)) {
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(120 * K, 0));
            b->age = -1.0;
        }
        if (CBillboard* b = Glow("ball_02", 1.0, centre, 120 * K, 4 * K, full)) {
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(120 * K, 0));
            b->age = -1.0;
        }
        if (CBillboard* b = Glow("ball_03", 1.0, centre, 15 * K, 15 * K, full)) {
            FadeInOut(*b, 0, 0.2f);
            b->age = -1.0;
        }
        if (CBillboard* b = Glow("ball_03", 1.0, centre, 30 * K, 30 * K, full)) {
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(36 * K, 0));
            b->age = -1.0;
        }
        if (CBillboard* b = Glow("ball_03", 1.0, centre, 0, 0, full)) {
            b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(30 * K, 30 * K));
            b->age = -0.1;
        }
        SpawnGrowingBillboard("circle_17", centre, 0.6, 60 * K, WithAlpha(main, 0xC8), 2);
        SpawnGrowingBillboard("ring00", centre, 2.0, 50 * K, WithAlpha(light, 0x64), 2);
        PlaySounds({"ef933"}, 0.1);
    }
    if (CueDue(t, step, 5.5)) CScreenFade::Create(WithAlpha(light, 0xFF), 1.5, 0.333, 0.666);
}

} // namespace efEffect
