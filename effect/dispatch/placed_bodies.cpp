// The ids that repeat or place their pieces, the ring pairs and the coloured hit sets.
#include "base/random.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/core/curves.h"
#include "effect/dispatch/bodies.h"
#include "effect/dispatch/hit_colours.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace efEffect::dispatch {
namespace {

D3DXVECTOR3 offset(const request_t& r, float x, float y, float z)
{
    return position_of(r) + D3DXVECTOR3(x, y, z);
}

// 447 and 450 face along the larger of the x and z differences toward `direction`.
float facing_toward(const request_t& r)
{
    const float dx = r.direction[0] - r.position[0];
    const float dz = r.direction[2] - r.position[2];
    if (std::fabs(dx) >= std::fabs(dz)) return dx >= 0 ? pi / 2 : -pi / 2;
    return dz >= 0 ? 0.0f : pi;
}

CEffect* body_6(const request_t& r)
{
    constexpr D3DCOLOR variants[7] = {0x64ffffff, 0x64c85050, 0x646464c8, 0x5064fa14,
                                      0x64969632, 0x78643296, 0x64c86432};
    const D3DCOLOR ring = variants[r.variant >= 1 && r.variant <= 6 ? r.variant : 0];
    const D3DXVECTOR3 p = position_of(r);
    for (int k = 0; k < 2; ++k) {
        const double d = 0.1 * k;
        growing_billboard("circle_11", p, 0.4, 40, ring, 5, d);
        growing_billboard("circle_11", p, 0.4, 40, ring, 5, d + 0.08);
        growing_billboard("circle_04", p, 0.4, 80, 0x64ffffff, 5, d);
        piece(S::CConcentrate, r).colour(0x786464c8).sized(40).in_layer(5).with({0.2f, 0.15f, 0.005f}).after(d).run();
    }
    return nullptr;
}

CEffect* body_67(const request_t& r)
{
    const float s = r.scale;
    BillboardDesc d;
    MakeBillboardDesc(d, position_of(r), D3DXVECTOR2(0.6f * s, 0.6f * s), 0xff6464c8, D3DXVECTOR4(0, 0, 1, 1), 0);
    const D3DXVECTOR3 up(0, 1, 0);
    auto* b = new CPrimitive(1.0, d, 5, 0, &up);
    if (CBillboard* added = AddBillboardWithTexture("ball_03", b)) {
        const float in = 0.8f, out = 0.9f;
        added->alphaChannel.Set(&AnimFadeInOut, EaseLinear, in, out);
    }
    piece(S::CGodPower, r).toward(up).with({6}).run();
    return nullptr;
}

CEffect* body_211_212(const request_t& r)
{
    const bool fire = r.id == 211;
    auto aria = piece(S::CAria, r).colour(fire ? 0xffc86432 : 0xff6464c8, fire ? 0xffc85032 : 0xff3232c8);
    aria.with({0.8f, 10, float(fire ? 0xffc83232u : 0xff5032c8u)}).run();
    piece(fire ? S::CVelmicBomb : S::CBrenthBomb, r).with({17, 3}).run();
    return nullptr;
}

CEffect* body_551(const request_t& r)
{
    piece(S::CDirImpact, r).toward(heading(r.orientation[0])).with({15}).run();
    return nullptr;
}

CEffect* body_603(const request_t& r)
{
    const float s = r.scale;
    const float theta = two_pi * uniform();
    const float u = uniform();
    const float d = 2 * s * std::sqrt(u);
    const float lift = (1 + uniform()) * s;
    const int kind = r.param < 0 ? random_between({0, 2147483647}) % 12 : int(r.param);
    piece(S::SpawnEffectId603, r)
        .at(offset(r, d * std::cos(theta), lift, -d * (std::fabs(std::sin(theta)) + 0.1f)))
        .with({float(kind)})
        .run();
    return nullptr;
}

CEffect* body_686(const request_t& r)
{
    constexpr D3DCOLOR variants[8] = {0x32ffffff, 0x3cc85032, 0x503232c8, 0x3232c832,
                                      0x32969632, 0x46643296, 0x3cc86432, 0x503232c8};
    D3DCOLOR colour = variants[r.variant >= 1 && r.variant <= 7 ? r.variant : 0];
    int layer = 5;
    if (r.variant == 12) colour = 0x3c000000, layer = 2;
    for (int n = 0; n < 10; ++n) {
        const float a = two_pi * uniform();
        piece(S::SpawnRingParticle, r)
            .at(offset(r, r.scale * std::cos(a), 0, r.scale * std::sin(a)))
            .colour(colour)
            .in_layer(layer)
            .with({r.param})
            .run();
    }
    return nullptr;
}

CEffect* body_84(const request_t& r)
{
    const float s = r.scale;
    piece(S::CRotateHit, r).colour(0xc86464c8).with({0.3f}).run();
    constexpr float spots[8][2] = {{5, 5}, {5, 0}, {5, -5}, {-5, 5}, {-5, 0}, {-5, -5}, {0, 5}, {0, -5}};
    for (const auto& xz : spots)
        piece(S::SpawnHitImpactBlueRings, r)
            .at(offset(r, xz[0], 0.25f * s, xz[1]))
            .sized(0.5f * s)
            .with({two_pi * uniform()})
            .run();
    return nullptr;
}

CEffect* body_190(const request_t& r)
{
    const int k = std::max(1, int(r.scale / 5));
    piece(S::CIceNeedle2, r).toward(heading(r.orientation[0])).with({float(k), 3 + 0.5f * float(k)}).run();
    return nullptr;
}

CEffect* body_234(const request_t& r)
{
    const float s = r.scale;
    piece(S::SpawnEffectId234, r).named("s_ring0").with({9.0f}).run();
    for (int n = 0; n < 10; ++n)
        piece(S::SpawnEffectId234Part2, r).with({9.0f, s / 6}).after(0.05 * n).run();
    return nullptr;
}

CEffect* body_249(const request_t& r)
{
    const float s = r.scale;
    for (int n = 0; n < 10; ++n) {
        D3DXVECTOR3 v;
        DirectionFromAngles(&v, two_pi * uniform(), two_pi * uniform());
        piece(S::SpawnEffectId90, r)
            .at(position_of(r) + v * (0.5f * s))
            .toward(heading(r.orientation[0]))
            .after(0.1 * n)
            .run();
    }
    return nullptr;
}

CEffect* body_255(const request_t& r)
{
    const float s = r.scale;
    for (int n = 0; n < 100; ++n) {
        const float radius = 0.8f * s * (0.4f + 0.1f * uniform());
        const float a = two_pi * uniform();
        const float d = radius * (0.5f + 0.5f * uniform());
        piece(S::SpawnEffectId255Part2, r)
            .at(offset(r, d * std::cos(a), 0, d * std::sin(a)))
            .colour(0x64c83232)
            .with({radius, radius / 3, 2 * s, 0.4f, 10})
            .after(0.01 * n)
            .run();
    }
    piece(S::SpawnEffectId255, r).with({0}).run();
    piece(S::CSwordSkill05_Create, r).run();
    return nullptr;
}

CEffect* body_320(const request_t& r)
{
    for (int n = 0; n < 8; ++n)
        if (CEffectModel* e = SpawnEffectCylinder(position_of(r), 0x3c6464c8, 3 * r.scale, 0x4664fa14, 1.0f, 0.7))
            e->time -= 0.07 * n;
    return nullptr;
}

CEffect* body_344(const request_t& r)
{
    piece(S::CVorlaSkill7, r).with({0, r.param, 1.75f * r.scale}).after(r.param).run();
    return nullptr;
}

CEffect* body_385(const request_t& r)
{
    const float s = r.scale;
    const D3DXVECTOR3 p = position_of(r), d = heading(r.orientation[0]);
    growing_primitive("circle_11", p, 0.4, 2 * s, 0x64ff6446, 0, &d);
    growing_primitive("circle_11", p, 0.4, 2 * s, 0x64ff6446, 0.08, &d);
    growing_primitive("circle_04", p, 0.4, 4 * s, 0x64c86432, 0, &d);
    piece(S::SpawnEffectId255, r).sized(2 * s).with({0}).run();
    piece(S::SpawnEffectId255, r).colour(0xc83232).with({0}).run();
    piece(S::CHitThrust3, r).toward(d).with({0, 0.5f * s}).run();
    return nullptr;
}

CEffect* body_397(const request_t& r)
{
    const float s = r.scale;
    const D3DXVECTOR3 p = position_of(r);
    piece(S::SpawnEffectId94, r).with({6 * s, 4 * pi, 1.3f}).run();
    growing_billboard("circle_04", p, 0.4, 4 * s, 0xa0f0f0f0, 6, 1.3);
    for (int n = 0; n < 6; ++n) {
        growing_billboard("circle_11", p, 0.6, 3 * s, 0xa0c8c8c8, 6, 1.3 + 0.1 * n);
        growing_billboard("circle_11", p, 0.6, 3 * s, 0xa0643296, 2, 1.3 + 0.1 * n);
    }
    return nullptr;
}

CEffect* body_405(const request_t& r)
{
    const float s = r.scale;
    for (int n = 0; n < 3; ++n)
        piece(S::SpawnEffectId404, r)
            .at(offset(r, 0, 0.4f * s * float(n), 0))
            .sized(s + 0.1f * float(n))
            .with({0.6f, 1.0f})
            .after(0.3 * n)
            .run();
    piece(S::SpawnEffectId405, r).with({0.4f}).run();
    piece(S::CUpper, r).run();
    return nullptr;
}

CEffect* body_414(const request_t& r)
{
    piece(S::SpawnEffectId48, r).with({0.6f, 0.9f, 1.0f, 4.0f}).run();
    for (int n = 0; n < 8; ++n) {
        const float a = float(n) * pi / 4;
        piece(S::SpawnEffectId48, r)
            .at(offset(r, 10 * std::cos(a), 0, 10 * std::sin(a)))
            .with({0.3f, 0.9f, 1.0f, 4.0f})
            .run();
    }
    return nullptr;
}

CEffect* body_430(const request_t& r)
{
    const float s = r.scale;
    for (float z : {0.0f, 5.0f, -5.0f, 10.0f, -10.0f})
        piece(S::SpawnEffectId430, r).at(offset(r, 0, 0.25f * s, z)).sized(0.5f * s).run();
    piece(S::SpawnEffectId430Part2, r).run();
    return nullptr;
}

CEffect* body_435(const request_t& r)
{
    const float s = r.scale;
    const D3DXVECTOR3 p = position_of(r);
    for (int n = 0; n < 4; ++n) {
        growing_billboard("circle_11", p, 0.4, 3 * s, 0x50644bc8, 5, 0.05 * n);
        growing_billboard("circle_02", p, 0.4, 3 * s, 0x80808080, 6, 0.05 * n);
    }
    growing_billboard("circle_04", p, 0.4, 4.6f * s, 0x50ffffff, 5);
    growing_billboard("circle_04", p, 0.4, 4.6f * s, 0x50ffffff, 5, 0.08);
    for (int n = 0; n < 2; ++n)
        piece(S::SpawnEffectId435, r).colour(0xc8643296).with({7.5f * r.scale, -pi / 2}).run();
    return nullptr;
}

CEffect* body_445(const request_t& r)
{
    for (int n = 0; n < 6; ++n) {
        const float a = float(n) * pi / 3;
        const D3DXVECTOR3 to(r.direction[0] + r.scale * std::cos(a), 3.0f, r.direction[2] + r.scale * std::sin(a));
        piece(S::COlvaneHold, r).toward(to).with({0, 0.3f, 1.5f, 1.0f}).run();
    }
    return nullptr;
}

CEffect* body_447(const request_t& r)
{
    const float phi = facing_toward(r);
    for (int n = 0; n < 7; ++n) {
        const float a = float(n) * pi / 3;
        const float spread = n < 6 ? r.scale : 0.0f;
        const D3DXVECTOR3 to(r.direction[0] + spread * std::cos(a), 12, r.direction[2] + spread * std::sin(a));
        piece(S::COlvaneGourai, r).toward(to).with({phi, 0.3f, 1.7f, 1.0f}).run();
    }
    return nullptr;
}

CEffect* body_450(const request_t& r)
{
    piece(S::COlvaneAttack, r).with({facing_toward(r), 0.3f, 1.0f}).run();
    return nullptr;
}

CEffect* body_456_457_708(const request_t& r)
{
    const float s = r.scale;
    if (r.id == 708) {
        piece(S::SpawnEffectId707, r).run();
        piece(S::SpawnEffectId708, r).run();
    } else {
        piece(r.id == 456 ? S::SpawnEffectId456Part2 : S::SpawnEffectId387, r).run();
        piece(S::SpawnEffectId456, r).with({r.id == 456 ? 3.0f : 4.0f, 0.2f}).run();
    }
    piece(S::CRotateHit, r).colour(r.id == 708 ? 0xf0c83232 : 0xc8c85032).sized(1.2f * s).with({0.3f}).after(0.2).run();
    return nullptr;
}

CEffect* body_458(const request_t& r)
{
    piece(S::CUpper, r).colour(0xc8c83232).in_layer(5).with({1.0f, 0}).run();
    piece(S::CUpper, r).colour(0xc8c85032).in_layer(5).with({1.0f, 1}).run();
    for (int n = 0; n < 2; ++n)
        piece(S::SpawnEffectId140, r).colour(0xa0f0f0f0).sized(2 * r.scale).with({0.4f}).run();
    return nullptr;
}

CEffect* body_463(const request_t& r)
{
    for (int n = 0; n < 8; ++n) {
        const float a = two_pi * float(n) / 7;
        auto call = piece(S::CVorlaSkill7, r).with({1, 1.0f, r.scale}).after(1.0);
        if (n < 7) call.at(offset(r, 15 * std::cos(a), 0, 15 * std::sin(a)));
        call.run();
    }
    return nullptr;
}

CEffect* body_464(const request_t& r)
{
    const float s = r.scale;
    piece(S::SpawnEffectId83, r).colour(0xc8643296).in_layer(5).run();
    piece(S::SpawnEffectId83, r).colour(0xc8000000).in_layer(2).run();
    for (int n = 0; n < 7; ++n) {
        const float radius = 1.6f * s * (0.8f + 0.4f * uniform());
        const float life = 0.7f + 0.2f * uniform();
        const auto puff = [&](D3DCOLOR c, int layer, float a, float b) {
            piece(S::SpawnWindPuff, r).colour(c).in_layer(layer).sized(a).with({b, life}).after(0.1 * n).run();
        };
        puff(0x50643296, 5, 0.4f * radius, radius);
        puff(0x50000000, 2, 0.4f * radius, radius);
        puff(0x50643296, 5, 0.2f * radius, 0.7f * radius);
        puff(0x50000000, 2, 0.2f * radius, 0.7f * radius);
    }
    return nullptr;
}

CEffect* body_505_506(const request_t& r)
{
    const D3DXVECTOR3 p = position_of(r);
    SpawnShineBurst(p, 0xc8c86432, r.scale, 0.0);
    for (int n = 0; n < 3; ++n)
        SpawnHitSparkCircle(p, 0xc8c86432, r.scale, 6, 0.7f, 0.8, 0.03 * n);
    return nullptr;
}

CEffect* body_543(const request_t& r)
{
    for (int n = 0; n < 2; ++n)
        piece(S::SpawnMagicBurst, r).with({3.0f, 6.0f, 0, 0.3f}).after(0.02 * n).run();
    return nullptr;
}

CEffect* body_580(const request_t& r)
{
    constexpr float square[16][2] = {{10, 0},    {10, -5},  {10, -10}, {5, -10}, {0, -10},  {-5, -10},
                                     {-10, -10}, {-10, -5}, {-10, 0},  {-10, 5}, {-10, 10}, {-5, 10},
                                     {0, 10},    {5, 10},   {10, 10},  {10, 5}};
    for (int n = 0; n < 32; ++n) {
        const auto& xz = square[n % 16];
        piece(S::SpawnMagicBurst, r)
            .at(offset(r, xz[0], 0, xz[1]))
            .with({3.0f, 6.0f, 0, 0.3f})
            .after(0.04 + 0.016 * n)
            .run();
    }
    piece(S::SpawnEffectId542, r).run();
    return nullptr;
}

CEffect* body_617(const request_t& r)
{
    const float s = r.scale; // already 6 when the request said 0
    const D3DXVECTOR3 p = position_of(r);
    growing_billboard("circle_11", p, 0.4, 3 * s, 0x64c86432, 5);
    growing_billboard("circle_11", p, 0.4, 3 * s, 0x64c86432, 5, 0.08);
    growing_billboard("circle_04", p, 0.4, 6 * s, 0x64ffffff, 5);
    for (int n = 0; n < 5; ++n) {
        const float a = two_pi * float(n) / 5;
        piece(S::CVorlaSkill7, r).at(offset(r, s * std::cos(a), 0, s * std::sin(a))).with({0, 0.2f, s}).run();
    }
    piece(S::CVorlaSkill7, r).with({0, 0, 1.5f * s}).run();
    return nullptr;
}

CEffect* body_656(const request_t& r)
{
    const float s = r.scale;
    for (int n = 0; n < 24; ++n) {
        const float a = two_pi * uniform();
        const float d = 18 * s * std::sqrt(uniform());
        piece(S::SpawnEffectId654, r).at(offset(r, d * std::cos(a), 0, d * std::sin(a))).sized(2 * s).with({5}).run();
    }
    piece(S::CGlaciation, r).sized(1.3f * s).with({1.3f, 1.0f}).run();
    return nullptr;
}

CEffect* body_661(const request_t& r)
{
    SpawnHitSparks(position_of(r), 0xc85a5ae6, 0.1f, 0.7f * r.scale, 1.0, 0.1);
    for (int n = 0; n < 2; ++n)
        piece(S::SpawnEffectId661, r).after(0.1 * n).run();
    return nullptr;
}

CEffect* body_671(const request_t& r)
{
    const float s = r.scale;
    for (int n = 0; n < 20; ++n) {
        D3DXVECTOR3 v;
        RandomUnitVector(&v);
        piece(S::SpawnExplosionSprite, r)
            .at(position_of(r) + v * (0.04f * float(n) * s))
            .sized((0.2f + 0.2f * uniform()) * s)
            .with({0.7f})
            .after(0.006 * n)
            .run();
    }
    for (int n = 0; n < 3; ++n)
        piece(S::CExplode, r).colour(0x8cc85032).with({0.3f * s, 0.7f * s}).run();
    return nullptr;
}

CEffect* body_674(const request_t& r)
{
    piece(S::SpawnEffectId674, r).colour(0x64c86432).with({r.param}).run();
    piece(S::SpawnEffectId674, r).colour(0x64969632).with({r.param}).run();
    for (int n = 0; n < 6; ++n) {
        const float a = two_pi * uniform();
        piece(S::SpawnRingParticle, r)
            .at(offset(r, r.scale * std::cos(a), 0, r.scale * std::sin(a)))
            .colour(n % 2 == 0 ? 0x5ac86432 : 0x3c969632)
            .in_layer(5)
            .with({0.5f * r.param, 1.0f})
            .run();
    }
    return nullptr;
}

CEffect* body_684(const request_t& r)
{
    const float s = r.scale;
    for (int n = 0; n < 2; ++n)
        piece(S::CBlizzard, r).with({8 * s, 12 * s * (1 + 0.3f * float(n)), 1, 1, 3.0f, 0}).run();
    return nullptr;
}

// Two growing rings, the second 0.08 s later, and mostly a third, larger one.
struct ring_pair_t {
    int id;
    bool primitives;
    const char* pair_texture;
    D3DCOLOR pair_colour;
    float pair_size; // times s, or fixed when `fixed`
    double life;
    double first_delay, second_delay;
    const char* third_texture; // null: none
    D3DCOLOR third_colour;
    float third_size;
    double third_life;
    bool fixed;
};

constexpr ring_pair_t ring_pairs[] = {
    {77, true, "circle_11", 0x64c86432, 3, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 6, 0.4, false},
    {197, false, "circle_11", 0x64c85032, 2, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 4, 0.4, false},
    {222, true, "circle_11", 0x64c86432, 2, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 4, 0.4, false},
    {223, true, "circle_11", 0x64c86432, 2, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 4, 0.4, false},
    {373, false, "circle_30", 0x64ffffff, 1.8f, 0.32, 0, 0.04, nullptr, 0, 0, 0, false},
    {396, false, "circle_11", 0x6487cdeb, 2, 0.4, 0, 0.08, "s_spiderweb", 0x28ffffff, 8, 0.6, false},
    {442, false, "circle_04", 0x50ff6446, 3.8f, 0.4, 0, 0.08, nullptr, 0, 0, 0, false},
    {533, true, "circle_11", 0x646464c8, 16.8f, 0.4, 0.1, 0.18, "circle_04", 0x64ffffff, 24, 0.4, true},
    {546, false, "circle_11", 0x646464c8, 18, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 36, 0.4, true},
    {592, false, "circle_11", 0x64c86432, 3, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 6, 0.4, false},
    {619, false, "circle_04", 0x50ff6446, 3.8f, 0.4, 0, 0.08, nullptr, 0, 0, 0, false},
    {642, false, "circle_11", 0x646464c8, 3, 0.4, 0, 0.08, "circle_04", 0x64ffffff, 6, 0.4, false},
};

void ring_pair(const request_t& r)
{
    const ring_pair_t* row = nullptr;
    for (const ring_pair_t& p : ring_pairs)
        if (p.id == r.id) row = &p;
    const D3DXVECTOR3 p = position_of(r);
    const float k = row->fixed ? 1.0f : r.scale;
    const auto ring = [&](const char* texture, D3DCOLOR c, float size, double life, double delay) {
        if (row->primitives)
            growing_primitive(texture, p, life, size * k, c, delay);
        else
            growing_billboard(texture, p, life, size * k, c, 5, delay);
    };
    ring(row->pair_texture, row->pair_colour, row->pair_size, row->life, row->first_delay);
    ring(row->pair_texture, row->pair_colour, row->pair_size, row->life, row->second_delay);
    if (row->third_texture) ring(row->third_texture, row->third_colour, row->third_size, row->third_life, 0);
}

// The ring pairs with the pieces of their ids.
CEffect* ring_pair_body(const request_t& r)
{
    ring_pair(r);
    const D3DXVECTOR3 p = position_of(r);
    const float s = r.scale;
    switch (r.id) {
    case 77: piece(S::CExplosion, r).run(); break;
    case 197: piece(S::CSwordSkill04, r).run(); break;
    case 222: piece(S::SpawnEffectId180, r).run(); break;
    case 223: piece(S::SpawnEffectId181, r).run(); break;
    case 373: SpawnHitStreaks(p, 0xf0ffffff, 1.2f * s, 12, 0.5f, 0.8, 0.0); break;
    case 396:
        piece(S::CConcentrate, r).colour(0x6487cdeb).in_layer(5).run();
        piece(S::SpawnEffectId93, r).run();
        break;
    case 442:
        // A white gathering of nine times the scale, then five waves of wind rings.
        piece(S::CConcentrate, r).colour(0x78ffffff).in_layer(5).sized(9 * s).run();
        piece(S::SpawnEffectId441, r).run();
        break;
    case 619:
        piece(S::CConcentrate, r).colour(0x50ff6446).in_layer(5).run();
        spark_circle(p, 0xf0ff6446, s);
        spark_circle(p, 0xf0c86432, s, 0.05);
        piece(S::SpawnEffectId456Part2, r).run();
        break;
    case 533: piece(S::CMolotov, r).run(); break;
    case 546: piece(S::CHoumeizan, r).run(); break;
    case 592:
    case 642:
        piece(r.id == 592 ? S::SpawnHitImpactOrange : S::SpawnHitImpactBlue, r).with({r.param}).run();
        SpawnShockRings(p, r.id == 592 ? 0xf0c86432 : 0xf06464c8, s, 3, 1.0f, 0.0);
        piece(S::CUpperHitEx2, r).run();
        break;
    default: break;
    }
    return nullptr;
}

// The hits coloured from the flash and glow sets.
CEffect* hit_set(const request_t& r)
{
    const float s = r.scale;
    const D3DXVECTOR3 p = position_of(r);
    D3DCOLOR c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    switch (r.id) {
    case 292:
    case 293: {
        HitColorsFlash(int(r.param2), &c1, &c2, &c3, &c4);
        float a = r.param < 0 ? r.param + 360 : r.param;
        if (r.orientation[0] < 0) a = 360 - a;
        SpawnImpactFlash(p, c1, s, a * pi / 180, c2, 1.2f, true, 0.0);
        spark_balls(p, c3, s);
        if (r.id == 293) spark_circle(p, c4, s);
        break;
    }
    case 297:
    case 298:
    case 299:
    case 300:
    case 301:
    case 302: {
        const bool soft = r.id >= 300;
        (soft ? HitColorsGlowSoft : HitColorsGlow)(int(r.param), &c1, &c2, &c3, &c4);
        if (r.id != 297) piece(S::SpawnHitGlow, r).colour(c3).sized(r.id == 300 ? 0.5f * s : s).run();
        spark_balls(p, c1, s);
        if (r.id == 299 || r.id == 302) spark_circle(p, c4, s);
        piece(S::SpawnGrowingCircle, r).colour(c2).sized(0.8f * s).run();
        break;
    }
    default: { // 343
        HitColorsGlow(4, &c1, &c2, &c3, &c4);
        const float big = 5 * s / 3;
        const double d = r.param;
        piece(S::SpawnHitGlow, r).colour(c3).sized(big).after(d).run();
        SpawnSparkBalls(p, c1, 8, 0.15f, 1.1f * big, 0.6, d);
        piece(S::SpawnGrowingCircle, r).colour(c2).sized(0.8f * big).after(d).run();
        play_sound("ef933", d);
        play_sound("ef931", d);
        piece(S::CThunderVolt, r).sized(2 * s / 3).with({0, float(d), float(r.start_time)}).run();
        break;
    }
    }
    return nullptr;
}

// The coloured hits of kind `param`: 295 and 296.
CEffect* coloured_hit(const request_t& r)
{
    const int k = int(r.param);
    const float s = r.scale;
    const D3DXVECTOR3 p = position_of(r);
    const D3DCOLOR c1 = SpawnEffectId295(k);
    SpawnEffectId295Part4(p, c1, s, SpawnEffectId295Part2(k), SpawnEffectId295Part3(k));
    SpawnHitStreaks(p, c1, r.id == 295 ? s : 1.2f * s, 12, 1.0f, 1.0, 0.0);
    if (r.id == 296) {
        growing_billboard("circle_11", p, 0.4, 1.5f * s, halve_alpha(c1), 5);
        growing_billboard("circle_11", p, 0.4, 1.5f * s, halve_alpha(c1), 5, 0.05);
    }
    return nullptr;
}

} // namespace

