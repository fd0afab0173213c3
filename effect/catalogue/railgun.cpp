#include "effect/catalogue/railgun.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float rail_pi = 3.14159265f;

struct rail_look_t {
    D3DCOLOR ring, tube, flash_a, flash_b;
    const char* bolt;
    const char* beam;
};
constexpr rail_look_t rail_blue = {0x78643296, 0x64643296, 0x643296, 0x3232C8, "thunder_00", "beam_00"};
constexpr rail_look_t rail_red = {0x78C86432, 0x64C86432, 0xC86432, 0xC83232, "thunder_04", "beam_02"};

const rail_look_t& rail_look(bool blue)
{
    return blue ? rail_blue : rail_red;
}

// The turn carrying +y onto the direction, as the mesh effects align to their axis.
D3DXMATRIX y_onto(const D3DXVECTOR3& direction)
{
    D3DXQUATERNION q;
    RotationBetween(&q, D3DXVECTOR3(0, 1, 0), direction);
    D3DXMATRIX m;
    D3DXMatrixRotationQuaternion(&m, &q);
    return m;
}

D3DXVECTOR3 turned(const D3DXMATRIX& m, const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &m);
    return out;
}

D3DCOLOR pack_colour(const D3DXVECTOR4& c, float alpha)
{
    return D3DCOLOR(ColourByte(alpha) << 24 | ColourByte(c.x) << 16 | ColourByte(c.y) << 8 | ColourByte(c.z));
}

// Eight bolts fanned out toward the firing side, a round every 0.2 s over 90 % of the life.
void rail_bolt_fans(const D3DXVECTOR3& p, float s, float f, double lifetime, const char* texture)
{
    const int rounds = int(std::max(1.0, 0.9 * lifetime / 0.2));
    for (int b = 0; b < rounds; ++b)
        for (int i = 0; i < 4; ++i) {
            const float theta = float(i + 1) * rail_pi / 8;
            for (float sigma : {-1.0f, 1.0f}) {
                const D3DXVECTOR3 v(f * (std::cos(theta) + 0.7f), sigma * std::sin(theta), 0);
                const float distance = (4 + 2 * Uniform()) * s;
                const D3DXVECTOR3 end = p + v * distance, middle = p + v * (0.5f * distance);
                CLightningRun* run =
                    CLightningRun::Create(texture, &p, &middle, &end, 0.2f * s, 0.8f * s, int(3 * s), 0.7f * s, 0.3);
                if (!run) continue;
                run->taperEnds = 1;
                run->zEnable = 0;
                run->time = -(0.2 * b + 0.02 * i);
            }
        }
}

} // namespace

float EaseRamp5Fall10(double u)
{
    if (u < 0.05) return float(u / 0.05);
    if (u <= 0.9) return 1;
    return float((1 - u) / 0.1);
}

void CollectAreaScreenRects(const CBillboard* area, std::vector<RECT>& rects)
{
    if (!area) return;
    float r[4];
    area->GetScreenRect(r);
    // The upper edge is the larger number: (left, upper, right, lower).
    const float half = 0.5f * (r[1] - r[3]);
    rects.push_back(RECT{LONG(r[0]), LONG(r[1] + half), LONG(r[2]), LONG(r[3] - half)});
}

std::uint32_t ColourByte(float value)
{
    if (value >= 1) return 255;
    if (value <= 0) return 0;
    return std::uint32_t(value * 255 + 0.5f);
}

void SpawnMuzzlePulse(const D3DXVECTOR3& origin, const D3DXVECTOR3& axis, float z, const muzzle_look_t& look)
{
    D3DXVECTOR3 ring_axis = axis;
    if (auto* ring = SpawnParticle<CPrimitive>("circle_02", 0.3, Desc(origin, 0, 0, 0, look.ring), 5, std::uint8_t(1),
                                               &ring_axis)) {
        ring->faceCamera = look.ringFacesCamera ? 1 : 0;
        ring->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(1.1f * z, 1.1f * z));
        FadeInOut(*ring, 0, 0.7f);
        if (!look.depthTest) ring->zEnable = 0;
    }
    const float phi = 2 * rail_pi * Uniform();
    auto* tube = new CEffectModel(
        0.3, TubeDesc(origin, D3DXVECTOR3(0.7f * z, 4 * z, 0.7f * z), phi, look.tube, D3DXVECTOR4(0, 0, 3, 1)), 5);
    if (!BuildTube(*tube, 12, 1.5f, 1.0f, "effect09")) return;
    SetRingAlphas(*tube, 0, AlphaOf(look.tube));
    tube->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(z, 0, z));
    tube->channels.angle.Set(AnimLerp1D, EaseLinear, phi + 0.15707964f);
    tube->channels.alpha.Set(AnimFadeInOut, EaseSquare, 0.2f, 0.6f);
    AlignTube(*tube, axis);
    if (!look.depthTest) tube->zEnable = 0;
}

