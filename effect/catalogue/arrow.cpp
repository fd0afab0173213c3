#include "effect/catalogue/arrow.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/headed_beam.h"
#include "effect/catalogue/hits.h"
#include "effect/catalogue/railgun.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/state_guard.h"
#include "effect/core/texture.h"
#include "effect/lightning/beam.h"
#include "graphics/model/object.h"
#include "graphics/model/rotation.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float arrow_pi = 3.14159265f;

// Colours of the magic arrow and of the wooden one.
D3DCOLOR pick(bool magic, D3DCOLOR blue, D3DCOLOR wooden)
{
    return magic ? blue : wooden;
}

D3DXVECTOR3 bezier(const D3DXVECTOR3& a, const D3DXVECTOR3& control, const D3DXVECTOR3& b, double q)
{
    const float u = float(q), v = float(1 - q);
    return a * (v * v) + control * (2 * u * v) + b * (u * u);
}

void plain_arrow(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time,
                 int impact)
{
    const D3DXVECTOR3 middle = (start + end) * 0.5f + D3DXVECTOR3(0, arc, 0);
    const float widths[] = {0.2f, 0.3f, 0.4f};
    new CArrow(start, middle, end, size, widths[impact - 1] * size, impact == 3 ? 3 * size : 0, 0, impact, false,
               flight_time);
}

struct charge_t {
    int level;
    float beam, streaks, flash, ring, wide_ring;
};
constexpr charge_t charges[] = {
    {1, 0.7f, 0, 4, 10, 20},
    {2, 0.7f, 4, 6, 15, 30},
    {3, 2.1f, 6, 8, 20, 40},
};

void charged_arrow(const charge_t& c, const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic,
                   double flight_time)
{
    new CArrow(start, (start + end) * 0.5f, end, size, c.beam * size, c.streaks * size, c.level, 0, magic, flight_time);
    const D3DCOLOR colour = pick(magic, 0x646464C8, 0x64C86432);
    for (int k = 0; k < 4; ++k) {
        const float rotation = 2 * arrow_pi * Uniform();
        if (auto* b = SpawnParticle<CBillboard>("hit1", 0.2, Desc(start, 0, 0, rotation, colour), 5)) {
            b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(c.flash, c.flash));
            FadeInOut(*b, 0, 0.7f);
            b->zEnable = 0;
        }
    }
    D3DXVECTOR3 d, along = end - start;
    D3DXVec3Normalize(&d, &along);
    SpawnGrowingPrimitiveSqrt("circle_11", start, 0.4, c.ring, colour, &d);
    // The second ring starts 0.08 s later.
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_11", start, 0.4, c.ring, colour, &d)) ring->age = -0.08;
    SpawnGrowingPrimitiveSqrt("circle_04", start, 0.4, c.wide_ring, 0x64FFFFFF, &d);
}

} // namespace

D3DXMATRIX AlignUpTo(const D3DXVECTOR3& direction)
{
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 axis;
    float angle = 0;
    RotationBetweenVectors(&axis, &angle, &up, &direction);
    D3DXMATRIX m;
    D3DXMatrixRotationAxis(&m, &axis, angle);
    return m;
}

CArrow::CArrow(const D3DXVECTOR3& start_, const D3DXVECTOR3& middle_, const D3DXVECTOR3& end_, float size_,
               float beam_width, float streak_size, int level_, int impact_, bool magic_, double flight_time)
    : CCatalogueEffect(beam_width > 0 || level_ >= 1 ? 5 : 0), flightTime(flight_time), start(start_), middle(middle_),
      end(end_), size(size_), beamWidth(beam_width), streakSize(streak_size), magic(magic_), level(level_),
      impact(impact_)
{
    D3DXMatrixIdentity(&world);
    if (!magic) {
        if (!LoadObjectMesh(&mesh, "arrow01", "arrow")) WarnOnce("mesh", "arrow01");
        if (level >= 1) {
            glow = new CBillboard(flightTime, Desc(start, 1.5f * size, 1.5f * size, 0, 0xFF6464C8), 5);
            if (!LoadEffectTexture(&glow->texture, "ball_02")) WarnOnce("picture", "ball_02");
        }
    }
    if (beamWidth > 0)
        beam = MakeHeadedBeam({beamWidth, 0.2, false, magic ? "beam_00" : "beam_02", magic ? 0.0f : 0.75f,
                               magic ? 0.25f : 1.0f, start, 4 * beamWidth, 1.5 * flightTime,
                               pick(magic, 0xFF6464C8, 0xFF969632)});
}

CArrow::~CArrow()
{
    delete glow;
    delete beam;
    ReleaseMeshRef(&mesh);
}

double CArrow::Share(double t) const
{
    return flightTime > 0 ? std::min(t / flightTime, 1.0) : 1.0;
}

