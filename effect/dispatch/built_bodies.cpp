// The effects the dispatcher builds itself, the bodies with timed or conditional parts, and the
// hits made of the shared bursts.
#include "base/random.h"
#include "effect/billboard/billboard.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fire_shots.h"
#include "effect/core/texture.h"
#include "effect/dispatch/bodies.h"
#include "effect/dispatch/in_place.h"
#include "effect/lightning/thunder_ball.h"
#include "graphics/camera/camera.h"

#include <algorithm>
#include <cmath>

namespace efEffect::dispatch {
namespace {

CEffect* body_1(const request_t& r)
{
    const float s = r.scale;
    // Puff size, then duration: the ball lasts 0.5 s whatever its size.
    piece(S::CExplode, r).colour(0x8cc85032).with({std::max(1.3f, 0.3f * s), 0.5f}).run();
    return nullptr;
}

CEffect* body_19(const request_t& r)
{
    const D3DXVECTOR3 start = position_of(r), end = direction_of(r);
    const D3DXVECTOR3 apex = (start + end) * 0.5f + D3DXVECTOR3(0, r.param2, 0);
    new CProjectile(0, start, apex, end, 1.5f * r.scale, r.param);
    return nullptr;
}

// 101 and 105 sit below the point the camera looks at, just in front of the request.
D3DXVECTOR3 below_camera(const request_t& r, float drop)
{
    return {scene_camera.at.x, scene_camera.at.y - drop, r.position[2] - 1};
}

CEffect* body_101(const request_t& r)
{
    return piece(S::CGlaciation, r).at(below_camera(r, 8)).sized(0.13f * r.scale).with({1.3f}).run();
}

CEffect* body_105(const request_t& r)
{
    const D3DXVECTOR3 point = below_camera(r, 0);
    CEffect* spark = piece(S::CPlanetThunderSpark, r).at(point).run();
    piece(S::CThunderBeam, r).at(point).with({0.4f, 20, 1.2f}).run();
    return spark;
}

CEffect* body_184(const request_t& r)
{
    const float s = r.scale;
    piece(S::SpawnEffectId181, r).run();
    for (int n = 0; n < 6; ++n) {
        const float a = float(n) * pi / 3;
        const D3DXVECTOR3 at = position_of(r) + D3DXVECTOR3(0.8f * s * std::cos(a), 0, 0.8f * s * std::sin(a));
        // Sounds on, in every one of the six.
        piece(S::CSkillHit10, r).at(at).toward(D3DXVECTOR3(0, 1, 0)).sized(0.06f * s).with({1}).run();
    }
    return nullptr;
}

CEffect* body_208(const request_t& r)
{
    const float s = r.scale;
    auto* e = new CZavStrike;
    e->times[0] = e->times[1] = e->times[2] = 0.5f * s;
    e->width = s / 7;
    e->size = s;
    e->position = position_of(r);
    e->height = 25;
    e->angle = r.orientation[0] + pi;
    // A copy of its own: strikes that overlap each keep their own place and fade.
    if (LoadEffectMesh(e->mesh, "effect\\obj033", 21, true)) {
        const D3DXVECTOR3 at = e->position + D3DXVECTOR3(0, e->height, 0);
        D3DXQUATERNION turn;
        D3DXQuaternionRotationYawPitchRoll(&turn, e->angle, 0, 0);
        D3DXMatrixTransformation(&e->world, nullptr, nullptr, nullptr, nullptr, &turn, &at);
    }
    return nullptr;
}

CEffect* body_216(const request_t& r)
{
    constexpr D3DCOLOR colours[4] = {0xc8c85032, 0xc86464c8, 0xc8969632, 0xc832c832};
    const D3DXVECTOR3 from = position_of(r), to = direction_of(r);
    const D3DXVECTOR3 path = to - from;
    const int count = std::max(1, int(r.param / 0.2f));
    for (int k = 0; k < count; ++k)
        new CFireBreath(0.2 * k, from, path, r.scale, colours[r.id - 216]);
    return nullptr;
}

CEffect* body_221(const request_t& r)
{
    auto* e = new CLastCurse;
    e->radius = 3.0f * r.scale;
    e->position = position_of(r);
    e->size = r.scale / 10;
    return nullptr;
}

CEffect* body_281(const request_t& r)
{
    auto* e = new CSimpleHeal;
    e->position = position_of(r);
    e->size = r.scale;
    e->rgb = 0x5050f0;
    e->alpha = 200;
    e->count = 2;
    return e;
}

CEffect* body_365(const request_t& r)
{
    auto* e = new CBatBlind;
    e->position = position_of(r);
    e->size = r.scale;
    e->colour = 0xa0c86432;
    return nullptr;
}

// Two waves of leaves over the healing, as the healing leaves of 393 scatter them.
CEffect* body_392(const request_t& r)
{
    piece(S::SpawnEffectId20, r).with({r.param}).run();
    const float s = r.scale;
    for (int k = 0; k < 2; ++k)
        new CSakura("leaf00", position_of(r) + D3DXVECTOR3(0, r.param, 0), 0xd2ffffff, 0.9f * s * 1.4f,
                    int(0.9f * s * 10), r.position[1], 2, true, 3.0, 0.2 * k, 0.5f);
    return nullptr;
}

CEffect* body_402(const request_t& r)
{
    auto* e = new CFlowerLight;
    e->position = position_of(r);
    e->size = r.scale;
    return e;
}

CEffect* body_550(const request_t& r)
{
    piece(S::CWaveImpact, r).run();
    return nullptr;
}

CEffect* body_583(const request_t& r)
{
    auto* e = new CResonance;
    e->position = position_of(r);
    e->size = r.scale;
    growing_primitive("circle_11", e->position, 0.4, 4 * r.scale, 0x64ffffff);
    growing_primitive("circle_11", e->position, 0.4, 4 * r.scale, 0x64ffffff, 0.08);
    return nullptr;
}

CEffect* body_670(const request_t& r)
{
    auto* e = new CEnergyBall;
    e->position = position_of(r);
    e->size = r.scale;
    e->variant = r.variant;
    return e;
}

CEffect* body_672(const request_t& r)
{
    auto* e = new CMagma;
    e->position = position_of(r);
    e->size = r.scale;
    return e;
}

CEffect* body_698(const request_t& r)
{
    CEffect* barrier = piece(S::CMagicBarrier, r).run();
    // The barrier starts in its steady state: its waves of the last 60 × 0.3 s.
    for (int n = 0; n < 60; ++n)
        piece(S::SpawnEffectId698, r).named("mag_deff").after(-0.3 * n).run();
    return barrier;
}

CEffect* body_699(const request_t& r)
{
    return piece(S::CEncount, r).run();
}

CEffect* body_706(const request_t& r)
{
    auto* e = new CYinyang;
    e->position = position_of(r);
    e->size = r.scale;
    return e;
}

// Fire that has already burned for a while: the fire is run for its flames' lifetime in steps
// of 1/60 s, each step's flames as old as they would be by now.
CEffect* body_282_283(const request_t& r)
{
    const bool red = r.id == 282;
    const float s = r.scale;
    CEffect* fire = piece(S::CGroundFire, r)
                        .colour(red ? 0xa0c85032 : 0xa0a0a0a0)
                        .with({red ? 1.0f : 0.0f, red ? 4 * s : 12 * s + 15})
                        .run();
    if (!fire) return nullptr;
    const double pre_run = red ? 0.6 : 3.0;
    const int steps = red ? 36 : 180;
    constexpr double step = 1.0 / 60.0;
    for (int n = 0; n < steps; ++n) {
        fire->time += step;
        fire->preRunAge = float(pre_run - n * step);
        fire->Update(step);
    }
    fire->preRunAge = 0;
    return fire;
}

CEffect* body_64(const request_t& r)
{
    piece(S::CReppa, r).run();
    for (int n = 0; n < 3; ++n) {
        piece(S::SpawnEffectId64, r).after(0.1 * n).run();
        play_sound("ef907", 0.1 * n);
    }
    return nullptr;
}

CEffect* body_154(const request_t& r)
{
    const int hits = std::max(1, int(r.param));
    request_t hit = r;
    hit.param = 90;
    hit.param2 = 3;
    piece(S::SpawnEffectId154, hit).run();
    play_sound("sb024");
    for (int n = 1; n < hits; ++n) {
        const float dx = -r.scale + 2 * r.scale * uniform();
        const float dy = -0.5f * r.scale + r.scale * uniform();
        hit.position = {r.position[0] + dx, r.position[1] + dy, r.position[2]};
        piece(S::SpawnEffectId154, hit).after(0.05 * n).run();
        play_sound("sb024", 0.05 * n);
    }
    return nullptr;
}

CEffect* body_455(const request_t& r)
{
    const D3DXVECTOR3 p = position_of(r);
    const float s = r.scale;
    for (int n = 0; n < 5; ++n) {
        const double d = 0.07 * n;
        SpawnImpactFlash(p, 0xb4c85032, s, two_pi * uniform(), 0xffc86432, 1.2f, true, d);
        spark_balls(p, 0x8cc86432, s, d);
        SpawnShockRings(p, 0xf0c85032, s, 2, 1.0f, d);
        play_sound("sb020", d);
    }
    return nullptr;
}

CEffect* body_641(const request_t& r)
{
    const D3DXVECTOR3 p = position_of(r);
    const float s = r.scale;
    for (int n = 0; n < 3; ++n) {
        const double d = 0.15 * n;
        for (int j = 0; j < 3; ++j)
            growing_billboard("circle_11", p, 0.4, 3 * s, 0x646464c8, 5, d + 0.05 * j);
        for (int j = 0; j < 2; ++j)
            growing_billboard("circle_04", p, 0.4, 6 * s, 0x64ffffff, 5, d + 0.08 * j);
        for (const char* name : {"ef909", "ef933", "ef044", "ef703"})
            play_sound(name, d);
        piece(S::SpawnEffectId641, r).after(d).run();
    }
    return nullptr;
}

CEffect* body_645(const request_t& r)
{
    const int times = r.id - 644;
    double impact = 0;
    for (int n = 0; n < times; ++n) {
        const auto call = piece(S::SpawnEffectId645, r).after(0.08 * n);
        call.run();
        impact = call.result;
    }
    play_sound("ef037");
    // A seal that holds rings and bursts; one that fails only thuds.
    if (r.param != 0.0f) {
        play_sound("ef906", impact, 90);
        play_sound("ef014", impact);
    } else {
        play_sound("se023", impact);
    }
    return nullptr;
}

// Sixteen bolts in a fixed pattern: the generator is seeded with a constant and put back, so
// the pattern is the same every time and the game's other draws are untouched.
CEffect* body_664(const request_t& r)
{
    const xorshift128_state_t saved = global_xorshift_state;
    global_xorshift_state = {0xfad6a65au, 0x63f57762u, 0x9e769a2eu, 0x74c68950u};
    const float s = r.scale;
    for (int n = 0; n < 16; ++n) {
        const float a = two_pi * uniform();
        const float d = std::sqrt(uniform()) * 5 * s;
        const float lag = 1.2f * uniform();
        piece(S::CThunderVolt, r)
            .at(position_of(r) + D3DXVECTOR3(d * std::cos(a), 0, d * std::sin(a)))
            .sized(2 * s / 3)
            .with({0})
            .after(lag)
            .run();
        play_sound("ef933", r.param + lag);
        play_sound("ef931", r.param + lag);
    }
    play_sound("ef930", r.param);
    global_xorshift_state = saved;
    return nullptr;
}

// Fires whose roar grows with their size.
CEffect* body_60_215(const request_t& r)
{
    piece(S::CFire, r).run();
    play_sound(r.id == 60 ? "ef064" : "ef063");
    play_sound(r.id == 60 ? "ef228" : "ef064");
    if (r.scale >= 5) play_sound("ef704");
    if (r.scale >= 7) play_sound("ef703");
    return nullptr;
}

// Ball lightning round the point: orange and forked for 36, blue after the fatal hit of 394.
CEffect* thunder_ball(const request_t& r)
{
    const D3DXVECTOR3 p = position_of(r);
    if (r.id == 394) piece(S::CFatalHit_Create, r).run();
    CThunderBall::Create(&p, 6 * r.scale, r.scale, r.id == 394, 1.0);
    return nullptr;
}

CEffect* body_100(const request_t& r)
{
    return piece(S::CBlizzard, r).with({r.param, float(r.start_time)}).run();
}

// The hits made of the shared bursts alone or with a catalogue piece.
CEffect* burst_hit(const request_t& r)
{
    const D3DXVECTOR3 p = position_of(r);
    const float s = r.scale;
    const auto shine_pair = [&] {
        SpawnShineFlash(p, 0xc86432, s, 0.3, 0xc83232, 0.0);
        SpawnShineFlash(p, 0xffffff, 0.5f * s, 0.2, 0xc86432, 0.0);
    };
    switch (r.id) {
    case 11:
        SpawnBallBurst(p, 0xc8c86432, s);
        SpawnShockRings(p, 0xf0c85032, s, 3, 1.0f, 0.0);
        break;
    case 12:
    case 161: SpawnEffectId12(p, s); break;
    case 18:
        SpawnEffectId18(p, s);
        SpawnShockRings(p, 0xf0c83232, s, 3, 1.0f, 0.0);
        break;
    case 163: SpawnEffectId18(p, s); break;
    case 160: SpawnEffectId160(p, s); break;
    case 162: SpawnEffectId162(p, s); break;
    case 164:
    case 165:
        SpawnHitSparks(p, 0xf0c85032, 0.1f, 0.7f * s, 0.6, 0.0);
        SpawnShockRings(p, 0xf0c85032, s, 2, 1.0f, 0.0);
        if (r.id == 165) spark_circle(p, 0xf0c83232, s);
        break;
    case 168:
        SpawnImpactFlash(p, 0xb4c85032, s, 0, 0xffc86432, 1.2f, true, 0.0);
        spark_balls(p, 0x8cc86432, s);
        break;
    case 172:
    case 504: SpawnShineBurst(p, 0xc8c86432, s, 0.0); break;
    case 175: {
        const auto flash = piece(S::SpawnImpactFlashRing, r).colour(0x8cc86432, 0xc8c86432).with({s, s, r.param});
        flash.run();
        spark_balls(p, 0x8cc86432, s, flash.result);
        break;
    }
    case 185:
        SpawnHitSparks(p, 0xf0c85032, 0.1f, 0.7f * s, 0.6, 0.0);
        piece(S::CSkillHit1, r).run();
        break;
    case 220:
        SpawnShineFlash(p, 0x6464c8, 2 * s, 0.5, 0x3232c8, 0.0);
        piece(S::CLaser, r).run();
        break;
    case 285:
    case 286:
        piece(S::SpawnHitGlow, r).colour(0xdcc83232).run();
        spark_balls(p, 0x8cc85032, s);
        if (r.id == 286) spark_circle(p, 0xf0c83232, s);
        piece(S::SpawnGrowingCircle, r).colour(0xc8c85032).sized(0.8f * s).run();
        // Smoke of size 0.3 s for 0.5 s, every puff 0.1 s late, a little below the point.
        piece(S::SpawnEffectId285Part2, r)
            .at(p - D3DXVECTOR3(0, 0.15f * s, 0))
            .sized(0.3f * s)
            .with({0.5f, 0.3f})
            .run();
        piece(S::SpawnEffectId285Part3, r).sized(0.6f * s).run();
        break;
    case 290:
    case 294: SpawnEffectId290(r); break;
    case 398:
        piece(S::SpawnEffectId159, r).run();
        growing_billboard("circle_04", p, 0.4, 4 * s, 0x64ffffff, 5);
        piece(S::CConcentrate, r).colour(0x786464c8).in_layer(5).run();
        break;
    case 437:
    case 610:
    case 611:
    case 639:
    case 640:
        SpawnHitSparks(p, 0xf0c85032, 0.1f, 0.7f * s, 0.6, 0.0);
        shine_pair();
        if (r.id == 437 || r.id == 611 || r.id == 640) spark_circle(p, 0xf0c83232, s);
        SpawnShockRings(p, 0xf0c85032, s, 2, 1.0f, 0.0);
        break;
    case 454:
        SpawnImpactFlash(p, 0xb4c85032, s, 0, 0xffc86432, 1.2f, true, 0.0);
        spark_balls(p, 0x8cc86432, s);
        spark_circle(p, 0xf0c83232, s);
        SpawnShockRings(p, 0xf0c85032, s, 2, 1.0f, 0.0);
        break;
    case 461: {
        constexpr D3DCOLOR colours[7][2] = {
            {0xc8c86432, 0xf0c83232}, {0xc8c85032, 0xf0c83232}, {0xc86464c8, 0xf03232c8}, {0xc864fa14, 0xf0145014},
            {0xc8969632, 0xf03c3c14}, {0xc8643296, 0xf050283c}, {0xc8c86432, 0xf0c85032},
        };
        const auto& c = colours[r.variant >= 1 && r.variant <= 6 ? r.variant : 0];
        SpawnBallBurst(p, c[0], s);
        SpawnShockRings(p, c[1], s, 3, 1.0f, 0.0);
        spark_circle(p, c[1], s);
        break;
    }
    case 578:
        SpawnEffectCylinderTinted(p, 0x4b32c832, s, 0x5a64fa14, 1.0f, 0.4);
        piece(S::SpawnEffectId578, r).run();
        break;
    case 589: SpawnEffectId589(p, s); break;
    case 601:
        piece(S::SpawnEffectId600, r).with({r.param}).run();
        spark_circle(p, 0xf0c85032, s);
        break;
    case 660:
    case 662:
        SpawnHitSparks(p, 0xc85a5ae6, 0.1f, 0.7f * s, 1.0, 0.0);
        piece(r.id == 660 ? S::SpawnEffectId660 : S::SpawnLightningBurst, r).run();
        break;
    default: break;
    }
    return nullptr;
}

} // namespace

void add_built_bodies(body_table_t& t)
{
    t[1] = &body_1;
    t[19] = &body_19;
    t[101] = &body_101;
    t[105] = &body_105;
    t[184] = &body_184;
    t[208] = &body_208;
    for (int id = 216; id <= 219; ++id)
        t[std::size_t(id)] = &body_216;
    t[221] = &body_221;
    t[281] = &body_281;
    t[365] = &body_365;
    t[392] = &body_392;
    t[402] = &body_402;
    t[550] = &body_550;
    t[583] = &body_583;
    t[670] = &body_670;
    t[672] = &body_672;
    t[698] = &body_698;
    t[699] = &body_699;
    t[706] = &body_706;
    t[282] = t[283] = &body_282_283;
    t[64] = &body_64;
    t[154] = &body_154;
    t[455] = &body_455;
    t[641] = &body_641;
    t[645] = t[646] = t[647] = &body_645;
    t[664] = &body_664;
    t[60] = t[215] = &body_60_215;
    t[100] = &body_100;
    t[36] = t[394] = &thunder_ball;
    for (int id : {11,  12,  18,  160, 161, 162, 163, 164, 165, 168, 172, 175, 185, 220, 285, 286,
                   290, 294, 398, 437, 454, 461, 504, 578, 589, 601, 610, 611, 639, 640, 660, 662})
        t[std::size_t(id)] = &burst_hit;
}

} // namespace efEffect::dispatch
