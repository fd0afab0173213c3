#include "effect/catalogue/falling_strike.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/smoke_test.h"
#include "effect/catalogue/spark_rings.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/in_place.h"
#include "graphics/field/field_map.h"
#include "graphics/model/model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace efEffect {
namespace {

constexpr float strike_pi = 3.14159265f;

void strike_landing(const D3DXVECTOR3& at, float s)
{
    SpawnSmokeCloud(at, 0.7f * s);
    SpawnSmokeCloud(at, 0.7f * s);
    SpawnEffectCylinderTinted(at, 0x506464c8, 2 * s, 0x64c85032, 1.0f, 0.7);
    if (CEffectModel* second = SpawnEffectCylinderTinted(at, 0x506464c8, 2 * s, 0x64c85032, 1.0f, 0.7))
        second->time = -0.07;
    PlaySounds({"ef060", "ef061", "ef803"});
}

} // namespace

void SpawnEffectId603(const D3DXVECTOR3& q, int note, float s)
{
    const D3DXVECTOR3 target = q + D3DXVECTOR3(0, (2 * Uniform() - 1) * s, 0);
    const float w = (0.8f + 0.2f * Uniform()) * s;
    const float pulse = (1.1f + 0.4f * Uniform()) * w;
    const float turn = 0.62831855f * Uniform() - 0.31415927f;
    const int n = std::clamp(note, 0, 11);
    const float u0 = 0.25f * float(n % 4), v0 = 0.25f * float(n / 4);
    auto* b = SpawnParticle<CBillboard>(
        "musical01", 0.8, Desc(q, w, w, turn, 0xffffffff, D3DXVECTOR4(u0, v0, u0 + 0.25f, v0 + 0.25f)), 2);
    if (!b) return;
    b->positionChannel.Set(AnimLerp3D, EaseAbsSin2Pi, target);
    b->sizeChannel.Set(AnimLerp2D, EaseAbsSin4Pi, D3DXVECTOR2(pulse, pulse));
    FadeInOut(*b, 0.1f, 0.9f);
}

CEffectModel* SpawnEffectCylinder01(const D3DXVECTOR3& position, D3DCOLOR colour, float radius, float height,
                                    float top_radius, int layer, double lifetime, double delay)
{
    auto* m =
        new CEffectModel(lifetime, TubeDesc(position, D3DXVECTOR3(0, 0, 0), 0, colour, D3DXVECTOR4(0, 0, 4, 1)), layer);
    if (!BuildTube(*m, 12, top_radius, 1.0f, "effect01")) return m;
    SetRingAlphas(*m, 0, AlphaOf(colour));
    m->channels.scale.Set(AnimLerpSineY3D, EaseLinear, D3DXVECTOR3(radius, height, radius));
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.1f, 0.9f);
    if (layer != 2) m->cullCCW = 1;
    m->time = -delay;
    return m;
}

void SpawnBallWindBurst(const D3DXVECTOR3& p, float s, double delay)
{
    struct tube_t {
        D3DCOLOR colour;
        float radius, height, top;
        int layer;
    };
    const tube_t tubes[4] = {{0xff5ac8ff, 0.8f * s, 8 * s, 1.0f, 2},
                             {0xff5ac8ff, s, 4 * s, 2.0f, 2},
                             {0x40ffffff, 0.8f * s, 8 * s, 1.0f, 5},
                             {0x40ffffff, s, 4 * s, 2.0f, 5}};
    for (const tube_t& t : tubes)
        SpawnEffectCylinder01(p, t.colour, t.radius, t.height, t.top, t.layer, 0.5, delay);
    SpawnTextureSpray("ball_03", p, 1.2f * s, 8 * s, 0.2f * s, 0x6487cdeb, 5, 12, false, delay);
    for (int k = 0; k < 6; ++k) {
        const float m = (0.8f + 0.4f * Uniform()) * s;
        CPrimitive* ring =
            SpawnWindPuff(p + D3DXVECTOR3(0, 0.1f, 0), k % 2 ? 0xa087cdeb : 0xa0ffffff, 0.6, 0.5f * m, 2 * m, 5);
        if (ring) ring->age = -(0.08 * k + 0.25 + delay);
    }
}

