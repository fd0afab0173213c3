#include "effect/catalogue/blizzard.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/streaks.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"
#include "effect/lightning/thunder_ball.h"
#include "effect/mesh/effect_model.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float storm_pi = 3.1415927f;
constexpr float storm_turn = 6.2831855f;
// 110°: the slant of the snow.
constexpr float storm_slant = 1.9198622f;

D3DCOLOR storm_snow_colour()
{
    const std::uint32_t alpha = 160 + IntegerDraw() % 80;
    return (alpha << 24) + 0xFFFFFF;
}

// A billboard that grows from nothing to `size` along EaseRoot16 over its life.
CBillboard* storm_growing(const char* texture, const D3DXVECTOR3& at, double lifetime, float size, D3DCOLOR colour,
                          int layer)
{
    auto* b = SpawnParticle<CBillboard>(texture, lifetime, Desc(at, 0, 0, 0, colour), layer);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseRoot16, D3DXVECTOR2(size, size));
    FadeInOut(*b, 0, 0.8f);
    b->zEnable = 0;
    return b;
}

CBillboard* storm_area(const D3DXVECTOR3& at, double lifetime, float size)
{
    auto* area = new CBillboard(lifetime, Desc(at, 0, 0, 0, 0xFFFFFFFF), 5);
    area->sizeChannel.Set(AnimLerp2D, EaseRoot16, D3DXVECTOR2(size, size));
    return area;
}

D3DCOLOR storm_dot_colour(int kind, bool ring)
{
    constexpr D3DCOLOR colours[8] = {0, 0xE6C83232, 0xFF3232C8, 0xA064F064, 0xA0969632, 0xF0643296, 0xB4C86432, 0};
    if (kind >= 1 && kind <= 6) return colours[kind];
    if (kind == 7) return ring ? 0xFF3232C8 : 0xA0FFFFFF;
    return ring ? 0xA06464C8 : 0xA0FFFFFF;
}

void storm_flicker_circles(const D3DXVECTOR3& at, double lifetime, float size, D3DCOLOR colour, bool sphere)
{
    for (int i = 0; i < 3; ++i) {
        auto* c = SpawnParticle<CBillboard>("circle_11", lifetime, Desc(at, size, size, 0, colour), 5);
        if (!c) continue;
        c->alphaChannel.Set(AnimFadeInOut, EaseRandomStep, 0.0f, 1.0f);
        if (sphere) {
            c->zEnable = 0;
            c->age = -0.4;
        }
    }
}

void storm_dot(const D3DXVECTOR3& at, double lifetime, float size, D3DCOLOR colour, double delay)
{
    auto* dot = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(at, size, size, 0, colour), 5);
    if (!dot) return;
    FadeInOut(*dot, 0.1f, 0.9f);
    dot->age = -delay;
}

} // namespace

CBlizzard::CBlizzard(const D3DXVECTOR3& position_, bool registered, bool no_circle, double duration_, double start_time,
                     float radius_, float spread_)
    : CCatalogueEffect(registered ? effect_layer_none : 5, start_time, registered ? 5 : 0), duration(duration_),
      position(position_), radius(radius_), spread(spread_)
{
    if (!registered) area = storm_area(position, duration, radius);
    if (!no_circle) storm_growing("circle_11", position, duration, radius, 0x786464C8, 5);
}

CBlizzard::~CBlizzard()
{
    delete area;
}

void CBlizzard::Create(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 2; ++i)
        new CBlizzard(p, true, false, 3.0, 0, 8 * s, 12 * (1 + 0.3f * float(i)) * s);
    for (const char* sound : {"ef077b", "ef117c", "ef121"})
        PlayEffectSound(sound, 100, 0);
}

