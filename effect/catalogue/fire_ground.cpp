#include "effect/catalogue/fire_ground.h"

#include "base/random.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fire_shots.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/upper.h"
#include "effect/catalogue/wind.h"
#include "effect/core/animators.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"

#include <cmath>
#include <numbers>

namespace efEffect {
namespace {

constexpr double ground_smoke_interval = 0.025;

// The throw angle of a first value: −π × it, mirrored for a negative facing.
float ThrowAngle(float first_value, float facing)
{
    float a = -std::numbers::pi_v<float> * first_value;
    if (facing < 0) a = std::numbers::pi_v<float> - a;
    return a;
}

void WarnLevelThrow(const char* what)
{
    LogOnce(std::string("level-throw:") + what,
            std::string("efEffect: warning: ") + what + " thrown level never comes down and ends at once");
}

// Smoke at each carrier, one per 0.025 s, its depth test off.
void SmokeAt(const CBillboard& carrier, D3DCOLOR colour, float size, std::uint32_t n)
{
    for (std::uint32_t i = 0; i < n; ++i) {
        const float s = (0.7f + 0.1f * Uniform()) * size;
        if (CBillboard* b = SpawnSmokeDrift(nullptr, 0.4, carrier.current.position, colour, s)) b->zEnable = 0;
    }
}

// Ages and animates a billboard the effect holds; false once it has finished.
bool Advance(CBillboard& billboard, double dt)
{
    billboard.age += dt;
    return billboard.Animate(dt);
}

} // namespace

float EaseRiseSqrt25(double t)
{
    return t < 0.25 ? float(std::sqrt(4 * t)) : 1.0f;
}

CBillboard* SpawnFireStreak(const D3DXVECTOR3& start, D3DCOLOR colour, float angle, float distance, double lifetime,
                            float size)
{
    const D3DXVECTOR3 to = start + D3DXVECTOR3(std::cos(angle), std::sin(angle), 0) * distance;
    const BillboardDesc d = Desc(start, size, size, 0, colour);
    auto* head = new CBillboard(lifetime, d, 5);
    head->positionChannel.Set(AnimLerp3D, EaseLinear, to);
    if (auto* trail = SpawnParticle<CBBAfter>("smoke", lifetime, d, 5)) {
        trail->positionChannel.Set(AnimLerp3D, EaseLinear, to);
        trail->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0, 0));
        FadeInOut(*trail, 0.1f, 1.0f);
        trail->afterImageInterval = 0.033;
        trail->afterImageDuration = 0.3;
        trail->zEnable = 0;
    }
    return head;
}

CFireBreath2::CFireBreath2(const D3DXVECTOR3& position, D3DCOLOR colour_, float first_value, double start_time,
                           float facing, float size_)
    : CCatalogueEffect(5, start_time, 0), start(position), size(size_), colour(colour_)
{
    start.z -= 1;
    const float a = ThrowAngle(first_value, facing);
    const double sine = std::sin(double(a));
    const double time_down = -double(start.y) / (20 * sine);
    if (!std::isfinite(time_down) || time_down < 0) {
        WarnLevelThrow("a fireball");
        return;
    }
    flightTime = time_down;
    target = D3DXVECTOR3(float(start.x - start.y * std::cos(double(a)) / sine), 0, start.z);
    const D3DXVECTOR3 path = target - start;
    head = SpawnFireStreak(start, colour, std::atan2(path.y, path.x), D3DXVec3Length(&path), flightTime, size);
    PlayEffectSound("ef064", 100, 0);
    PlayEffectSound("ef063", 100, 0);
}

CFireBreath2::~CFireBreath2()
{
    delete head;
}

bool CFireBreath2::Update(double dt)
{
    return AdvanceFireballFlight(*this, head, size, colour, dt);
}

void CFireBreath2::CollectScreenRects(std::vector<RECT>& rects)
{
    CollectCarrierRect(head, rects);
}

