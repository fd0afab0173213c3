#include "effect/catalogue/iceberg.h"

#include "base/random.h"
#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/streaks.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/mesh/effect_model.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr int_range_t any_integer{0, 2147483647};
constexpr D3DCOLOR iceberg_blue = 0xFF6464C8;
constexpr D3DCOLOR ice_violet = 0xA0643296;
// The rising sparkles climb for this long, the shattering's motes spread for this long.
constexpr double rise_time = 1.27;
// The sparkles' and motes' interval, in single precision as the spell has always had it: a
// frame of 0.03 s makes three.
constexpr double mote_interval = double(0.01f);
constexpr double spread_time = 0.6;
constexpr double shatter_at = 4.9;

CModel* model_of(const EffectMesh& mesh)
{
    return mesh.model ? mesh.model->model : nullptr;
}

// A colour of the sparkles: a random alpha from 160 to 239 over the given RGB.
D3DCOLOR Sparkle(D3DCOLOR rgb)
{
    return WithAlpha(rgb, 160 + IntegerDraw() % 80);
}

} // namespace

CIceberg::CIceberg(const D3DXVECTOR3& P, const D3DXVECTOR3& mesh_scale, float K, const char* mesh_name)
    : CCatalogueEffect(effect_layer_none), centre(P), size(K), spread(70 * mesh_scale.x), height(60 * mesh_scale.y)
{
    if (LoadEffectMesh(mesh, mesh_name, 27, true)) {
        if (CModel* model = model_of(mesh)) {
            D3DXMATRIX scaling, translation, world;
            D3DXMatrixScaling(&scaling, mesh_scale.x, mesh_scale.y, mesh_scale.z);
            D3DXMatrixTranslation(&translation, P.x, P.y, P.z);
            D3DXMatrixMultiply(&world, &scaling, &translation);
            CModel::SetWorldMatrix(model, &world);
            SetEffectMeshAnimation(mesh, 0, 0);
            // From now on the scene's model passes pose and draw it, until it is hidden.
            model->flags |= CModel::RENDER_LIST;
            CModel::Update(model, 0);
        }
    } else {
        WarnOnce("mesh", mesh_name ? mesh_name : "(none)");
    }
    PlaySounds({"ef077b"});
}

CIceberg::~CIceberg()
{
    // The camera path's use goes with the member; the field comes back to full brightness.
    CFieldFade::Create(1.0, 1.0f, 0);
}

D3DXMATRIX CIceberg::TurnTowardViewer(const D3DXVECTOR3& view_direction)
{
    D3DXVECTOR3 v = -view_direction;
    D3DXVec3Normalize(&v, &v);
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &up, &v);
    const float across = D3DXVec3Length(&axis);
    float angle = 0;
    if (across < 0.000001f) {
        // Looking straight down or up: no axis of its own.
        axis = D3DXVECTOR3(-1, 0, 0);
        angle = v.y < 0 ? effect_half_turn : 0.0f;
    } else {
        axis *= 1 / across;
        angle = std::asin(std::min(across, 1.0f));
        if (v.y < 0) angle = effect_half_turn - angle;
    }
    D3DXMATRIX turn;
    D3DXMatrixRotationAxis(&turn, &axis, angle);
    return turn;
}

bool CIceberg::Update(double dt)
{
    if (!mesh.model) return false;
    const double t = time;
    if (t >= 6.8) return false;
    if (CueDue(t, dt, 0.5)) BreakTheGround();
    if (t >= 0 && t - dt < rise_time) Rise(t, dt);
    GlowAtTheTop(t, dt);
    if (CueDue(t, dt, shatter_at)) Shatter();
    if (t >= shatter_at && t - dt < shatter_at + spread_time) Motes(t, dt);
    if (t >= 6.2)
        if (CModel* model = model_of(mesh)) model->flags &= BYTE(~CModel::RENDER_LIST);
    return true;
}

void CIceberg::BreakTheGround()
{
    const float Q = 30 * size;
    const D3DXVECTOR3& P = centre;
    SpawnGrowingBillboard("circle_11", P, 1.0, 0.8f * Q, iceberg_blue, 5);
    SpawnEffectCylinder(P, ice_violet, 0.7f * Q, iceberg_blue, 1.0f, 1.2);
    SpawnEffectCylinderTinted(P, ice_violet, 1.6f * Q, iceberg_blue, 1.0f, 1.2);
    // A flare opening upward and sideways.
    const D3DXVECTOR2 from[2] = {{0.4f * Q, 0}, {0, 0.4f * Q}};
    const D3DXVECTOR2 to[2] = {{0.4f * Q, 1.6f * Q}, {1.6f * Q, 0.4f * Q}};
    for (int n = 0; n < 2; ++n) {
        BillboardDesc desc;
        MakeBillboardDesc(desc, P, from[n], iceberg_blue, D3DXVECTOR4(0, 0, 1, 1), effect_half_turn / 4);
        auto* flare = SpawnParticle<CBillboard>("cross_01", 1.0, desc, 5);
        if (!flare) continue;
        flare->sizeChannel.Set(AnimLerp2D, EaseSqrt, to[n]);
        FadeInOut(*flare, 0.1f, 0.8f);
        flare->zEnable = 0;
    }
    PlaySounds({"ef933", "ef075", "ef805"});
}

