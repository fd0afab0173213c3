#include "effect/catalogue/fire_spear.h"

#include "core/effect_port.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/area_heal.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/rotate_hit.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr float spear_turn = 2 * std::numbers::pi_v<float>;
// The weapon pictures are a row of eight cells whose content is 14 wide to 97 high.
constexpr float spear_width = 0.14432989f;
constexpr double trail_interval_rising = 0.15;
constexpr double trail_interval_flying = 0.025;

// A unit vector along `v`, or (0, 0, 1) for a vector of no length.
D3DXVECTOR3 UnitOr(const D3DXVECTOR3& v)
{
    if (D3DXVec3Length(&v) == 0) return D3DXVECTOR3(0, 0, 1);
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// A weapon's turn point: behind the caster along the ground and 4.5 to 6.5 up.
D3DXVECTOR3 TurnBehind(const D3DXVECTOR3& p, const D3DXVECTOR3& back, float behind)
{
    const float lift = 5 * (0.9f + 0.4f * Uniform());
    return p - behind * back + D3DXVECTOR3(0, lift, 0);
}

} // namespace

D3DXVECTOR3 GroundDirection(const D3DXVECTOR3& from, const D3DXVECTOR3& to)
{
    return UnitOr(D3DXVECTOR3(to.x - from.x, 0, to.z - from.z));
}

CFireSpear::CFireSpear(const char* texture, const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, float s1,
                       float s2, int n, double rise_time, double hold_time, double flight_time, double launch_time)
    : CCatalogueEffect(2, 0.0, 3), duration(rise_time + hold_time + flight_time), launchTime(launch_time),
      riseEnd(duration > 0 ? float(rise_time / duration) : 0.0f),
      flightStart(duration > 0 ? float((rise_time + hold_time) / duration) : 0.0f), start(a), turn(b), target(c),
      direction(UnitOr(c - b)), spearSize(s1), impactSize(s2), rings(n), fireStyle(launch_time >= 0 ? 1 : 0)
{
    sprite = new CPRSprite(duration, Desc(a, spear_width * s1, s1, 0, 0xFFFFFFFF), 2, 0, &direction);
    sprite->faceCamera = 1;
    sprite->sheet.mode = 1;
    sprite->sheet.cycle = 0.7;
    sprite->sheet.cellWidth = 0.125f;
    sprite->sheet.cellHeight = 1.0f;
    sprite->sheet.columns = 8;
    sprite->sheet.rows = 1;
    sprite->sheet.frameCount = 8;
    sprite->sheet.firstFrame = 0;
    sprite->sheet.curve = EaseLinear;
    FadeInOut(*sprite, riseEnd, 0.99f);
    if (!LoadEffectTexture(&sprite->texture, texture)) WarnOnce("picture", texture);
}

CFireSpear::~CFireSpear()
{
    delete sprite;
}

D3DXVECTOR3 CFireSpear::PointAt(double u) const
{
    if (u < riseEnd) return start + (turn - start) * float(u / riseEnd);
    if (u < flightStart) return turn;
    // A flight of no time is over as soon as it starts.
    if (flightStart >= 1) return target;
    return turn + (target - turn) * float((u - flightStart) / (1 - flightStart));
}

