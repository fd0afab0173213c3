#include "effect/catalogue/trap_marker.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float trap_pi = 3.1415927f;
constexpr float trap_turn = 6.2831855f;
// Black markers darken the floor: their elements are white on the premultiplied layer.
constexpr int trap_dark_layer = 6;

// The marker's colour with its alpha scaled by the share f.
D3DCOLOR share_of(D3DCOLOR colour, std::uint32_t alpha, float f)
{
    return WithAlpha(colour, std::uint32_t(float(alpha) * f));
}

CPrimitive* flat(const char* texture, double life, const BillboardDesc& desc, int layer)
{
    const D3DXVECTOR3 up(0, 1, 0);
    auto* p = SpawnParticle<CPrimitive>(texture, life, desc, layer, std::uint8_t(0), &up);
    if (p) p->zEnable = 1;
    return p;
}

void pillar_sphere(const trap_visuals_t& v, D3DCOLOR colour, int j)
{
    const float s = v.scale;
    auto* m = new CEffectModel(
        1.0, TubeDesc(v.position, D3DXVECTOR3(0.9f * s, 1.8f * s, 0.9f * s), 0, colour, D3DXVECTOR4(0, 0, 1, 3)),
        v.layer);
    if (!m->mesh.CreateSphere(16, 16, 0, 0.6f * trap_pi)) {
        delete m;
        return;
    }
    if (!LoadEffectTexture(&m->texture, "effect06")) WarnOnce("picture", "effect06");
    SetRingAlphas(*m, AlphaOf(colour), 0);
    const float rise = 1 + 0.4f * float(j);
    m->channels.uvRect.Set(AnimOffset4D, EaseLinear, D3DXVECTOR4(0.1f, rise, 0.1f, rise));
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.7f);
}

// A point at a random angle within the scale of the centre.
D3DXVECTOR3 scattered(const D3DXVECTOR3& p, float s)
{
    const float angle = trap_turn * Uniform();
    const float d = Uniform() * s;
    return p + D3DXVECTOR3(std::cos(angle) * d, 0, std::sin(angle) * d);
}

void glint(const trap_visuals_t& v, std::uint32_t a)
{
    const float s = v.scale;
    const double life = (0.5 + 0.3 * double(Uniform())) * 2.2;
    const float w = (0.3f + 0.3f * Uniform()) * s;
    const float rho = trap_turn * Uniform();
    const D3DXVECTOR3 q = scattered(v.position, s);
    auto* b = SpawnParticle<CBillboard>("cross_00", life, Desc(q, w, w, rho, 0x00505050), 5);
    const float rise = (2 + 0.5f * Uniform()) * s;
    const float turn = rho + 4 * trap_pi * Uniform() - 2 * trap_pi;
    const std::uint32_t g = IntegerDraw();
    if (!b) return;
    b->zEnable = 1;
    b->positionChannel.Set(AnimLerp3D, EaseLinear, q + D3DXVECTOR3(0, rise, 0));
    b->rotationChannel.Set(AnimLerp1D, EaseLinear, turn);
    const std::uint32_t peak = a * (128 + g % 127) / 255;
    b->alphaChannel.Set(AnimLerp1D, EaseAbsSin10Pi, float(peak) / 255);
}

} // namespace

CTrap::CTrap(const D3DXVECTOR3& position_, D3DCOLOR colour_, bool glints_, bool pillar_, float scale_)
    : CCatalogueEffect(effect_layer_none), position(position_), scale(scale_), colour(colour_), glints(glints_ ? 1 : 0),
      pillar(pillar_ ? 1 : 0)
{
    Preload({"ball_03"});
    if ((colour & 0xFFFFFFu) == 0) {
        colour |= 0xFFFFFFu;
        elementLayer = trap_dark_layer;
    }
}

void CTrap::SetPosition(const D3DXVECTOR3& p)
{
    position = p;
}

void CTrap::SetScale(float s)
{
    scale = s;
}

void CTrap::SetParam(int c)
{
    colour = D3DCOLOR(c);
}

void CTrap::SetAlpha(int a)
{
    alpha = a;
}

bool CTrap::Update(double dt)
{
    if (alpha != 0) EmitTrapVisuals({position, colour, scale, alpha, elementLayer, glints != 0, pillar != 0, time, dt});
    return true;
}

