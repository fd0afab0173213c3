#include "effect/catalogue/tempest.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/fades.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/streaks.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/mesh/effect_model.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float tempest_pi = 3.1415927f;
constexpr float tempest_turn = 6.2831855f;

// The tornado waits this long before anything moves; τ counts from here.
constexpr double tempest_start = 0.8;
constexpr double tempest_end = 7.0;

// The fire spiral's two kinds of fire, in the order of the fire's own record.
struct spiral_fire_t {
    float smoke;
    float column;
    float flame;
    float spread;
    int count;
    double life;
};

CFire* spiral_fire(const D3DXVECTOR3& at, const spiral_fire_t& f, double delay)
{
    const burning_t b{at, f.flame, f.spread, f.count, 0xA0C85032, 0xC8F0321F, 0.04, f.life, f.smoke, f.column};
    auto* fire = new CFire(b, false);
    fire->time = -delay;
    return fire;
}

void wind_flare_primitive(const D3DXVECTOR3& p, float s, float k)
{
    const float u = (9 + 3 * Uniform()) * s;
    const float h = (0.5f + 2.5f * Uniform()) * s;
    const float rotation = tempest_turn * Uniform();
    const D3DXVECTOR3 up(0, 1, 0);
    auto* wind = SpawnParticle<CPrimitive>("wind_00", 0.7, Desc(p + D3DXVECTOR3(0, h, 0), u, u, rotation, 0x64C85032),
                                           5, std::uint8_t(1), &up);
    const float rate = 0.5f + 0.5f * Uniform();
    const bool backward = (IntegerDraw() & 1u) == 0;
    const double delay = (2.0 + 0.2 * RandomFraction()) / k;
    if (!wind) return;
    wind->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(3 * u, 3 * u));
    wind->rotationChannel.Set(AnimOffset1D, EaseLinear, backward ? -rate : rate);
    FadeInOut(*wind, 0.2f, 0.6f);
    wind->zEnable = 1;
    wind->age = -delay;
}

// One wave of the wind-ring burst: swirl, halo and (with a glow factor) glow, as billboards or
// as flat primitives.
template <class B> B* wind_ring_piece(const D3DXVECTOR3& p, float size, float rotation, D3DCOLOR colour, double delay)
{
    B* b = nullptr;
    if constexpr (std::is_same_v<B, CPrimitive>) {
        const D3DXVECTOR3 up(0, 1, 0);
        b = SpawnParticle<CPrimitive>("wind_00", 0.6, Desc(p, size, size, rotation, colour), 5, std::uint8_t(0), &up);
    } else {
        b = SpawnParticle<CBillboard>("wind_00", 0.6, Desc(p, size, size, rotation, colour), 5);
    }
    if (!b) return nullptr;
    b->zEnable = 0;
    b->age = -delay;
    return b;
}

template <class B> void wind_rings(const D3DXVECTOR3& p, const D3DCOLOR colours[3], float s, int count, float glow)
{
    for (int i = 0; i < count; ++i) {
        const double wave = 0.05 * i;
        if (B* swirl = wind_ring_piece<B>(p, s, -0.4f * tempest_pi, colours[0], wave)) {
            swirl->sizeChannel.Set(AnimSize2Stage, EaseLinear, D3DXVECTOR2(2 * s, 2 * s), D3DXVECTOR2(0.2f, 2 * s));
            swirl->rotationChannel.Set(AnimLerp1DEarly, EaseLinear, -1.3f * tempest_pi, 0.2f);
            FadeInOut(*swirl, 0.1f, 0.7f);
        }
        if (B* halo = wind_ring_piece<B>(p, 2 * s, -1.3f * tempest_pi, colours[1], wave + 0.12)) {
            halo->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(3.2f * s, 3.2f * s));
            FadeInOut(*halo, 0, 0.5f);
        }
        if (!(glow > 0)) continue;
        if (B* shine = wind_ring_piece<B>(p, 2 * s, -1.3f * tempest_pi, colours[2], wave + 0.12)) {
            shine->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(2 * s * glow, 2 * s * glow));
            FadeInOut(*shine, 0, 0.5f);
        }
    }
}

} // namespace

// The tempest.