void add_placed_bodies(body_table_t& t)
{
    t[6] = &body_6;
    t[67] = &body_67;
    t[211] = t[212] = &body_211_212;
    t[551] = &body_551;
    t[603] = &body_603;
    t[686] = &body_686;
    t[84] = &body_84;
    t[190] = &body_190;
    t[234] = &body_234;
    t[249] = &body_249;
    t[255] = &body_255;
    t[320] = &body_320;
    t[344] = &body_344;
    t[385] = &body_385;
    t[397] = &body_397;
    t[405] = &body_405;
    t[414] = &body_414;
    t[430] = &body_430;
    t[435] = &body_435;
    t[445] = &body_445;
    t[447] = &body_447;
    t[450] = &body_450;
    t[456] = t[457] = t[708] = &body_456_457_708;
    t[458] = &body_458;
    t[463] = &body_463;
    t[464] = &body_464;
    t[505] = t[506] = &body_505_506;
    t[543] = &body_543;
    t[580] = &body_580;
    t[617] = &body_617;
    t[656] = &body_656;
    t[661] = &body_661;
    t[671] = &body_671;
    t[674] = &body_674;
    t[684] = &body_684;
    for (const ring_pair_t& p : ring_pairs)
        t[std::size_t(p.id)] = &ring_pair_body;
    for (int id : {292, 293, 297, 298, 299, 300, 301, 302, 343})
        t[std::size_t(id)] = &hit_set;
    t[295] = t[296] = &coloured_hit;
}

} // namespace efEffect::dispatch
