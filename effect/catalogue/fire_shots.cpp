#include "effect/catalogue/fire_shots.h"

#include "core/effect_port.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/fire_ground.h"
#include "effect/catalogue/wind.h"
#include "effect/core/anim_channel.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr double fire_smoke_interval = 0.025;
constexpr float fire_shot_speed = 20;

// A spiral in the vertical x-y plane: angle and radius eased from (·, φ0, r0) to (·, φ1, r1);
// the point is start + r (cos φ, sin φ, 0).
bool AnimFireOrbit3D(D3DXVECTOR3* out, const D3DXVECTOR3* start, double age, double duration, const void* user,
                     const D3DXVECTOR3* p1, const D3DXVECTOR3* p2)
{
    const double u = duration > 0 ? std::min(age / duration, 1.0) : 1.0;
    const float e = CurveOf(user, u);
    const float phi = p1->y + (p2->y - p1->y) * e;
    const float r = p1->z + (p2->z - p1->z) * e;
    *out = *start + D3DXVECTOR3(r * std::cos(phi), r * std::sin(phi), 0);
    return age < duration;
}

// The frame time, or none while the effect's update groups are masked out.
double MaskedDt(const CEffect& effect, double dt)
{
    return (effect.updateGroups & EffectUpdateMask) ? dt : 0.0;
}

void SpawnFireSmoke(const CBillboard& carrier, D3DCOLOR colour, float size, double time, double dt, bool depth_test)
{
    const std::uint32_t n = EmissionCount(time, dt, fire_smoke_interval);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float s = (0.7f + 0.1f * Uniform()) * size;
        if (CBillboard* b = SpawnSmokeDrift(nullptr, 0.4, carrier.current.position, colour, s); b && !depth_test)
            b->zEnable = 0;
    }
}

// The carrier no layer holds, and the smoke trail with after-images along the same path.
template <class Path>
CBillboard* LaunchFire(const D3DXVECTOR3& start, float size, D3DCOLOR colour, double lifetime, bool trail_depth,
                       Path path)
{
    auto* carrier = new CBillboard(lifetime, Desc(start, size, size, 0, 0xFFFFFFFF), 5);
    path(*carrier);
    if (auto* trail = SpawnParticle<CBBAfter>("smoke", lifetime, Desc(start, size, size, 0, colour), 5)) {
        path(*trail);
        trail->continueBits = 0;
        trail->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 0));
        FadeInOut(*trail, 0.1f, 1.0f);
        trail->afterImageInterval = 0.033;
        trail->afterImageDuration = 0.3;
        if (!trail_depth) trail->zEnable = 0;
    }
    PlayEffectSound("ef064", 100, 0);
    PlayEffectSound("ef063", 100, 0);
    return carrier;
}

} // namespace

bool AdvanceFireballFlight(CEffect& effect, CBillboard* carrier, float size, D3DCOLOR colour, double dt)
{
    if (!carrier) return false;
    const double step = MaskedDt(effect, dt);
    carrier->age += step;
    if (!carrier->Animate(step)) return false;
    SpawnFireSmoke(*carrier, colour, size, effect.time, step, false);
    return true;
}

void CollectCarrierRect(const CBillboard* carrier, std::vector<RECT>& rects)
{
    if (!carrier) return;
    float r[4];
    carrier->GetScreenRect(r);
    const float dx = 0.2f * (r[2] - r[0]);
    const float dy = 0.2f * (r[3] - r[1]);
    rects.push_back(RECT{LONG(r[0] + dx), LONG(r[1] + dy), LONG(r[2] - dx), LONG(r[3] - dy)});
}