bool CFireSpear::Update(double dt)
{
    const double step = (updateGroups & EffectUpdateMask) ? dt : 0.0;
    const double t = time;
    const double u = duration > 0 ? std::min(t / duration, 1.0) : 1.0;
    if (sprite) {
        sprite->age += step;
        sprite->Animate(step);
        sprite->current.position = PointAt(u);
    }
    const double flight_at = double(flightStart) * duration;
    if (fireStyle) {
        if (CueDue(t, dt, launchTime)) {
            PlayEffectSound("ef063", 100, 0);
            PlayEffectSound("ef064", 100, 0);
        }
        if (t >= launchTime) {
            // The trail is laid one frame late: this frame's slots are those the last frame crossed.
            const double interval = u < flightStart ? trail_interval_rising : trail_interval_flying;
            const std::uint32_t slots = EmissionCount(t - dt, dt, interval);
            for (std::uint32_t k = 0; k < slots; ++k) {
                const double tau = (t - dt) + k * interval;
                const D3DXVECTOR3 at = PointAt(duration > 0 ? std::min(tau / duration, 1.0) : 1.0);
                for (int j = 0; j < 8; ++j)
                    SpawnSmokeRing(at + 0.125f * spearSize * float(j) * direction, 0xC8C85032, 0.2f * spearSize, 0.4,
                                   true, t - tau, 5.0f, 5);
            }
        }
    }
    if (CueDue(t, dt, flight_at)) {
        if (rings > 0) {
            for (int m = 0; m < rings; ++m)
                SpawnFireSpearRings(*this, 0.1 * m, fireStyle ? 0x78C85032 : 0x786464C8);
            PlayEffectSound("ef044", 100, 0);
        }
        PlayEffectSound("ef037", 100, 0);
    }
    if (u < 1) return true;
    if (impactSize > 0) {
        const float s2 = impactSize;
        if (fireStyle) {
            new CFire(burning_t{target, 0.075f * s2, 1.5f * s2, 13, 0xA0C85032, 0xC8F0321F, 0.035, 1.4, s2 / 2, s2 / 2},
                      true);
            SpawnGrowingBillboard("circle_11", target + D3DXVECTOR3(0, 0.5f * s2, 0), 0.7, 2.5f * s2, 0x64C85032, 5);
            PlaySounds({"ef063", "ef064", "ef704", "ef703"});
        } else {
            SpawnHitSparksRedRings(target, s2);
            PlayEffectSound("sb020", 100, 0);
        }
    }
    return false;
}

bool CFireSpear::Draw()
{
    DrawOwnedElement(sprite);
    return true;
}

void SpawnFireSpearRings(const CFireSpear& spear, double d, D3DCOLOR colour)
{
    const D3DXVECTOR3& b = spear.turn;
    const D3DXVECTOR3& e = spear.direction;
    const float s1 = spear.spearSize;
    if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_04", b, 0.6, 4.5f * s1, 0x646464C8, &e)) {
        ring->zEnable = 0;
        ring->age = -d;
    }
    for (int j = 0; j < 5; ++j) {
        const float v = float(j) / 5;
        const float spin = spear_turn * Uniform();
        auto* wind =
            SpawnParticle<CPrimitive>("wind_00", 0.6, Desc(b + 0.5f * s1 * v * e, 0, 0, spin, colour), 5, 1, &e);
        if (!wind) continue;
        wind->zEnable = 0;
        const float g = 1.5f * s1 * (1 - 0.1f * v);
        wind->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(g, g));
        FadeInOut(*wind, 0, 0.7f);
        wind->age = -(0.05 * v + d);
    }
}

void SpawnEffectId439(const D3DXVECTOR3& p, const D3DXVECTOR3& q, float k)
{
    constexpr std::array<double, 9> delays = {0.8, 0.2, 0.6, 0.4, 0.0, 0.7, 0.1, 0.5, 0.3};
    const D3DXVECTOR3 u = GroundDirection(p, q);
    for (std::size_t i = 0; i < delays.size(); ++i) {
        const float phi = float(i) * std::numbers::pi_v<float> / 8 - std::numbers::pi_v<float> / 2;
        const D3DXVECTOR3 v(u.x * std::cos(phi) + u.z * std::sin(phi), 0, u.z * std::cos(phi) - u.x * std::sin(phi));
        const D3DXVECTOR3 b = TurnBehind(p - 6.5f * v, u, 5);
        const double d = delays[i];
        auto* spear = new CFireSpear("spear_f", p, b, q, 5.0f, k, 1, 0.5, 1.5, 0.25, 1.6 - d);
        spear->time = -d;
    }
    PlaySounds({"ef075", "ef109b"});
}

void SpawnEffectId448(const char* texture, const D3DXVECTOR3& p, const D3DXVECTOR3& q)
{
    new CFireSpear(texture, p, TurnBehind(p, GroundDirection(p, q), 5.75f), q, 3.0f, 0, 0, 0.3, 0.05, 0.25, -1.0);
}