bool CBlizzard::Update(double dt)
{
    if (area) {
        area->age += dt;
        if (!area->Animate(dt)) return false;
    }
    const float w = spread;
    const std::uint32_t streaks = 4 * EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < streaks; ++i) {
        const bool odd = i % 2 == 1;
        const double lifetime = 0.3 + 0.1 * RandomFraction();
        const float z = (0.2f + 0.2f * Uniform()) * w;
        const float q = (0.002f + 0.018f * Uniform()) * z;
        const D3DCOLOR colour = storm_snow_colour();
        const float phi = odd ? -storm_slant : storm_pi - storm_slant;
        const float v = 2 * Uniform() - 1;
        const float k = area ? 1.0f : 2 - std::fabs(v);
        const float across = Uniform() * w * k;
        const D3DXVECTOR3 at(odd ? position.x + across : position.x - across,
                             position.y + w * v + (odd ? 0.3f : -0.3f) * w, position.z);
        SpawnSparkStreak(at, colour, lifetime, k * z, q, phi, 2.7f + 0.5f * Uniform());
    }
    const std::uint32_t flakes = EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < flakes; ++i) {
        const double lifetime = 0.6 + 0.2 * RandomFraction();
        const float b = (0.05f + 0.05f * Uniform()) * w;
        const D3DCOLOR colour = storm_snow_colour();
        const float v = 2 * Uniform() - 1;
        float d = 1, c = 1;
        if (!area) {
            c = 1.2f;
            d = 1 + 0.5f * std::cos((0.5f * v - 0.2f) * storm_pi);
        }
        const D3DXVECTOR3 q(position.x + w * d, position.y + w * v * c + 0.3f * w, position.z);
        auto* flake = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(q, b, 0.5f * b, -storm_slant, colour), 5);
        if (!flake) continue;
        const D3DXVECTOR3 swing(std::sin(-storm_slant), std::cos(-storm_slant), 0);
        flake->positionChannel.Set(AnimLerp3D, EaseSinHalf, q + swing * (2 * w * d));
        FadeInOut(*flake, 0.1f, 0.9f);
        flake->zEnable = 0;
    }
    return area ? true : time < duration;
}

void CBlizzard::CollectScreenRects(std::vector<RECT>& rects)
{
    AppendAreaRect(area, rects);
}

void SpawnBlizzardQuartet(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 2; ++i) {
        const float m = (1 + 0.3f * float(i)) * s;
        new CBlizzard(p, true, false, 3.0, 0, 8 * s, 12 * m);
        new CBlizzard(p, true, false, 3.0, 0, 11 * s, 16.5f * m);
    }
    for (const char* sound : {"ef077b", "ef117c", "ef121", "ef075"})
        PlayEffectSound(sound, 100, 0);
}

void SpawnBlizzardQuartetSilent(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 2; ++i) {
        const float m = (1 + 0.3f * float(i)) * s;
        new CBlizzard(p, true, true, 3.0, 0, 8 * s, 12 * m);
        new CBlizzard(p, true, true, 3.0, 0, 11 * s, 16.5f * m);
    }
}

bool AnimVortex3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                  const D3DXVECTOR3* p1, const D3DXVECTOR3*)
{
    const float e = CurveOf(user, duration > 0 ? age / duration : 1.0);
    const float r = p1->y * (1 - std::sqrt(std::sqrt(e)));
    const float theta = p1->x + 2 * storm_turn * e * e;
    *out = D3DXVECTOR3(start->x + r * std::sin(theta), start->y + p1->z * e * e * e, start->z + r * std::cos(theta));
    return true;
}

void SpawnSmokeVortex(const D3DXVECTOR3& p, float s)
{
    for (int i = 0; i < 10; ++i) {
        ModelDesc d;
        d.position = p;
        d.scale = D3DXVECTOR3(4 * s, 0, 4 * s);
        d.topColor = 0x506464C8;
        d.bottomColor = 0x783232C8;
        d.uvRect = D3DXVECTOR4(0, 0, 8, 1);
        auto* ring = new CEffectModel(0.7, d, 5);
        // A ring whose mesh cannot be built stays an empty mesh effect for its time.
        if (!ring->mesh.CreateCylinder(32, 0.5f, 1.0f)) continue;
        if (!LoadEffectTexture(&ring->texture, "effect06")) WarnOnce("picture", "effect06");
        ring->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(0, 0, 0));
        ring->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.4f, 0.9f);
        ring->mesh.SetColorGradient(D3DXVECTOR4(0.392f, 0.392f, 0.784f, 0.314f),
                                    D3DXVECTOR4(0.196f, 0.196f, 0.784f, 0.471f), EaseLinear);
        ring->time = -0.1 * i;
    }
    for (int o = 0; o < 6; ++o) {
        const float theta0 = float(o) * storm_pi / 3;
        for (int k = 0; k < 50; ++k) {
            const float z = (0.3f + 0.15f * Uniform()) * s;
            const float rotation = storm_turn * Uniform();
            auto* puff = SpawnParticle<CBillboard>("smoke", 0.8, Desc(p, z, z, rotation, 0x78F0F0F0), 2);
            const float g = (0.7f + 0.3f * Uniform()) * 0.94117653f;
            if (!puff) continue;
            puff->positionChannel.Set(AnimVortex3D, EaseLinear, D3DXVECTOR3(theta0, 6 * s, 5 * s));
            puff->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(1.5f * z, 1.5f * z));
            FadeInOut(*puff, 0.15f, 0.7f);
            puff->colorChannel.Set(AnimLerpColor, EaseSquare, D3DXVECTOR4(g, g, g, 0.47058827f));
            puff->age = -0.02 * k;
        }
    }
    for (int k = 0; k < 25; ++k) {
        const float q = float(k) / 25;
        const float a = storm_turn * Uniform();
        const float r = 0.9f + 0.2f * Uniform();
        const float d = (1 - EaseRoot4(q)) * 6 * s * r;
        const float rise = (0.7f + 0.6f * Uniform()) * 5 * s * q;
        const float c = (0.15f + 0.15f * Uniform()) * s;
        const D3DXVECTOR3 at(p.x + d * std::cos(a), p.y + rise, p.z + d * std::sin(a));
        auto* cross = SpawnParticle<CBillboard>("cross_01", 0.3, Desc(at, c, c, storm_pi / 4, 0xFFFFFFFF), 5);
        if (!cross) continue;
        FadeInOut(*cross, 0.4f, 0.6f);
        cross->zEnable = 0;
        cross->age = -(0.4 + 0.04 * k);
    }
    for (const char* sound : {"ef048", "ef075", "ef098", "ef112", "ef077"})
        PlayEffectSound(sound, 100, 0);
}