void CIceberg::Rise(double t, double dt)
{
    const float K = size, H = height;
    const D3DXVECTOR3& P = centre;
    for (std::uint32_t n = EmissionCount(t, dt, mote_interval), j = 0; j < n; ++j) {
        const float tau = float((t - dt + 0.01 * j) / rise_time);
        const float c = tau * tau * tau;
        const float g = 1 + c * K;
        const D3DXVECTOR3 B(P.x, P.y - 10 * K + (H + 10 * K) * c, P.z);
        {
            const float reach = 10 * g * Uniform();
            const D3DXVECTOR3 d = RandomDirection();
            const float s = (0.5f + 0.5f * Uniform()) * g;
            const float rotation = effect_turn * Uniform();
            const D3DCOLOR colour = Sparkle(0x6464C8);
            const double life = 1.0 + 0.2 * RandomFraction();
            const float fall = (4 + 2 * Uniform()) * s;
            if (auto* b = SpawnParticle<CBillboard>("cross_00", life, Desc(B + reach * d, s, s, rotation, colour), 5)) {
                b->positionChannel.Set(AnimOffset3D, EaseSquare, D3DXVECTOR3(0, -fall, 0));
                b->alphaChannel.Set(AnimFadeInOut, EaseFlicker, 0.0f, 1.0f);
            }
        }
        for (int m = 1; m <= 2; ++m) {
            const float reach = 6 * g * Uniform();
            const D3DXVECTOR3 d = RandomDirection();
            const float s = (0.5f + Uniform()) * g * float(m);
            const D3DCOLOR colour = Sparkle(m == 1 ? 0x643296 : 0x6464C8);
            const double life = 1.0 + 0.2 * RandomFraction();
            const float fall = (4 + 2 * Uniform()) * s;
            if (auto* b = SpawnParticle<CBillboard>("ball_02", life, Desc(B + reach * d, s, s, 0, colour), 5))
                b->positionChannel.Set(AnimOffset3D, EaseSquare, D3DXVECTOR3(0, -fall, 0));
        }
    }
}

void CIceberg::GlowAtTheTop(double t, double dt)
{
    const float K = size;
    const float Q = 30 * K;
    const D3DXVECTOR3 top = centre + D3DXVECTOR3(0, height, 0);
    if (CueDue(t, dt, 2.0)) {
        SpawnEffectCylinder(top, ice_violet, 3.6f * Q, iceberg_blue, 1.0f, 0.5);
        SpawnGrowingBillboard("circle_11", top, 0.7, 2 * Q, iceberg_blue, 5);
        new CConcentrate(top, 0x786464C8, 5, 0.15, 0.005, 40 * K, 0.3f);
        PlaySounds({"ef051", "ef093", "ef095"});
    }
    if (CueDue(t, dt, 2.7)) SpawnGrowingBillboard("circle_11", top, 0.7, 1.5f * Q, iceberg_blue, 5);
    if (t >= 2.7 && t < 3.5)
        for (std::uint32_t n = EmissionCount(t, dt, 0.05), i = 0; i < n; ++i) {
            const float a = effect_turn * Uniform();
            const float rho = Uniform() * spread;
            const float s = (0.9f + 0.6f * Uniform()) * Q;
            SpawnGrowingBillboard("circle_11", top + D3DXVECTOR3(rho * std::cos(a), 0, rho * std::sin(a)), 0.7, s,
                                  iceberg_blue, 5);
            PlaySounds({"ef933"});
        }
    if (CueDue(t, dt, 2.9)) PlaySounds({"ef806"});
    if (t >= 2.9 && t < 3.7)
        for (std::uint32_t n = EmissionCount(t, dt, 0.05), i = 0; i < n; ++i)
            PlaySounds({"ef005"});
}