void SpawnEffectId438(const D3DXVECTOR3& p, float k)
{
    for (int i = 0; i < 30; ++i) {
        const bool spear = i % 2 == 0;
        const float theta = spear_turn * Uniform();
        const float rho = 13 * std::sqrt(Uniform());
        const D3DXVECTOR3 a = p + D3DXVECTOR3(0, 13, 0);
        const D3DXVECTOR3 b = p + D3DXVECTOR3((rho + 8) * std::cos(theta), 13, (rho + 8) * std::sin(theta));
        const D3DXVECTOR3 c = p + D3DXVECTOR3((rho + 1) * std::cos(theta), 0, (rho + 1) * std::sin(theta));
        auto* weapon = new CFireSpear(spear ? "spear_n" : "sword_n", a, b, c, 5.0f, spear ? k : 0, spear ? 1 : 0, 0.5,
                                      1.0, 0.2, -1.0);
        weapon->time = -0.01 * i;
    }
    PlaySounds({"ef075", "ef109b"});
    PlaySounds({"ef060", "ef061", "ef803"}, 1.5);
}

void SpawnEffectId440(const D3DXVECTOR3& p, const D3DXVECTOR3& q, float k)
{
    const D3DXVECTOR3 rally = p + 7 * UnitOr(p - q);
    for (int i = 0; i < 60; ++i) {
        const bool spear = i % 2 == 0;
        const float theta = spear_turn * Uniform();
        const float rho = 14 * std::sqrt(Uniform());
        const D3DXVECTOR3 around(rho * std::cos(theta), 0, rho * std::sin(theta));
        const float lift = 6.5f * (1 + Uniform());
        const D3DXVECTOR3 b = rally + around + D3DXVECTOR3(0, lift, 0);
        auto* weapon = new CFireSpear(spear ? "spear_n" : "sword_n", p, b, q + around, 5.0f, spear ? k : 0,
                                      spear ? 1 : 0, 0.5, 1.25, 0.25, -1.0);
        weapon->time = -0.01 * i;
    }
    PlaySounds({"ef075", "ef109b"});
    for (int j = 0; j < 2; ++j)
        PlaySounds({"ef060", "ef061", "ef803", "sb022"}, 1.75 + 0.5 * j);
}

void SpawnEffectId444(const D3DXVECTOR3& p, float h, float k)
{
    const D3DXVECTOR3 q = p + D3DXVECTOR3(0, h, 0);
    new CConcentrate(q, 0x78FFFFFF, 5, 0.15, 0.005, 6 * k, 0.2f);
    new CConcentrate(q, 0x78C86432, 5, 0.15, 0.005, 6 * k, 0.2f);
    for (int i = 0; i < 3; ++i)
        if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_11", q, 0.4, 3.75f * k, 0x64C86432))
            ring->age = -0.08 * i;
    for (int i = 0; i < 2; ++i)
        if (CPrimitive* ring = SpawnGrowingPrimitiveSqrt("circle_04", q, 0.4, 7.5f * k, 0x64FFFFFF))
            ring->age = -0.08 * i;
    for (int i = 0; i < 3; ++i)
        if (CEffectModel* disc =
                SpawnEffectCylinderTinted(q + D3DXVECTOR3(0, 0.1f, 0), 0x64DC4B4B, 8 * k / 3, 0x64964B64, 0.3f, 0.5))
            disc->time = -0.05 * i;
    for (const float spin : {0.3f, -0.3f})
        SpawnSpinBand(p, 0xC8C83232, k, spin * std::numbers::pi_v<float>, 1.2f);
    const D3DXVECTOR3 up(0, 1, 0);
    for (int j = 0; j < 10; ++j) {
        const float end_size = (0.8f + 0.9f * Uniform()) * k;
        const float rotation = spear_turn * Uniform();
        const std::uint32_t alpha = 100 + IntegerDraw() % 50;
        const double life = 0.35 + 0.15 * RandomFraction();
        if (CPrimitive* wind = SpawnWindStreak(p, 1.0f, end_size, rotation, (alpha << 24) | 0xFFFFFF, &up, life))
            wind->age = -0.025 * j;
    }
    PlaySounds({"ef044", "ef061", "ef703", "ef908", "ef933"});
}

} // namespace efEffect