CFireShoot::CFireShoot(const D3DXVECTOR3& position, D3DCOLOR colour_, float speed, float flight_time, float arc_height,
                       bool ground_flames, double start_time, float facing, float size_)
    : CCatalogueEffect(5, start_time, 0), flightTime(flight_time), start(position), landing(position), size(size_),
      colour(colour_)
{
    start.z -= 1;
    landing.z -= 1;
    if (speed == 0) speed = fire_shot_speed;
    if (flightTime == 0) flightTime = 1.0;
    const double a = (facing - 1) * std::numbers::pi / 2;
    const float reach = float(speed * flightTime);
    landing += D3DXVECTOR3(reach * float(std::cos(a)), reach * float(std::sin(a)), 0);
    if (arc_height > 0) landing.y = 0;
    const D3DXVECTOR3 lift(0, arc_height, 0);
    carrier = LaunchFire(start, size, colour, flightTime, true, [&](CBillboard& b) {
        b.positionChannel.Set(AnimArc3D, EaseLinear, landing, lift);
        b.continueBits = CBillboard::continue_position;
    });
    if (!ground_flames) return;
    // Two rows of three flames running apart from the landing point, lit 0.1 s before it lands.
    const double lead = std::max(0.0, flightTime - 0.1);
    for (float side : {facing, -facing}) {
        halvex::core::EffectRequest r;
        r.id = 116;
        r.position = {landing.x, landing.y, landing.z};
        r.orientation = {side, 0, 0};
        r.scale = 0.5f * size;
        r.param = 3.0f;
        if (CEffect* flame = CGroundFlame::Create(r, 0xC8643296, false)) {
            flame->time = -lead;
            groundFlames.push_back(flame);
        }
    }
}

CFireShoot::~CFireShoot()
{
    delete carrier;
    for (CEffect* flame : groundFlames)
        delete flame;
}

bool CFireShoot::Update(double dt)
{
    if (!carrier) return false;
    const double step = MaskedDt(*this, dt);
    for (auto it = groundFlames.begin(); it != groundFlames.end();) {
        CEffect* flame = *it;
        flame->time += step;
        if (flame->time < 0 || flame->Update(step)) {
            ++it;
            continue;
        }
        it = groundFlames.erase(it);
        delete flame;
    }
    if (time < flightTime) {
        carrier->age += step;
        if (carrier->Animate(step)) {
            SpawnFireSmoke(*carrier, colour, size, time, step, true);
            return true;
        }
    }
    return !groundFlames.empty();
}

void CFireShoot::CollectScreenRects(std::vector<RECT>& rects)
{
    if (time < flightTime) CollectCarrierRect(carrier, rects);
    for (CEffect* flame : groundFlames)
        if (flame->time >= 0) flame->CollectScreenRects(rects);
}

CFireBall::CFireBall(const D3DXVECTOR3& position, D3DCOLOR colour_, float dy, double start_time, float dx, float size_)
    : CCatalogueEffect(5, start_time, 0), start(position), size(size_), colour(colour_)
{
    start.z -= 1;
    D3DXVECTOR3 d(dx, dy, 0);
    D3DXVec3Normalize(&d, &d);
    // Only a throw that comes down onto the ground from above it lands.
    if (!(d.y < 0) || !(start.y >= 0)) {
        LogOnce("fireball:no-landing",
                "efEffect: warning: a fireball thrown with no way down to the ground ends at once");
        return;
    }
    target = D3DXVECTOR3(start.x - start.y * d.x / d.y, 0, start.z);
    flightTime = -double(start.y) / (fire_shot_speed * double(d.y));
    carrier = LaunchFire(start, size, colour, flightTime, false,
                         [&](CBillboard& b) { b.positionChannel.Set(AnimLerp3D, EaseLinear, target); });
}

CFireBall::~CFireBall()
{
    delete carrier;
}

bool CFireBall::Update(double dt)
{
    return AdvanceFireballFlight(*this, carrier, size, colour, dt);
}

void CFireBall::CollectScreenRects(std::vector<RECT>& rects)
{
    CollectCarrierRect(carrier, rects);
}

CRotateFireBall::CRotateFireBall(const D3DXVECTOR3& position, float phase, double start_time, float size_)
    : CCatalogueEffect(5, start_time, 0), centre(position), size(size_)
{
    const float turn = 2 * std::numbers::pi_v<float>;
    const float sigma = phase >= 0 ? 1.0f : -1.0f;
    const D3DXVECTOR3 from(0, turn * phase, 0);
    const D3DXVECTOR3 to(0, turn * (phase + sigma), 5 * size);
    carrier = LaunchFire(centre, size, colour, duration, false,
                         [&](CBillboard& b) { b.positionChannel.Set(AnimFireOrbit3D, EaseLinear, from, to); });
}

CRotateFireBall::~CRotateFireBall()
{
    delete carrier;
}

bool CRotateFireBall::Update(double dt)
{
    return AdvanceFireballFlight(*this, carrier, size, colour, dt);
}