CFireBurst::CFireBurst(const D3DXVECTOR3& position_, float size_, D3DCOLOR colour_, float angle_, double start_time)
    : CCatalogueEffect(5, start_time, 0), position(position_), size(size_), colour(colour_), angle(angle_)
{
    position.z -= 1;
}

CFireBurst* CFireBurst::Create(const halvex::core::EffectRequest& request, D3DCOLOR colour)
{
    const halvex::core::creation_group_scope_t group(request.param2 != 0);
    const D3DXVECTOR3 p(request.position[0], request.position[1], request.position[2]);
    const float a = ThrowAngle(request.param, request.orientation[0]);
    auto* burst = new CFireBurst(p, request.scale, colour, a, request.start_time);
    const double sine = std::sin(double(a));
    if (sine == 0) {
        WarnLevelThrow("a fire burst");
        return burst;
    }
    const double y = p.y;
    const double d = std::abs(y / 18);
    const double run = y * std::abs(std::cos(double(a)) / sine);
    const double drop = y * sine;
    const float length = float(std::sqrt(run * run + drop * drop));
    burst->head = SpawnFireStreak(burst->position, colour, a, length, d, request.scale);
    PlayEffectSound("ef064", 100, 0);
    PlayEffectSound("ef063", 100, 0);
    return burst;
}

CFireBurst::~CFireBurst()
{
    delete head;
    for (CBillboard* s : streaks)
        delete s;
}

void CFireBurst::Burst()
{
    const D3DXVECTOR3 at = head->current.position;
    SpawnEffectCylinder(at, 0x8CFFFFFF, 6 * size, colour, 1.0f, 0.7);
    const float offset = random_between(int_range_t{0, 2147483647}) % 2 == 0 ? std::numbers::pi_v<float> / 8 : 0.0f;
    for (int i = 0; i < 8; ++i)
        streaks.push_back(
            SpawnFireStreak(at, colour, float(i) * std::numbers::pi_v<float> / 4 + offset, 30.0f, 1.5, 0.3f * size));
    for (const char* sound : {"ef060", "ef061", "ef064", "ef063"})
        PlayEffectSound(sound, 100, 0);
    delete head;
    head = nullptr;
}

bool CFireBurst::Update(double dt)
{
    if (!(updateGroups & EffectUpdateMask)) dt = 0;
    const halvex::core::creation_group_scope_t group((updateGroups & halvex::core::effect_group_actors) != 0);
    if (head) {
        if (!Advance(*head, dt)) Burst();
    } else {
        for (auto it = streaks.begin(); it != streaks.end();) {
            if (Advance(**it, dt)) {
                ++it;
                continue;
            }
            delete *it;
            it = streaks.erase(it);
        }
        if (streaks.empty()) return false;
    }
    const std::uint32_t n = EmissionCount(time, dt, ground_smoke_interval);
    if (head) SmokeAt(*head, colour, size, n);
    for (CBillboard* s : streaks)
        SmokeAt(*s, colour, size, n);
    return true;
}

void CFireBurst::CollectScreenRects(std::vector<RECT>& rects)
{
    CollectCarrierRect(head, rects);
    for (CBillboard* s : streaks)
        CollectCarrierRect(s, rects);
}

CGroundFlame::CGroundFlame(const halvex::core::EffectRequest& request, D3DCOLOR colour_, bool large_)
    : CCatalogueEffect(5, request.start_time, 0),
      position(request.position[0], request.position[1], request.position[2]), direction(request.orientation[0]),
      size(request.scale), colour(colour_), large(large_ ? 1 : 0)
{
    const std::int32_t n = std::int32_t(request.param);
    if (n < 0) direction = -direction;
    flameCount = n < 0 ? -n : n;
}

CGroundFlame* CGroundFlame::Create(const halvex::core::EffectRequest& request, D3DCOLOR colour, bool large)
{
    return new CGroundFlame(request, colour, large);
}

CGroundFlame::~CGroundFlame()
{
    for (CBillboard* a : areas)
        delete a;
}

