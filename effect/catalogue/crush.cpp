#include "effect/catalogue/crush.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/core/state_guard.h"
#include "effect/core/texture.h"
#include "graphics/model/object.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float crush_turn = 6.2831855f;

} // namespace

CCrush::CCrush(const D3DXVECTOR3& position_, const D3DXVECTOR3& size_)
    : CCatalogueEffect(0), position(position_), size(size_), yaw(crush_turn * Uniform()), drop(-2 * size_.y)
{
    const D3DXVECTOR3 foot = position + D3DXVECTOR3(0, 1, 0);
    SpawnGrowingPrimitive("circle_18", foot, 1.5, 5 * size.x, 0xf0c86432, 5);
    for (int i = 0; i < 3; ++i) {
        const float a = crush_turn * Uniform();
        const float h = float(5 - i) / 5 * 9 * size.x;
        auto* column =
            new CEffectModel(1.5, TubeDesc(foot, D3DXVECTOR3(0, h, 0), a, 0x64c85032, D3DXVECTOR4(0, 0, 4, 1)), 5);
        if (!BuildTube(*column, 12, float(i) / 15 + 1.3f, 1.0f, "effect09")) continue;
        SetRingAlphas(*column, 0, 0x64);
        column->channels.scale.Set(AnimLerp3D, EaseRoot4, D3DXVECTOR3(3 * size.x, h / 2, 3 * size.x));
        column->channels.angle.Set(AnimLerp1D, EaseLinear, a + 0.15707963f);
        column->channels.alpha.Set(AnimFadeInOut, EaseSquare, 0.2f, 0.6f);
    }
}

CCrush::~CCrush()
{
    ReleaseMesh();
}

CCrush* CCrush::Spawn(const D3DXVECTOR3& position, const D3DXVECTOR3& size)
{
    auto* crush = new CCrush(position, size);
    if (!LoadObjectMesh(&crush->mesh, "crush_break", "crush_break")) {
        crush->mesh = nullptr;
        WarnOnce("model", "crush_break");
    }
    return crush;
}

void CCrush::ReleaseMesh()
{
    ReleaseMeshRef(&mesh);
    mesh = nullptr;
}

bool CCrush::Update(double dt)
{
    if (sounds && time >= 0.01 && time - dt < 0.01) PlaySounds({"ef073", "ef060"});
    if (mesh && secondBurst) animationTime += dt;
    return mesh != nullptr;
}

void CCrush::Debris(bool kind_a)
{
    const float x = size.x;
    const float a1 = crush_turn * Uniform();
    const float d = x * Uniform();
    const D3DXVECTOR3 p0(position.x + d * std::cos(a1), position.y + 1, position.z + d * std::sin(a1));
    const float w = (0.15f + 0.35f * Uniform()) * x;
    const std::uint32_t alpha = 140 + IntegerDraw() % 115;
    const double lifetime = 0.8 + 0.4 * RandomFraction();
    D3DXVECTOR3 start = p0;
    if (kind_a) {
        const float a2 = crush_turn * Uniform();
        start += D3DXVECTOR3(1.6f * x * std::cos(a2), 0, 1.6f * x * std::sin(a2));
    }
    auto* b = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(start, w, w, 0, WithAlpha(0xc86432, alpha)), 5);
    if (!b) return;
    D3DXVECTOR3 v;
    RandomUnitVector(&v);
    const float m = 1.8f - 1.4f * Uniform();
    const float k = 1 + Uniform();
    const float j = kind_a ? 6 + 6 * Uniform() : 8 + 8 * Uniform();
    b->positionChannel.Set(AnimBallistic3D, EaseLinear,
                           D3DXVECTOR3(m * v.x * k * x, (j + m * v.y) * x, m * v.z * k * x), D3DXVECTOR3(0, -30, 0));
    FadeInOut(*b, 0, 0.7f);
}

bool CCrush::Draw()
{
    if (!mesh) return false;
    const double t = time;
    if (t >= riseTime + 1.5 + 0.8) {
        ReleaseMesh();
        return false;
    }
    const double q = std::min(1.0, t / riseTime);
    mesh->position = D3DXVECTOR3(position.x, position.y - 0.6f * size.y + float(1 - q * q) * drop, position.z);
    mesh->scale = 1.2f * size;
    mesh->rotation[1] = yaw;
    mesh->flags |= D3DObject::TRANSFORM_CHANGED;
    if (t >= riseTime && !firstBurst) {
        firstBurst = 1;
        for (int i = 0; i < 24; ++i)
            Debris(true);
    }
    if (t >= riseTime + 0.8 && !secondBurst) {
        secondBurst = 1;
        SpawnGrowingPrimitive("circle_11", position + D3DXVECTOR3(0, 1, 0), 0.7, 8 * size.x, 0xc8c86432, 5);
        for (int i = 0; i < 12; ++i)
            Debris(false);
        if (sounds) PlaySounds({"ef060", "ef061"});
    }
    mesh->SetAnimation(0, 0);
    mesh->Update(secondBurst ? animationTime : 0);
    if (t >= riseTime + 1 + 0.8) {
        const double alpha = std::max(0.0, std::min(1.0, 1 - 2 * (t - 1.95)));
        const int byte = int(255 * alpha);
        D3DObject::SetVertexColor(mesh->root, mesh, &byte);
        IDirect3DDevice9* device = EffectDevice();
        RenderStateGuard blend(device, D3DRS_ALPHABLENDENABLE, TRUE);
        RenderStateGuard test(device, D3DRS_ALPHATESTENABLE, FALSE);
        RenderStateGuard source(device, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        RenderStateGuard destination(device, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        RenderStateGuard depth(device, D3DRS_ZWRITEENABLE, FALSE);
        mesh->Render();
    } else {
        const int opaque = 255;
        D3DObject::SetVertexColor(mesh->root, mesh, &opaque);
        mesh->Render();
    }
    return true;
}

} // namespace efEffect