D3DXVECTOR3 CArrow::PathPoint(double p) const
{
    const D3DXVECTOR3 lean = (end - start) * 0.25f;
    if (p < 0.5) return bezier(start, middle - lean, middle, 2 * p);
    return bezier(middle, middle + lean, end, 2 * p - 1);
}

D3DXVECTOR3 CArrow::PathDirection(double p) const
{
    // A tenth further along the same half.
    const double q = p < 0.5 ? 2 * p : 2 * p - 1;
    const D3DXVECTOR3 lean = (end - start) * 0.25f;
    const D3DXVECTOR3 a = p < 0.5 ? start : middle, b = p < 0.5 ? middle : end;
    const D3DXVECTOR3 control = p < 0.5 ? middle - lean : middle + lean;
    const D3DXVECTOR3 step = bezier(a, control, b, q + 0.1) - bezier(a, control, b, q);
    if (D3DXVec3Length(&step) < 1e-6f) return D3DXVECTOR3(0, 1, 0);
    D3DXVECTOR3 d;
    D3DXVec3Normalize(&d, &step);
    return d;
}

bool CArrow::Update(double dt)
{
    if (!sounded_ && time >= 0.01) {
        sounded_ = true;
        if (level >= 1) PlaySounds({"ef933", "ef037"});
        if (level >= 2) PlaySounds({"ef044", "ef048"});
        if (level >= 3) PlaySounds({"ef082", "ef703", "ef931"});
        if (level == 0 && impact != 0) PlaySounds({"ef044"});
        if (level == 0) PlaySounds({"ef037"});
    }
    if (!arrived_ && time >= flightTime) {
        arrived_ = true;
        if (level == 0 && impact != 0) Arrive();
    }
    const auto beam_done = [this] { return beam->finished && beam->children.empty(); };
    if (beam && !beam_done()) {
        beam->time += dt;
        beam->Update(dt);
        if (beam_done()) return false;
    }
    if (time >= flightTime + 0.2) return false;
    if (beam) AppendTrail(dt);
    Pose();
    if (level >= 1 && EmissionCount(time, dt, 0.02) != 0) ShedSparks();
    return true;
}

void CArrow::AppendTrail(double dt)
{
    const double t0 = time - dt;
    const D3DXVECTOR3 tint = magic ? D3DXVECTOR3(50, 50, 200) / 255.0f : D3DXVECTOR3(200, 80, 50) / 255.0f;
    for (std::uint32_t i = 0, n = EmissionCount(time, dt, 0.03); i < n; ++i) {
        const double tau = t0 + 0.03 * i;
        const double p = Share(tau);
        const D3DXVECTOR3 point = PathPoint(p);
        beam->AddPoint(&point);
        if (streakSize <= 0 || tau + 0.03 >= flightTime) continue;
        const D3DXVECTOR3 d = PathDirection(p);
        for (int k = 0; k < 3; ++k)
            SpawnArrowTrailStreak(point, d, D3DXVECTOR4(tint.x, tint.y, tint.z, 200 / 255.0f), 2 * beamWidth,
                                  streakSize);
        if (level == 3) SpawnArrowTrailRing(point, d, D3DXVECTOR4(tint.x, tint.y, tint.z, 0), streakSize);
    }
}

void CArrow::Pose()
{
    const double p = Share(time);
    const D3DXVECTOR3 x = PathPoint(p);
    if (beam) beam->SetHead(&x);
    D3DXMATRIX lift, scale, spin, move;
    D3DXMatrixTranslation(&lift, 0, float(3 * (1 - 0.8 * p)), 0);
    D3DXMatrixScaling(&scale, size, size, size);
    D3DXMatrixRotationY(&spin, float(std::trunc(flightTime * 64) * arrow_pi * p));
    D3DXMatrixTranslation(&move, x.x, x.y, x.z);
    world = lift * scale * spin * AlignUpTo(PathDirection(p)) * move;
}

void CArrow::ShedSparks()
{
    const D3DXVECTOR3 c(world._41, world._42, world._43);
    const D3DXVECTOR3 d = PathDirection(Share(time));
    const float s = size;
    if (auto* g = SpawnParticle<CBillboard>("ball_02", 0.7, Desc(c, 1.2f * s, 1.2f * s, 0, 0xC86464C8), 5)) {
        g->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 0));
        g->zEnable = 0;
    }
    for (int k = 0; k < 2; ++k) {
        const double lifetime = 0.8 + 0.2 * Uniform();
        const float w = (0.3f + 0.3f * Uniform()) * s;
        const float a = 2 * arrow_pi * Uniform();
        const float m = 8 - 4 * Uniform();
        const float up = 8 * Uniform() - 4;
        const D3DXVECTOR3 v = D3DXVECTOR3(m * std::cos(a), up, m * std::sin(a)) * s + d * (6 * s);
        if (auto* spark = SpawnParticle<CBillboard>("cross_00", lifetime, Desc(c, w, w, 0, 0xC86464C8), 5)) {
            spark->positionChannel.Set(AnimBallistic3D, EaseLinear, v, D3DXVECTOR3(0, -30, 0));
            spark->alphaChannel.Set(AnimLerp1D, EaseFlicker, 0.0f);
            spark->zEnable = 0;
        }
    }
}