void CRotateFireBall::CollectScreenRects(std::vector<RECT>& rects)
{
    CollectCarrierRect(carrier, rects);
}

CFireBreath::CFireBreath(double delay, const D3DXVECTOR3& position, const D3DXVECTOR3& offset, float size_,
                         D3DCOLOR colour_)
    : CCatalogueEffect(effect_layer_none, 0), flightTime(double(D3DXVec3Length(&offset)) / 100), start(position),
      target(position + offset), size(size_), colour(colour_)
{
    time = -delay;
}

void CFireBreath::Create(const D3DXVECTOR3& position, const D3DXVECTOR3& aim, float size, int kind, double duration)
{
    constexpr D3DCOLOR colours[] = {0xC8C85032, 0xC86464C8, 0xA064FA14, 0xC8969632, 0xC8643296, 0xC8C86432};
    const D3DCOLOR colour = kind >= 1 && kind <= 6 ? colours[kind - 1] : colours[0];
    const D3DXVECTOR3 d = aim - position;
    const int waves = int(std::max(duration / 0.2, 1.0));
    for (int k = 0; k < 5; ++k) {
        const double phi = (k - 2) * std::numbers::pi / 10;
        const float c = float(std::cos(phi));
        const float s = float(std::sin(phi));
        const D3DXVECTOR3 r(d.x * c + d.z * s, d.y, -d.x * s + d.z * c);
        for (int j = 0; j < waves; ++j)
            new CFireBreath(0.2 * j, position, r, size, colour);
    }
    PlayEffectSound("ef064", 100, 0);
    PlayEffectSound("ef063", 100, 0);
}

bool CFireBreath::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.01);
    for (std::uint32_t i = 0; i < n; ++i) {
        const double tau = (time - dt) + 0.01 * i;
        const float p = float(tau / flightTime);
        const D3DXVECTOR3 x = start + (target - start) * p;
        const float r = (0.7f + 0.1f * Uniform()) * size;
        SpawnBreathSmoke(x, colour, (0.2f + 0.8f * p) * r, nearLayer ? 3 : 5, 0.4);
    }
    return time < flightTime;
}

CBillboard* SpawnBreathSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, int layer, double lifetime)
{
    const float q = (0.4f + 0.2f * Uniform()) * size;
    CBillboard* b = SpawnParticle<CBillboard>("smoke", lifetime, Desc(position, q, q, 0, colour), layer);
    if (!b) return nullptr;
    const float theta = 2 * std::numbers::pi_v<float> * Uniform();
    const float m = 2 * Uniform();
    const D3DXVECTOR3 h = D3DXVECTOR3(std::cos(theta), 0, std::sin(theta)) * (m * size);
    const float k = -1.3f - 0.3f * Uniform();
    const float lift = (1.5f + 0.5f * Uniform()) * size;
    const D3DXVECTOR3 g(k * h.x, lift, k * h.z);
    const float l = float(lifetime);
    b->positionChannel.Set(AnimBallistic3D, EaseLinear, h / l, g / (l * l));
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * q, 2.4f * q));
    FadeInOut(*b, 0.2f, 0.6f);
    return b;
}

CEffect* SpawnEffectId114(const halvex::core::EffectRequest& request, D3DCOLOR colour, bool arc, bool ground_flames)
{
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    const float s = request.scale;
    const float f = request.orientation[0];
    for (int k = 1; k <= 4; ++k) {
        const float theta = float(k) * std::numbers::pi_v<float> / 8;
        for (float sigma : {-1.0f, 1.0f}) {
            const float m = 2 + Uniform();
            const D3DXVECTOR3 v(f * (std::cos(theta) + 0.7f) * m, sigma * std::sin(theta) * m, 0);
            const float q = (0.3f + 0.1f * Uniform()) * s;
            if (CBillboard* b = SpawnSmokeDrift(&v, 0.4, p, colour, q)) b->zEnable = 0;
        }
    }
    const float second = request.param2;
    return new CFireShoot(p, colour, request.param, arc ? second / 10 : second, arc ? second : 0, ground_flames,
                          request.start_time, f, s);
}

CEffect* SpawnEffectId96(const halvex::core::EffectRequest& request)
{
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    SpawnShineFlash(p, 0xC86432, 2 * request.scale, 0.5, 0xC83232, 0);
    return SpawnEffectId114(request, 0xC8C85032, false, false);
}

} // namespace efEffect