CTempest::CTempest(const D3DXVECTOR3& position_, float scale_)
    : CCatalogueEffect(effect_layer_none), position(position_), scale(scale_)
{
    const bool loaded = LoadEffectMesh(mesh, "eftest_tornad", 27, false);
    cameraUse.emplace();
    if (!loaded) {
        WarnOnce("mesh", "eftest_tornad");
        return;
    }
    SetEffectMeshAlpha(mesh, 0);
    D3DXMATRIX grow, move, world;
    D3DXMatrixScaling(&grow, scale, scale, scale);
    D3DXMatrixTranslation(&move, position.x, position.y, position.z);
    D3DXMatrixMultiply(&world, &grow, &move);
    if (CModel* model = mesh.model->model) {
        CModel::SetWorldMatrix(model, &world);
        // The model pass advances and draws the listed models; the tornado is one while it lives.
        model->flags |= CModel::RENDER_LIST;
    }
    SetEffectMeshAnimation(mesh, 0.0, 0);
    const float across_z = mesh.boundsMax.z - mesh.boundsMin.z;
    const float across_x = mesh.boundsMax.x - mesh.boundsMin.x;
    radius = std::sqrt(across_z * across_z + across_x * across_x) * scale / 2;
    height = (mesh.boundsMax.y - mesh.boundsMin.y) * scale;
    PlayEffectSound("ef077b", 100, 0);
}

CTempest::~CTempest()
{
    cameraUse.reset();
    CFieldFade::Create(1.0, 1.0f, 0.0);
    if (mesh.model && mesh.model->model) mesh.model->model->flags &= ~CModel::RENDER_LIST;
    mesh.Release();
}

bool CTempest::Update(double dt)
{
    const double t = time;
    if (!mesh.model || t >= tempest_end) return false;
    if (t < tempest_start) return true;
    const double tau = t - tempest_start;

    if (CueDue(t, dt, tempest_start)) {
        PlayEffectSound("ef117b", 100, 0);
        PlayEffectSound("ef940b", 100, 0);
    }
    if (CueDue(t, dt, tempest_start + 7.0 / 3)) PlayEffectSound("ef077b", 100, 0);
    if (CueDue(t, dt, 4.3)) PlayEffectSound("ef940b", 100, 0);
    if (CueDue(t, dt, tempest_start + 14.0 / 3)) PlayEffectSound("ef077b", 100, 0);

    // Rewritten every frame while it fades, so the edge sweeps down and then up the funnel.
    if (tau < 2) {
        SetEffectMeshAlphaGradient(mesh, float(1.5 * tau), float(1.5 * tau - 2));
    } else if (tau < 5) {
        SetEffectMeshAlpha(mesh, 1.0f);
    } else {
        SetEffectMeshAlphaGradient(mesh, float(1.5 * (7 - tau)), float(1.5 * (7 - tau) - 2));
    }

    if (CueDue(t, dt, tempest_start + 0.7)) CFieldFade::Create(1.0, 0.0f, 0.0);
    if (tau < 1.4) return true;

    if (tau < 4.9)
        for (std::uint32_t n = EmissionCount(tau, dt, 0.2); n > 0; --n)
            Strike();
    if (tau < 3.5)
        for (std::uint32_t n = EmissionCount(t, dt, 0.1); n > 0; --n)
            Stone();
    return true;
}

void CTempest::Strike()
{
    const float phi = tempest_turn * Uniform();
    const float d = radius * (0.7f - 0.6f * Uniform());
    const D3DXVECTOR3 ground(position.x + std::cos(phi) * d, position.y, position.z + std::sin(phi) * d);
    const D3DXVECTOR3 top(ground.x, position.y + height, ground.z);
    const D3DXVECTOR3 middle(ground.x, position.y + height / 2, ground.z);
    new ::CLightningVolt(&top, &middle, &ground, 1.0f, 0, 0, 0.7);
    new ::CLightningVolt(&top, &middle, &ground, 0.5f, 0, 0, 0.7);
}