void CIceberg::Shatter()
{
    const float K = size;
    const D3DXVECTOR3& P = centre;
    const D3DXVECTOR3 low = P + D3DXVECTOR3(0, 3 * K, 0);
    for (int n = 0; n < 3; ++n)
        if (CEffectModel* ring = SpawnEffectCylinder(low, 0xC8643296, 64 * K, 0xC86464C8, 0.3f, 0.5))
            ring->time = -0.05 * n;
    for (D3DCOLOR streaks : {D3DCOLOR(0x78FFFFFF), D3DCOLOR(0x786464C8)})
        new CConcentrate(low, streaks, 5, 0.15, 0.005, 48 * K, 0.2f);

    const D3DXMATRIX M = TurnTowardViewer(GetEffectCamera().forward);
    const auto toward_viewer = [&M](const D3DXVECTOR3& d, float e) {
        const D3DXVECTOR3 up_half(e * d.x, std::fabs(e * d.y), e * d.z);
        D3DXVECTOR3 out;
        D3DXVec3TransformNormal(&out, &up_half, &M);
        return out;
    };
    for (int i = 0; i < 64; ++i) {
        const float s = (2 + 2 * Uniform()) * K;
        const double life = 0.7 + 0.4 * RandomFraction();
        auto* streak = SpawnParticle<CBBAfter>("cross_00", life, Desc(P, s, s, 0, 0x006464C8), 5);
        const D3DXVECTOR3 d = RandomDirection();
        const float e = (0.7f + 0.6f * Uniform()) * 50 * K;
        const float peak = 0.7f + 0.2f * Uniform();
        if (!streak) continue;
        streak->afterImageInterval = 0.1;
        streak->afterImageDuration = life / 3;
        streak->positionChannel.Set(AnimLerp3D, EaseSqrt, P + toward_viewer(d, e));
        streak->alphaChannel.Set(AnimLerp1D, EaseFlicker, peak);
    }
    for (int i = 0; i < 64; ++i) {
        const bool fourth = random_between(any_integer) % 2 == 0;
        const float s = (4 + 4 * Uniform()) * K;
        const float rotation = effect_turn * Uniform();
        const D3DCOLOR colour = Sparkle(0x6464C8);
        const double life = 0.9 + 0.5 * RandomFraction();
        // "ice_04" shows its lower right quarter; "ice_05" any quarter but the lower left.
        D3DXVECTOR4 uv(0.5f, 0.5f, 1, 1);
        if (!fourth) {
            std::uint32_t cell = IntegerDraw() % 3;
            if (cell == 2) cell = 3;
            const float left = 0.5f * float(cell % 2), top = 0.5f * float(cell / 2);
            uv = D3DXVECTOR4(left, top, left + 0.5f, top + 0.5f);
        }
        auto* shard =
            SpawnParticle<CBillboard>(fourth ? "ice_04" : "ice_05", life, Desc(P, s, s, rotation, colour, uv), 5);
        const D3DXVECTOR3 d = RandomDirection();
        const float e = (0.7f + 0.6f * Uniform()) * 65 * K;
        const float spin = effect_turn * Uniform() - effect_half_turn;
        if (!shard) continue;
        shard->positionChannel.Set(AnimLerp3D, EaseSqrt, P + toward_viewer(d, e));
        shard->rotationChannel.Set(AnimOffset1D, EaseLinear, spin);
        FadeInOut(*shard, 0.1f, 0.8f);
    }
    PlaySounds({"ef093", "ef095", "ef376"});
    PlayEffectSound("ef382", 95, 0);
    PlaySounds({"ef806"});
}

void CIceberg::Motes(double t, double dt)
{
    for (std::uint32_t n = EmissionCount(t, dt, mote_interval), j = 0; j < n; ++j) {
        // The frame that crosses the shattering starts before it: no spread yet, not a root
        // of a negative share.
        const double tau = std::max(0.0, (t - dt - shatter_at + 0.01 * j) / spread_time);
        const float g = float(std::sqrt(tau)) * spread;
        for (int m = 1; m <= 2; ++m) {
            const float reach = g * Uniform();
            const D3DXVECTOR3 d = RandomDirection();
            const float z = (2 + 2 * Uniform()) * float(m);
            const D3DCOLOR colour = Sparkle(0x6464C8);
            const double life = 0.7 + 0.1 * RandomFraction();
            auto* mote =
                SpawnParticle<CBillboard>("ball_02", life, Desc(centre + reach * d, 0.4f * z, z, 0, colour), 5);
            const float rise = (2 + 2 * Uniform()) * z;
            if (!mote) continue;
            mote->positionChannel.Set(AnimOffset3D, EaseLinear, D3DXVECTOR3(0, rise, 0));
            mote->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(0.1f * z, 5 * z));
            FadeInOut(*mote, 0.1f, 0.7f);
        }
    }
}

} // namespace efEffect