bool CGroundFlame::Update(double dt)
{
    if (!(updateGroups & EffectUpdateMask)) dt = 0;
    for (CBillboard*& a : areas)
        if (a && !Advance(*a, dt)) {
            delete a;
            a = nullptr;
        }
    if (flamesMade < flameCount && flameInterval != 0) {
        const std::uint32_t n = EmissionCount(time, dt, 0.1);
        const float g = large ? 1.2f : 1.0f;
        for (std::uint32_t i = 0; i < n && flamesMade < flameCount; ++i) {
            const int k = flamesMade;
            const D3DXVECTOR3 f(position.x + 1.5f * size * direction * float(k), position.y + 0.3f, position.z);
            BillboardDesc d = Desc(f, size, 0, 0, 0xFFFFFFFF);
            d.anchorX = 0;
            d.anchorY = 1.0f;
            auto* area = new CBillboard(flameLife, d, 5);
            area->sizeChannel.Set(AnimLerp2D, EaseRiseSqrt25, D3DXVECTOR2(g * size, 1.5f * g * size));
            area->age = time - 0.1 * k;
            areas.push_back(area);
            new CFlame(f, 1.5f * size, 3 * size, colour);
            PlayEffectSound("ef064", 100, 0);
            const float m = 2.8f * size * (0.8f + 0.4f * Uniform());
            SpawnWindPuff(f, colour, 0.8, 0.4f * m, m, 5);
            SpawnWindPuff(f, colour, 0.8, 0.2f * m, 0.7f * m, 5);
            if (large) new CUpper(f, 1.2f * size, 0xC8C85032, 1.0f, false, 5);
            if (++flamesMade == flameCount && large) PlayEffectSound("ef063", 100, 0);
        }
    }
    return time < (flameCount - 1) * 0.1 + flameLife;
}

void CGroundFlame::CollectScreenRects(std::vector<RECT>& rects)
{
    for (CBillboard* a : areas) {
        if (!a) continue;
        float r[4];
        a->GetScreenRect(r);
        rects.push_back(RECT{LONG(r[0]), LONG(r[1]), LONG(r[2]), LONG(r[3])});
    }
}

CFlame::CFlame(const D3DXVECTOR3& position_, float particle_size, float rise_, D3DCOLOR colour_)
    : CCatalogueEffect(effect_layer_none, 0), position(position_), particleSize(particle_size), rise(rise_),
      colour(colour_)
{
}

bool CFlame::Update(double dt)
{
    if (interval != 0) {
        const std::uint32_t n = EmissionCount(time, dt, interval);
        for (std::uint32_t i = 0; i < n; ++i)
            SpawnFlameSmoke(position, colour, particleSize, rise, particleLife);
    }
    return time < endTime;
}

CBillboard* SpawnFlameSmoke(const D3DXVECTOR3& position, D3DCOLOR colour, float size, float rise, double lifetime)
{
    const float w0 = (0.4f + 0.2f * Uniform()) * size;
    CBillboard* b = SpawnParticle<CBillboard>("smoke_00", lifetime, Desc(position, w0, w0, 0, colour), 5);
    if (!b) return nullptr;
    const float a = 2 * std::numbers::pi_v<float> * Uniform();
    const float k = 5 * Uniform();
    const float g = -1.3f - 0.3f * Uniform();
    const float m = 2.0f + 0.5f * Uniform();
    D3DXVECTOR3 e;
    RandomUnitVector(&e);
    const D3DXVECTOR3 h(k * size * std::cos(a), 0, k * size * std::sin(a));
    const float d = float(lifetime);
    b->positionChannel.Set(AnimBallistic3D, EaseLinear,
                           D3DXVECTOR3((e.x * size + h.x) / d, 0.8f * rise / d, (e.z * size + h.z) / d),
                           D3DXVECTOR3(g * h.x / (d * d), m * size / (d * d), g * h.z / (d * d)));
    b->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * w0, 2.4f * w0));
    FadeInOut(*b, 0.2f, 0.6f);
    return b;
}

} // namespace efEffect
