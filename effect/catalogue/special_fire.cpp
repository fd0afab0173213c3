#include "effect/catalogue/special_fire.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/fire_ground.h"
#include "effect/catalogue/fire_shots.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/curves.h"
#include "effect/core/sound.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr double rain_end = 1.6;
constexpr double rain_interval = 0.015;
constexpr double bursts_start = 0.8;
constexpr double bursts_end = 2.0;
constexpr double burst_interval = 0.05;
constexpr double fire_duration = 3.2;
constexpr float rain_width = 60;
constexpr float rain_distance = 30;

// Thrown up and out: velocity A, pull B, fading out from 70 % of the life.
void Throw(CBillboard& b, const D3DXVECTOR3& velocity, float pull, bool depth_test)
{
    b.positionChannel.Set(AnimBallistic3D, EaseLinear, velocity, D3DXVECTOR3(0, pull, 0));
    FadeInOut(b, 0.0f, 0.7f);
    b.zEnable = depth_test ? 1 : 0;
}

void SpawnStoneSparks(const D3DXVECTOR3& p, float r, float h, bool depth_test)
{
    const float g = h / 18;
    for (int i = 0; i < 8; ++i) {
        const float s = (0.1f + 0.4f * Uniform()) * r;
        const std::uint32_t alpha = 140 + IntegerDraw() % 115;
        const double lifetime = 0.8 + 0.4 * RandomFraction();
        auto* spark = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(p, s, s, 0, WithAlpha(0xC86432, alpha)), 5);
        if (!spark) continue;
        const D3DXVECTOR3 e = RandomDirection();
        const float k = 5 - 4 * Uniform();
        const float m = (1 + Uniform()) * g;
        const float rise = (20 + 20 * Uniform()) * g;
        Throw(*spark, D3DXVECTOR3(k * m * e.x, rise + k * e.y, k * m * e.z), -30, depth_test);
    }
}

void SetDepthTest(CBillboard* b, bool depth_test)
{
    if (b) b->zEnable = depth_test ? 1 : 0;
}

} // namespace

// The rain.

CSpecialFire::CSpecialFire(const D3DXVECTOR3& position_, float angle_)
    : CCatalogueEffect(effect_layer_none), position(position_), angle(angle_)
{
    area = std::make_unique<CBillboard>(1.0, Desc(position, 100, 100, 0, 0xFFFFFFFF), 5);
    Preload({"explo_16"});
    PlayEffectSound("ef147", 100, 0);
    PlayEffectSound("ef148", 100, 0);
}

CSpecialFire::~CSpecialFire()
{
    CFieldFade::Create(1.0, 1.0f, 0.0);
}

bool CSpecialFire::Update(double dt)
{
    if (!area) return false;
    if (!(updateGroups & EffectUpdateMask)) dt = 0;
    area->age += dt;
    area->Animate(dt);
    const double t = time;
    if (t < rain_end)
        for (std::uint32_t n = EmissionCount(t, dt, rain_interval); n > 0; --n) {
            const D3DXVECTOR3 target(position.x - rain_width / 2 + rain_width * Uniform(), position.y, position.z);
            new CSpFire(target, 0.8, rain_distance, 4.0f, angle);
        }
    if (t >= bursts_start && t < bursts_end)
        for (std::uint32_t n = EmissionCount(t, dt, burst_interval); n > 0; --n) {
            const double d = 0.5 + 0.2 * RandomFraction();
            const float r = 30 * (0.2f + 0.2f * Uniform());
            const float h = 30 * (0.4f + 0.4f * Uniform());
            const float theta = effect_turn * Uniform();
            const float reach = 30 * Uniform();
            const D3DXVECTOR3 at(position.x + reach * std::cos(theta), position.y,
                                 position.z + reach * std::sin(theta) + 9);
            SpawnStoneBurst(at, burstsMade % 2, d, r, h, false);
            const double d2 = 0.6 + 0.1 * RandomFraction();
            const float theta2 = effect_turn * Uniform();
            const float rho = 36 * std::sqrt(Uniform());
            const D3DXVECTOR3 fire(position.x + rho * std::cos(theta2), position.y,
                                   position.z + rho * std::sin(theta2) + 9);
            SpawnExplosionSprite(fire, false, d2, 30 * (0.2f + 0.2f * Uniform()), 0);
            ++burstsMade;
            PlayEffectSound(IntegerDraw() % 2 == 0 ? "ef061" : "ef803", 100, 0);
        }
    if (t - dt < 2.2 && std::trunc(t / 2) != std::trunc((t - dt) / 2)) PlayEffectSound("ef077b", 100, 0);
    return t < fire_duration;
}

void CSpecialFire::CollectScreenRects(std::vector<RECT>& rects)
{
    AppendAreaRect(area.get(), rects);
}

CSpFire::CSpFire(const D3DXVECTOR3& q, double flight_time, float distance, float size_, float angle)
    : CCatalogueEffect(effect_layer_none), flightTime(flight_time), target(q.x, q.y, q.z - 1), size(size_)
{
    start = target + distance * D3DXVECTOR3(std::sin(angle), std::cos(angle), 0);
    const float heading = std::atan2(-std::cos(angle), -std::sin(angle));
    head.reset(SpawnFireStreak(start, colour, heading, distance, flightTime, size));
    PlayEffectSound("ef064", 100, 0);
    PlayEffectSound("ef063", 100, 0);
}

CSpFire::~CSpFire() = default;

bool CSpFire::Update(double dt)
{
    return AdvanceFireballFlight(*this, head.get(), size, colour, dt);
}