// The stones keep their own sizes and distances whatever the tempest's scale.
void CTempest::Stone()
{
    const double life = 3 * (0.8 + 0.4 * RandomFraction());
    const float a = 0.6f + 0.3f * Uniform();
    const float b = a * (0.7f + 0.7f * Uniform());
    const float sink = 40 * b;
    const float psi = tempest_turn * Uniform();
    const float reach = 80 - 32 * Uniform();
    const float rho = reach * std::sqrt(Uniform());
    const D3DXVECTOR3 start(position.x + std::cos(psi) * rho, position.y - sink, position.z + std::sin(psi) * rho);
    const float spin = 2.4f * tempest_pi * Uniform() - 1.2f * tempest_pi;
    const char* model = (IntegerDraw() & 1u) == 0 ? "effect\\space_stone01" : "effect\\space_stone02";
    new CCatasStone(model, D3DXVECTOR3(a, b, a), start, sink + 120, spin, life);
    PlayEffectSound((IntegerDraw() & 1u) == 0 ? "ef073" : "ef060", 100, 0);
}

// The fire spiral.

void SpawnEffectId428(const D3DXVECTOR3& p, float s, float speed)
{
    float k = speed;
    if (!(k > 0)) {
        LogOnce("fire-spiral:speed", "efEffect: warning: a fire spiral without a speed plays at speed 1");
        k = 1;
    }
    const spiral_fire_t ring{1.2f * s, 1.5f * s, 0, 0, 0, 0.7};
    const spiral_fire_t centre{5 * s, 5 * s, 0.6f, 13.5f, 36, 1.6};
    for (int i = 0; i <= 50; ++i) {
        const float alpha = float(i) * tempest_turn / 25 + tempest_pi / 2;
        const float rho = 23 * s * std::sqrt(1 - float(i) / 50);
        const double delay = 0.04 * i / k;
        const D3DXVECTOR3 offset(std::cos(alpha) * rho, 0, std::sin(alpha) * rho);
        const spiral_fire_t& kind = i < 50 ? ring : centre;
        spiral_fire(p + offset, kind, delay);
        spiral_fire(p - offset, kind, delay);
    }
    for (const char* name : {"ef063", "ef064", "ef704", "ef703", "ef077b", "ef078b", "ef929b", "ef082"})
        PlayEffectSound(name, 100, 2.0 / k);

    for (int i = 0; i < 20; ++i)
        wind_flare_primitive(p, s, k);
    const D3DXVECTOR3 flare = p + D3DXVECTOR3(0, 3 * s, 0);
    for (int i = 0; i < 3; ++i)
        if (CEffectModel* cylinder = SpawnEffectCylinder(flare, 0xC8C85032, 32 * s, 0xC8C86432, 0.3f, 0.5))
            cylinder->time = -(2.2 + 0.05 * i) / k;
    for (D3DCOLOR colour : {0x78FFFFFFu, 0x78C85032u}) {
        auto* gather = new CConcentrate(flare, colour, 5, 0.15, 0.005, 24 * s, 0.2f);
        gather->time = -2.2 / k;
    }
    for (int j = 0; j < 2; ++j)
        for (const char* name : {"ef077", "ef147", "ef148"})
            PlayEffectSound(name, 100, 0.8 * j / k);
}

void CFire::Create(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId428(p, s, 2.0f);
    const spiral_fire_t ring{2.4f * s, 3 * s, 0, 0, 24, 0.8};
    for (int k = 1; k <= 3; ++k) {
        const float r = 6.0f * float(k) * s;
        for (int j = 0; j < 8; ++j) {
            const float angle = float(j) * tempest_pi / 4 + (k == 2 ? tempest_pi / 8 : 0.0f);
            spiral_fire(p + D3DXVECTOR3(std::cos(angle) * r, 0, std::sin(angle) * r), ring, 1.2 + 0.15 * k);
        }
    }
    PlayEffectSound("ef078b", 100, 1.0);
    PlayEffectSound("ef079", 100, 1.0);
}

// The wind rings.

void SpawnEffectId441(const D3DXVECTOR3& p, D3DCOLOR c, float s, int count, float glow)
{
    const D3DCOLOR colours[3] = {c, WithAlpha(c, std::uint32_t(float(AlphaOf(c)) * 0.4f)), 0x50FFFFFF};
    wind_rings<CBillboard>(p, colours, s, count, glow);
}

void SpawnEffectId443(const D3DXVECTOR3& p, float s, float glow)
{
    const D3DCOLOR colours[3] = {0xC8C85032, 0x50C85032, 0x50FFFFFF};
    wind_rings<CPrimitive>(p, colours, s, 3, glow);
}

} // namespace efEffect