CBlackHole::CBlackHole(const D3DXVECTOR3& position_, double start_time, float size_, double duration_)
    : CCatalogueEffect(5, start_time), duration(duration_), position(position_), size(size_)
{
    area = storm_area(position, duration, size);
}

CBlackHole::~CBlackHole()
{
    delete area;
}

bool CBlackHole::Update(double dt)
{
    if (!area) return false;
    if (time >= 0.01 && time - dt < 0.01) {
        CThunderBall::Create(&position, 1.1f * size, size / 15, true, duration);
        storm_growing("circle_19", position, duration, 1.4f * size, 0xB4643296, 5);
        for (int i = 0; i < 2; ++i)
            storm_growing("circle_02", position, duration, size, 0xFFFFFFFF, 6);
    }
    area->age += dt;
    return area->Animate(dt);
}

void CBlackHole::CollectScreenRects(std::vector<RECT>& rects)
{
    AppendAreaRect(area, rects);
}

float EaseRandomStep(double)
{
    return IntegerDraw() % 2 == 0 ? 1.0f : 0.0f;
}

void SpawnDotSphere(const D3DXVECTOR3& p, int kind, float s)
{
    const D3DCOLOR c = storm_dot_colour(kind, false);
    for (int step = 0; step < 30; ++step) {
        const float q = float(step) / 30;
        const float latitude = q * storm_pi - storm_pi / 2;
        const double delay = 0.4 * q;
        for (int i = 0; i < 6; ++i) {
            const float phi = float(i) * storm_pi / 3;
            const D3DXVECTOR3 v(std::cos(latitude) * std::cos(phi), std::sin(latitude),
                                std::cos(latitude) * std::sin(phi));
            storm_dot(p + v * s, 1.6 - 0.4 * q, 0.2f * s, c, delay);
        }
    }
    storm_flicker_circles(p, 1.2, s, c, true);
    PlayEffectSound("ef048", 100, 0);
    PlayEffectSound("ef075b", 100, 0);
    PlayEffectSound("ef228", 100, 0.4);
    PlayEffectSound("ef109b", 100, 0.4);
}

void SpawnDotRing(const D3DXVECTOR3& p, int kind, float s)
{
    const D3DCOLOR c = storm_dot_colour(kind, true);
    const EffectCamera& camera = GetEffectCamera();
    D3DXMATRIX facing;
    D3DXMatrixRotationYawPitchRoll(&facing, camera.yaw, camera.pitch, camera.roll);
    for (int i = 0; i < 60; ++i) {
        const float a = storm_turn * float(i) / 60;
        const D3DXVECTOR3 local(std::sin(a), std::cos(a), 0);
        D3DXVECTOR3 v;
        D3DXVec3TransformNormal(&v, &local, &facing);
        storm_dot(p + v * s, 0.6, 0.2f * s, c, 0);
    }
    storm_flicker_circles(p, 0.6, s, c, false);
}

} // namespace efEffect