CSpecialFire* SpawnEffectId98(const halvex::core::EffectRequest& r)
{
    const D3DXVECTOR3& at = GetEffectCamera().lookAt;
    return new CSpecialFire(D3DXVECTOR3(at.x, at.y - 6, r.position[2] - 1), -0.4712389f);
}

// The falling stone.

CCatasStone::CCatasStone(const char* mesh_name, const D3DXVECTOR3& scale_, const D3DXVECTOR3& position_, float drop_,
                         float spin_, double duration_)
    : CCatalogueEffect(effect_layer_none), duration(duration_), startPosition(position_), position(position_),
      scale(scale_), drop(drop_), spin(spin_)
{
    startAngle = angle = effect_turn * Uniform();
    if (!LoadEffectMesh(mesh, mesh_name, 21, true)) {
        WarnOnce("mesh", mesh_name ? mesh_name : "(none)");
        return;
    }
    // Nothing shows before the first update.
    D3DXMatrixScaling(&world, 0, 0, 0);
    world._41 = position.x;
    world._42 = position.y;
    world._43 = position.z;
    if (CModel* model = mesh.model->model) {
        CModel::SetWorldMatrix(model, &world);
        // The scene's model passes draw the listed models; the stone's own copy leaves the list
        // when the stone goes.
        model->flags |= CModel::RENDER_LIST;
    }
}

bool CCatasStone::Update(double)
{
    if (!mesh.model) return false;
    // With no time to fall over, the share fallen would be 0 / 0.
    if (!(duration > 0)) {
        LogOnce("catas-stone:duration", "efEffect: warning: a falling stone without a duration ends at once");
        return false;
    }
    const float f = float(time / duration);
    if (f >= 1) return false;
    position = D3DXVECTOR3(startPosition.x, startPosition.y + drop * f * f, startPosition.z);
    angle = startAngle + spin * f;
    D3DXQUATERNION turn;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXQuaternionRotationAxis(&turn, &up, angle);
    D3DXMatrixTransformation(&world, nullptr, nullptr, &scale, nullptr, &turn, &position);
    if (mesh.model->model) CModel::SetWorldMatrix(mesh.model->model, &world);
    return true;
}

// The bursts.

bool SpawnStoneBurst(const D3DXVECTOR3& p, int variant, double d, float r, float h, bool depth_test)
{
    BillboardDesc rising = Desc(p, 2 * r, 0, 0, 0x64C86432);
    rising.anchorY = 1.0f;
    if (auto* column = SpawnParticle<CBillboard>("ball_05", d, rising, 5)) {
        column->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(0, h));
        FadeInOut(*column, 0.0f, 0.7f);
        column->zEnable = depth_test ? 1 : 0;
    }
    SetDepthTest(SpawnGrowingPrimitive("circle_02", p, 2 * d, 1.7f * r, 0xFFC89664, 5), depth_test);
    if (variant != 0) {
        for (int i = 0; i < 2; ++i)
            SpawnTextureSpray("stone_01", p, r, 2.5f * h, 0.1f * r, 0xFFC86432, 2, 8, depth_test, 0);
        new CExplode(p, 3 * r, false, 0x00C85032, -1, depth_test, 1.0, 0.6f * r, 1.3f * r);
    } else {
        SpawnStoneSparks(p, r, h, depth_test);
        SetDepthTest(SpawnGrowingPrimitive("circle_10", p, 0.7, 2.2f * r, 0x64C89664, 5), depth_test);
    }
    return true;
}

bool SpawnExplosionSprite(const D3DXVECTOR3& p, bool depth_test, double d, float w, double start_age)
{
    struct pass_t {
        int layer;
        float in, out;
    };
    for (const pass_t& pass : {pass_t{2, 0.2f, 0.7f}, pass_t{5, 0.0f, 0.5f}}) {
        auto* sprite = SpawnParticle<CBBSprite>("explo_16", d, Desc(p, w, w, 0, 0xA0FFFFFF), pass.layer);
        if (!sprite) continue;
        HoldingSheet(*sprite, 4, 16, 0, d);
        FadeInOut(*sprite, pass.in, pass.out);
        sprite->zEnable = depth_test ? 1 : 0;
        sprite->age = start_age;
    }
    return true;
}

bool SpawnTextureSpray(const char* texture, const D3DXVECTOR3& p, float radius, float height, float size,
                       D3DCOLOR colour, int layer, int count, bool depth_test, double delay)
{
    for (int i = 0; i < count; ++i) {
        const D3DXVECTOR3 e = RandomDirection();
        const float rho = radius * (1 - 0.8f * Uniform());
        const D3DXVECTOR3 from = p + rho * e;
        const float s = size * (0.3f + 1.2f * Uniform());
        const float rotation = effect_turn * Uniform();
        const std::uint32_t alpha = std::min(255u, std::uint32_t(float(AlphaOf(colour)) * (0.7f + 0.6f * Uniform())));
        const double lifetime = 0.8 + 0.4 * RandomFraction();
        auto* b =
            SpawnParticle<CBillboard>(texture, lifetime, Desc(from, s, s, rotation, WithAlpha(colour, alpha)), layer);
        if (!b) continue;
        const float k1 = 1 + Uniform();
        const float k2 = 1 + Uniform();
        Throw(*b, D3DXVECTOR3(k1 * rho * e.x, k2 * height + rho * e.y, k1 * rho * e.z), -2 * height, depth_test);
        b->age = -delay;
    }
    return true;
}

} // namespace efEffect
