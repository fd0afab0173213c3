#include "effect/catalogue/talismans.h"

#include "base/random.h"
#include "core/effect_port.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/ailments.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr float talisman_turn = 2 * std::numbers::pi_v<float>;
// Three whole turns.
constexpr float talisman_spin = 18.849556f;
// The strip's width to its height.
constexpr float talisman_width = 0.33536586f;

// `part` of `whole`, as a share no larger than 1; all of it when the whole takes no time.
double ShareOf(double part, double whole)
{
    return whole > 0 ? std::min(part / whole, 1.0) : 1.0;
}

// A billboard or world quad in `layer` growing from nothing to `to` over its life, with the
// fade of the talismans' bursts.
template <class B, class... Extra>
B* GrowingGlow(const char* texture, const D3DXVECTOR3& at, D3DCOLOR colour, float from, float to, double life,
               int layer, float fade_in, float fade_out, Extra&&... extra)
{
    auto* b = SpawnParticle<B>(texture, life, Desc(at, from, from, 0, colour), layer, extra...);
    if (!b) return nullptr;
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(to, to));
    FadeInOut(*b, fade_in, fade_out);
    b->zEnable = 0;
    return b;
}

::CLightningVolt* PointedVolt(const D3DXVECTOR3& from, const D3DXVECTOR3& to, float width, float segment_length,
                              int segments, double life)
{
    const D3DXVECTOR3 middle = (from + to) / 2;
    auto* volt = new ::CLightningVolt(&from, &middle, &to, width, segment_length, segments, life);
    volt->taperEnds = 1;
    return volt;
}

} // namespace

CTalismanEffect::CTalismanEffect(double duration_, const D3DXVECTOR3& start_, const D3DXVECTOR3& end_, float angle_,
                                 float size_)
    : CCatalogueEffect(2, 0.0, 3), duration(duration_), start(start_), end(end_), size(size_), angle(angle_)
{
}

CTalismanEffect::~CTalismanEffect()
{
    delete talisman;
}

void CTalismanEffect::MakeTalisman(bool world_quad, D3DCOLOR colour)
{
    const BillboardDesc desc = Desc(start, talisman_width * size, size, angle, colour);
    const D3DXVECTOR3 up(0, 1, 0);
    if (world_quad)
        talisman = new CPrimitive(duration, desc, 2, 0, &up);
    else
        talisman = new CBillboard(duration, desc, 2);
    FadeInOut(*talisman, 0, 0.95f);
    if (!LoadEffectTexture(&talisman->texture, "fuda")) WarnOnce("picture", "fuda");
}

void CTalismanEffect::MoveTalisman(double dt, const D3DXVECTOR3& at, float rotation)
{
    if (!talisman) return;
    const double step = (updateGroups & EffectUpdateMask) ? dt : 0.0;
    talisman->age += step;
    talisman->Animate(step);
    talisman->current.position = at;
    talisman->current.rotation = rotation;
}

bool CTalismanEffect::Draw()
{
    DrawOwnedElement(talisman);
    return true;
}

COlvaneAttack::COlvaneAttack(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float angle_, double duration_, float size_)
    : CTalismanEffect(duration_, a, b, angle_, size_)
{
    MakeTalisman(true, 0xFFFFFFFF);
}

bool COlvaneAttack::Update(double dt)
{
    MoveTalisman(dt, start + (end - start) * float(ShareOf(time, duration)), angle);
    return time < duration;
}

COlvaneGourai::COlvaneGourai(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float angle_, double flight_time,
                             double hover_time, float size_)
    : CTalismanEffect(flight_time + hover_time, a, b, angle_, size_),
      flightShare(float(ShareOf(flight_time, flight_time + hover_time)))
{
    MakeTalisman(true, 0xFFFFFFFF);
}

D3DXVECTOR3 COlvaneGourai::PointAt(double u) const
{
    if (u < flightShare) return start + (end - start) * float(u / flightShare);
    return end;
}

float COlvaneGourai::RotationAt(double u) const
{
    if (u < flightShare || flightShare >= 1) return angle;
    const double v = (u - flightShare) / (1 - flightShare);
    return angle + talisman_spin * float(v * v * v);
}