void SpawnEffectId180(const D3DXVECTOR3& p, float s)
{
    const float w = 0.4f * s;
    const D3DXVECTOR3 up(0, 1, 0);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) {
            const double delay = 0.05 * i + 0.2 * j;
            const float turn = 2 * strike_pi * Uniform();
            auto* tube = new CEffectModel(
                0.4, TubeDesc(p, D3DXVECTOR3(0, 1.6f * s, 0), turn, 0x3287cdeb, D3DXVECTOR4(0, 0, 3, 0.8f)), 5);
            if (!BuildTube(*tube, 16, 1.0f, 1.0f, "effect01")) {
                delete tube;
            } else {
                tube->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(w, 0.5f * w, w));
                tube->channels.uvRect.Set(AnimLerp4D, EaseSqrt, D3DXVECTOR4(0, 0, 1, 1));
                tube->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.3f, 0.6f);
                GradeTube(*tube, 0x87cdeb, 0xc85032);
                SetRingAlphas(*tube, 50, 100);
                AlignTube(*tube, up);
                tube->time = -delay;
            }
            auto* ring =
                SpawnParticle<CPrimitive>("Circle_11", 0.29, Desc(p, 0, 0, 0, 0x64c89664), 5, std::uint8_t(1), &up);
            if (!ring) continue;
            ring->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.5f * s, 0.5f * s));
            FadeInOut(*ring, 0.2f, 0.3f);
            ring->age = -delay;
        }
    SpawnEffectCylinderTinted(p, 0x506464c8, 1.5f * s, 0x64c85032, 1.0f, 0.7);
    if (CEffectModel* second = SpawnEffectCylinderTinted(p, 0x506464c8, 1.5f * s, 0x64c85032, 1.0f, 0.7))
        second->time = -0.07;
    for (int k = 0; k < 2; ++k) {
        auto* smoke = new CSmoke(p + D3DXVECTOR3(0, 0.0625f * s, 0), 0.5f * s, 0x78f0f0f0, nullptr, 0.012, 1.0f, 0);
        smoke->time = 0.2;
    }
    PlaySounds({"se910", "ef060", "ef073"});
}

bool CZavStrike::Update(double dt)
{
    const double fall = times[0], hold = times[1], fade = times[2];
    // Without its mesh the strike has nothing to show.
    if (!mesh.model || time >= fall + hold + fade) return false;
    const double t = time;
    const float u = fall > 0 ? float(std::min(1.0, t / fall)) : 1.0f;
    const float y = position.y + (1 - u) * height;
    const float m = width;
    D3DXVECTOR3 scale(m, m, m);
    if (t >= fall && t < fall + 0.7 * hold) {
        const float sigma = std::sin(strike_pi * float((t - fall) / (0.7 * hold)));
        scale = D3DXVECTOR3(m * (1 + sigma), m * (1 - sigma / 2), m * (1 + sigma));
    }
    const D3DXVECTOR3 at(position.x, y, position.z);
    D3DXQUATERNION turn;
    D3DXQuaternionRotationYawPitchRoll(&turn, angle, 0, 0);
    D3DXMatrixTransformation(&world, nullptr, nullptr, &scale, nullptr, &turn, &at);
    if (CModel* model = mesh.model->model) {
        CModel::SetWorldMatrix(model, &world);
        // Listed once posed, so the scene's model passes never draw it unplaced; its own copy
        // leaves the list when the strike goes.
        model->flags |= CModel::RENDER_LIST;
    }
    if (t >= fall + hold) {
        alpha = float(1 - (t - fall - hold) / fade);
        SetEffectMeshAlpha(mesh, std::max(0.0f, alpha));
    }
    if (t >= fall && t - dt < fall) strike_landing(at, size);
    return true;
}

} // namespace efEffect