CRailgun::CRailgun(const D3DXVECTOR3& position_, float width_, bool blue_, double lifetime_, float facing_,
                   float length_)
    : lifetime(lifetime_), position(position_), facing(facing_), length(length_), width(width_), blue(blue_ ? 1 : 0)
{
    const bool left = facing < 0;
    BillboardDesc a = Desc(position, length, 0, 0, 0xFFFFFFFF);
    a.anchorX = left ? 1.0f : -1.0f;
    area = new CBillboard(lifetime, a, 5);
    area->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall10, D3DXVECTOR2(length, 0.35f * width));
    // The picture repeats along the beam once every four widths.
    BillboardDesc d = Desc(position, 0, length, left ? rail_pi / 2 : -rail_pi / 2, 0xFFFFFFFF,
                           D3DXVECTOR4(0.75f, 0, 1, width > 0 ? 0.25f * length / width : 0));
    d.anchorY = -1.0f;
    if (auto* beam = SpawnParticle<CBillboard>(rail_look(blue).beam, lifetime, d, 5)) {
        beam->sizeChannel.Set(AnimLerp2D, EaseRamp5Fall10, D3DXVECTOR2(0.5f * width, length));
        beam->uvChannel.Set(AnimDrift4D, EaseLinear, D3DXVECTOR4(0, -5, 0, -5));
        beam->zEnable = 0;
    }
}

CRailgun::~CRailgun()
{
    delete area;
}

CRailgun* CRailgun::Create(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3 p(r.position[0], r.position[1], r.position[2]);
    const float s = r.scale, f = r.orientation[0];
    const double lifetime = r.param;
    const bool blue = r.param2 != 0.0f;
    PlaySounds({blue ? "ef925c" : "ef925b", blue ? "ef077d" : "ef077c", "ef048", "ef082", "ef153", "ef810", "ef931"});
    const rail_look_t& look = rail_look(blue);
    for (int k = 0; k < 2; ++k)
        SpawnShineFlash(p, look.flash_a, 3 * s, 1.5 * lifetime, look.flash_b, 0);
    rail_bolt_fans(p, s, f, lifetime, look.bolt);
    return new CRailgun(D3DXVECTOR3(p.x, p.y, p.z - 1.0f), s, blue, lifetime, f, 150);
}

bool CRailgun::Update(double dt)
{
    if (!area) return false;
    area->age += dt;
    if (!area->Animate(dt)) return false;
    const double t0 = time - dt;
    const double last = 0.9 * lifetime;
    if (t0 < last) {
        const rail_look_t& look = rail_look(blue);
        const D3DXVECTOR3 axis(facing, 1, 0);
        const std::uint32_t pulses = EmissionCount(time, dt, 0.05);
        for (std::uint32_t k = 0; k < pulses && t0 + 0.05 * k <= last; ++k)
            SpawnMuzzlePulse(position, axis, 0.8f * width, {look.ring, look.tube, false, false});
    }
    return true;
}

void CRailgun::CollectScreenRects(std::vector<RECT>& rects)
{
    CollectAreaScreenRects(area, rects);
}

CPrimitive* SpawnArrowTrailStreak(D3DXVECTOR3 p, D3DXVECTOR3 direction, D3DXVECTOR4 colour, float radius, float size)
{
    const double lifetime = (0.4 + 0.2 * RandomFraction()) * 0.35;
    const float width = (0.02f + 0.04f * Uniform()) * size;
    const float height = (0.8f + 0.8f * Uniform()) * size;
    const float k = 0.7f + 0.2f * Uniform();
    const D3DXMATRIX m = y_onto(direction);
    const float a = 2 * rail_pi * Uniform();
    const D3DXVECTOR3 start = p + turned(m, D3DXVECTOR3(std::cos(a), 0, std::sin(a))) * (k * radius);
    const float alpha = 0.6f + 0.4f * Uniform();
    const D3DXVECTOR3 up(0, 1, 0);
    auto* streak = SpawnParticle<CPrimitive>(
        "effect06", lifetime, Desc(start, width, height, 0, pack_colour(colour, alpha)), 5, std::uint8_t(0), &up);
    if (!streak) return nullptr;
    const float out = 1.25f * k * radius;
    const D3DXVECTOR3 end = p + turned(m, D3DXVECTOR3(out * std::cos(a), -(2 + Uniform()) * size, out * std::sin(a)));
    streak->positionChannel.Set(AnimLerp3D, EaseLinear, end);
    FadeInOut(*streak, 0.2f, 0.8f);
    // The streak lies along its flight and turns toward the camera.
    D3DXVECTOR3 along = end - start;
    D3DXVec3Normalize(&streak->axis, &along);
    streak->alignToAxis = 1;
    streak->faceCamera = 1;
    return streak;
}

CEffectModel* SpawnArrowTrailRing(D3DXVECTOR3 p, D3DXVECTOR3 axis, D3DXVECTOR4 colour, float size)
{
    const float a = 2 * rail_pi * Uniform();
    auto* ring = new CEffectModel(
        0.225, TubeDesc(p, D3DXVECTOR3(0, size, 0), a, pack_colour(colour, colour.w), D3DXVECTOR4(0, 0.98f, 3.0f, 0)),
        5);
    if (!BuildTube(*ring, 20, 1.0f, 0.9f, "effect09")) {
        delete ring;
        return nullptr;
    }
    ring->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(0.5f * size, 3 * size, 0.5f * size));
    ring->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.35f, 0.4f);
    ring->mesh.SetColorGradient(D3DXVECTOR4(1, 1, 1, 0), D3DXVECTOR4(0.118f, 0.569f, 1.0f, 0), EaseLinear);
    SetRingAlphas(*ring, 150, 100);
    AlignTube(*ring, axis);
    return ring;
}

} // namespace efEffect