void EmitTrapVisuals(const trap_visuals_t& v)
{
    const D3DXVECTOR3& p = v.position;
    const float s = v.scale;
    const double t = v.time, dt = v.dt;
    const std::uint32_t a = AlphaOf(v.colour) * std::uint32_t(std::clamp(v.alpha, 0, 255)) / 255;

    for (std::uint32_t n = EmissionCount(t, dt, 0.2); n > 0; --n)
        if (CPrimitive* disc =
                flat("circle_02", 0.5,
                     Desc(p, 1.2f * s, 1.2f * s, 0, v.layer == trap_dark_layer ? 0x3C000000u : 0x78000000u), 2))
            FadeInOut(*disc, 0.1f, 0.7f);

    for (std::uint32_t n = EmissionCount(t, dt, 0.1); n > 0; --n) {
        const float turn = float(t);
        const D3DCOLOR c = share_of(v.colour, a, v.pillar ? 0.3f : 0.6f);
        if (CPrimitive* ring = flat("s_ring0", 0.5, Desc(p, 0.9f * s, 0.9f * s, turn, c), v.layer)) {
            ring->rotationChannel.Set(AnimLerp1D, EaseLinear, turn + 0.2f);
            FadeInOut(*ring, 0.1f, 0.7f);
        }
    }

    if (v.pillar) {
        // The first step after the start already raises the pillar.
        const std::uint32_t m = EmissionCount(t, dt, 0.5) + (t > 0 && t == dt ? 1u : 0u);
        for (std::uint32_t n = 0; n < m; ++n)
            for (int j = 0; j < 2; ++j)
                pillar_sphere(v, share_of(v.colour, a, 0.6f), j);
    } else {
        for (std::uint32_t n = EmissionCount(t, dt, 0.6); n > 0; --n)
            if (CPrimitive* ring = flat("circle_04", 1.6, Desc(p, 0, 0, 0, share_of(v.colour, a, 0.7f)), v.layer)) {
                ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.4f * s, 1.4f * s));
                FadeInOut(*ring, 0.1f, 0.7f);
            }
        for (std::uint32_t n = EmissionCount(t, dt, 0.1); n > 0; --n) {
            const D3DXVECTOR3 q = scattered(p, s);
            const float w = (0.2f + 0.2f * Uniform()) * s;
            const char* texture = v.layer == trap_dark_layer ? "ball_03" : "ball_02";
            auto* mote =
                SpawnParticle<CBillboard>(texture, 1.4, Desc(q, w, 2 * w, 0, share_of(v.colour, a, 0.6f)), v.layer);
            const float rise = (2 + 0.5f * Uniform()) * s;
            if (!mote) continue;
            mote->zEnable = 1;
            mote->positionChannel.Set(AnimLerp3D, EaseLinear, q + D3DXVECTOR3(0, rise, 0));
            FadeInOut(*mote, 0.1f, 0.7f);
        }
    }

    if (v.glints)
        for (std::uint32_t n = EmissionCount(t, dt, 0.25); n > 0; --n)
            glint(v, a);
}

double SpawnEffectId645(const D3DXVECTOR3& p, int kind, float s, bool held, double delay)
{
    constexpr D3DCOLOR colours[8] = {0xFFFFFFFF, 0xFFFA5A32, 0xFF5A5AFF, 0xFF6EDC6E,
                                     0xFFF0F032, 0xFF7832F0, 0xFFFAA032, 0xFF64B4FA};
    const D3DCOLOR c = colours[kind >= 1 && kind <= 7 ? kind : 0];
    const double landed = delay + 0.7;
    const auto card = [&](float w, float h, float rotation, D3DCOLOR colour, double life, double age) {
        auto* b = SpawnParticle<CBillboard>("fuda", life, Desc(p, w, h, rotation, colour), 2);
        if (!b) return b;
        b->zEnable = 0;
        b->age = -age;
        return b;
    };
    if (CBillboard* thrown = card(1.5f * s, 3 * s, 2.75f * trap_pi, c, 0.7, delay)) {
        thrown->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0.5f * s, s));
        thrown->rotationChannel.Set(AnimLerp1D, EaseLinear, -trap_pi / 4);
        FadeInOut(*thrown, 0.1f, 1.0f);
    }
    if (held) {
        if (CBillboard* resting = card(0.5f * s, s, -trap_pi / 4, c, 0.7, landed)) FadeInOut(*resting, 0, 0.7f);
        if (CBillboard* flare = card(0.5f * s, s, -trap_pi / 4, WithAlpha(c, 0x80), 0.7, landed)) {
            flare->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.7f * s, 1.4f * s));
            FadeInOut(*flare, 0, 0.7f);
        }
        for (double later : {0.0, 0.08})
            if (CBillboard* flash = SpawnGrowingBillboardSqrt("cross_01", p, 0.4, 3 * s, WithAlpha(c, 0x80), 5))
                flash->age = -(landed + later);
    } else if (CBillboard* falling = card(0.5f * s, s, -trap_pi / 4, c, 0.8, landed)) {
        falling->positionChannel.Set(AnimLerp3D, EaseSquare, p - D3DXVECTOR3(0, 1.5f * s, 0));
        falling->rotationChannel.Set(AnimLerp1D, EaseLinear, -trap_pi / 2);
        FadeInOut(*falling, 0, 0.7f);
    }
    return landed;
}

} // namespace efEffect