void CArrow::Arrive()
{
    const D3DXVECTOR3& p = end;
    const float s = size;
    SpawnHitGlow(p, 4 * s, pick(magic, 0xDC3232C8, 0xDCC85032), 0);
    SpawnSparkBalls(p, pick(magic, 0x8C6464C8, 0x8CC86432), 8, 0.15f, 4.4f * s, 0.6, 0);
    SpawnHitSparks(p, pick(magic, 0xF03232C8, 0xF0C85032), 0.5f, 4.8f * s, 0.8, 0);
    SpawnGrowingCircle(p, 4 * s, 0x506464C8, 0);
    PlaySounds({"sb023"});
    if (impact >= 2) {
        SpawnBallParticle(p, pick(magic, 0xC86464C8, 0xC8C86432), 4 * s);
        new CExplode(p + D3DXVECTOR3(0, s, 0), 0, false, pick(magic, 0xDC3232C8, 0xC8C85032), 1, true, 0.1, 2.5f * s,
                     0);
        SpawnGrowingPrimitive("circle_04", p, 0.6, 15 * s, 0xC86464C8, 5);
        PlaySounds({"ef060"});
    }
    if (impact >= 3) {
        new CRotateHit(p, pick(magic, 0xC887CDEB, 0xC8FF6446), 0.3, 7 * s);
        PlaySounds({"ef803"});
    }
}

bool CArrow::Draw()
{
    if (beam && !(beam->finished && beam->children.empty())) beam->Draw();
    DrawPosedArrow(mesh, glow, world);
    return true;
}

void DrawPosedArrow(D3DObject* mesh, CBillboard* glow, const D3DXMATRIX& world)
{
    IDirect3DDevice9* device = EffectDevice();
    if (mesh) {
        // The model is shared: each arrow poses it just before it is drawn.
        mesh->world = world;
        mesh->flags = (mesh->flags & ~DWORD(D3DObject::TRANSFORM_CHANGED)) | D3DObject::FRAMES_CHANGED;
        mesh->Update(0);
        RenderStateGuard lighting(device, D3DRS_LIGHTING, FALSE);
        mesh->Render();
    }
    if (glow) {
        glow->current.position = D3DXVECTOR3(world._41, world._42, world._43);
        RenderStateGuard depth(device, D3DRS_ZENABLE, FALSE);
        glow->Draw();
    }
}

void SpawnEffectId74(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time)
{
    plain_arrow(start, end, arc, size, flight_time, 1);
}

void SpawnEffectId75(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time)
{
    plain_arrow(start, end, arc, size, flight_time, 2);
}

void SpawnEffectId76(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float arc, float size, double flight_time)
{
    plain_arrow(start, end, arc, size, flight_time, 3);
}

void SpawnEffectId69(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic, double flight_time)
{
    charged_arrow(charges[0], start, end, size, magic, flight_time);
}

void SpawnEffectId70(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic, double flight_time)
{
    charged_arrow(charges[1], start, end, size, magic, flight_time);
}

void SpawnEffectId71(const D3DXVECTOR3& start, const D3DXVECTOR3& end, float size, bool magic, double flight_time)
{
    charged_arrow(charges[2], start, end, size, magic, flight_time);
}

void SpawnBallParticle(const D3DXVECTOR3& q, D3DCOLOR colour, float size)
{
    for (int k = 0; k < 24; ++k) {
        const double lifetime = 0.3 + 0.2 * Uniform();
        const float w = (0.3f + 0.4f * Uniform()) * 0.7f;
        const std::uint32_t alpha = 128 + IntegerDraw() % 127;
        const float reach = (0.6f + 0.6f * Uniform()) * size;
        const float a = 2 * arrow_pi * Uniform();
        const float b = 2 * arrow_pi * Uniform();
        D3DXVECTOR3 u;
        DirectionFromAngles(&u, a, b);
        // Always upward.
        const D3DXVECTOR3 target = q + D3DXVECTOR3(0.6f * reach * u.x, 3 * reach * std::fabs(u.y), 0.6f * reach * u.z);
        if (auto* glow =
                SpawnParticle<CBillboard>("ball_03", lifetime, Desc(q, w, w, 0, WithAlpha(colour, alpha)), 5)) {
            glow->positionChannel.Set(AnimLerp3D, EaseSqrt, target);
            FadeInOut(*glow, 0.2f, 0.8f);
            glow->zEnable = 0;
        }
    }
    const D3DXVECTOR4 light(float((colour >> 16) & 0xFF) / 255, float((colour >> 8) & 0xFF) / 255,
                            float(colour & 0xFF) / 255, float(colour >> 24) / 255);
    CAutoLight::Create(q, light, 3 * size, 0.05, 0.3, 0.2);
}

} // namespace efEffect