bool COlvaneGourai::Update(double dt)
{
    const double t = time;
    const double u = ShareOf(t, duration);
    MoveTalisman(dt, PointAt(u), RotationAt(u));
    const bool flying = u < flightShare;
    const float reach = flying ? size / 3 : size / 3 * (1 + 2 * float(u - flightShare));
    const double interval = flying ? 0.02 : 0.15;
    const std::uint32_t n = EmissionCount(t, dt, interval);
    for (std::uint32_t j = 0; j < n; ++j) {
        // Each crackle where the talisman was at its own moment of the frame.
        const double tau = (t - dt) + j * interval;
        const D3DXVECTOR3 at = PointAt(ShareOf(tau, duration));
        for (int k = 0; k < 3; ++k) {
            const float elevation = talisman_turn * Uniform();
            const float azimuth = talisman_turn * Uniform();
            D3DXVECTOR3 d;
            DirectionFromAngles(&d, elevation, azimuth);
            const float segment_length = (1.8f + 0.4f * Uniform()) * reach;
            const int segments = 4 + random_between(int_range_t{0, 2147483647}) % 4;
            PointedVolt(at, at + 2 * reach * d, k == 0 ? reach : 0.5f * reach, segment_length, segments, 0.4);
        }
    }
    const double arrival = double(flightShare) * duration;
    if (CueDue(t, dt, arrival)) {
        const double left = duration - arrival;
        const float r = 3 * size;
        const double strike_delay = 0.9 * left;
        const D3DXVECTOR3 ground(end.x, 0.1f, end.z);
        GrowingGlow<CBillboard>("ball_02", end, 0x64000000, 0, 1.2f * r, left, 2, 0.8f, 0.9f);
        GrowingGlow<CBillboard>("ball_05", end, 0xF06464C8, 0, r, left, 5, 0.8f, 0.9f);
        const D3DXVECTOR3 up(0, 1, 0);
        if (auto* glow =
                GrowingGlow<CPrimitive>("ball_05", ground, 0xF06464C8, 0, 2 * r, 1.2 * left, 5, 0.8f, 0.9f, 0, &up))
            glow->zEnable = 1;
        const D3DXVECTOR3 top(end.x, end.y + 0.1f, end.z);
        for (int k = 0; k < 3; ++k)
            PointedVolt(top, ground, (k == 0 ? 1.2f : 0.6f) * size, 0, 0, 1.0)->time = -strike_delay;
        if (CBillboard* ring = SpawnGrowingBillboardSqrt("circle_11", ground, 0.7, 20.8f * size, 0x646464C8, 5))
            ring->age = -strike_delay;
        (new CThunderBall(&ground, 9.6f * size, 1.2f, true, 1.1))->time = -strike_delay;
        PlayEffectSound("ef104", 100, 0);
        PlayEffectSound("ef153", 100, 0.1 * strike_delay);
        PlaySounds({"ef146b", "ef931", "ef930b"}, strike_delay);
    }
    return t < duration;
}

COlvaneHold::COlvaneHold(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float angle_, double flight_time,
                         double hover_time, float size_)
    : CTalismanEffect(flight_time + hover_time, a, b, angle_, size_), flightTime(flight_time), hoverTime(hover_time)
{
    MakeTalisman(false, 0xFFFFFFFF);
}

bool COlvaneHold::Update(double dt)
{
    const double t = time;
    const double share = ShareOf(t, flightTime);
    MoveTalisman(dt, start + (end - start) * float(share),
                 t < flightTime ? angle + talisman_spin * float(share) : angle);
    if (CueDue(t, dt, flightTime)) {
        const double burst = 0.8 * hoverTime;
        const float r2 = 2 * size;
        GrowingGlow<CBillboard>("circle_02", end, 0x64FFFFFF, 0, 2.4f * r2, hoverTime, 6, 0.5f, 0.9f);
        GrowingGlow<CBillboard>("ball_05", end, 0xF0C86432, 0, 2 * r2, hoverTime, 5, 0.5f, 0.9f);
        for (int n = 0; n < 3; ++n)
            if (auto* ring = GrowingGlow<CBillboard>("circle_11", end, 0x28C86432, r2, 1.6f * r2, 0.6, 5, 0, 0.7f))
                ring->age = -(burst + 0.15 * n);
        for (int m = 0; m < 60; ++m) {
            const float puff = (0.8f + 0.4f * Uniform()) * r2;
            SpawnSmokeRing(end, m % 2 ? 0xA0C86432 : 0xA0969632, puff, 0.6, false, -(burst + 0.01 * m), 5.0f, 2);
        }
        (new CSmoke(end, 2 * r2, 0xC8969632, nullptr, 0.015, 1.0f, 0))->time = -burst;
        (new CBatFailItem(end, r2 / 3, 0.8f, 0xA0C86432, 0x78C86432))->time = -(burst + 0.2);
        PlayEffectSound("ef075", 100, 0);
        PlaySounds({"ef064", "ef098"}, burst);
    }
    return t < duration;
}

COlvaneSexy::COlvaneSexy(const D3DXVECTOR3& a, const D3DXVECTOR3& b) : CTalismanEffect(0.3, a, b, 0, 1.0f)
{
    MakeTalisman(false, 0xFFFFA0F0);
}

bool COlvaneSexy::Update(double dt)
{
    const double share = ShareOf(time, duration);
    MoveTalisman(dt, start + (end - start) * float(share),
                 time < duration ? angle + talisman_spin * float(share) : angle);
    return time < duration;
}

void COlvaneSexy::Create(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 80; ++i) {
        const float a = std::numbers::pi_v<float> + float(i) * std::numbers::pi_v<float> / 20;
        const D3DXVECTOR3 q = p + D3DXVECTOR3(k * std::cos(a), 0, k * std::sin(a));
        if (i == 0)
            for (int n = 0; n < 3; ++n)
                (new COlvaneSexy(p, q))->time = -0.05 * n;
        const double delay = 0.3 + 0.02 * i;
        for (int n = 0; n < 6; ++n) {
            const float h = 0.4f + 0.2f * Uniform();
            const float tilt = 0.4f * Uniform() - 0.2f;
            auto* heart = SpawnParticle<CBillboard>("heart_01", 0.4, Desc(q, h, h, tilt, 0xC8C86496), 5);
            const float elevation = talisman_turn * Uniform();
            const float azimuth = talisman_turn * Uniform();
            if (!heart) continue;
            D3DXVECTOR3 d;
            DirectionFromAngles(&d, elevation, azimuth);
            heart->positionChannel.Set(AnimLerp3D, EaseSqrt, q + 6 * d);
            heart->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(3 * h, 3 * h));
            FadeInOut(*heart, 0.1f, 0.8f);
            heart->zEnable = 0;
            heart->age = -delay;
        }
        SpawnShineFlash(q, 0xC86496, 3.5f, 0.5, 0x00C86496, delay);
    }
    PlaySounds({"ef037", "ef044"});
    PlaySounds({"ef071", "ef075", "ef108", "ef112", "ef70z2"}, 0.3);
}

} // namespace efEffect
