#include "effect/catalogue/sword_arts.h"

#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/drill.h"
#include "effect/catalogue/fire.h"
#include "effect/catalogue/rotate_attack.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/sword_skill.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/upper.h"
#include "effect/core/camera.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <cmath>

namespace efEffect {
namespace {

// The triple "ef810" beat of the spiral's openings.
void spiral_beat()
{
    PlaySounds({"ef810"});
    PlaySounds({"ef810"}, 0.3);
    PlaySounds({"ef810"}, 0.6);
}

// Turns (0, 0, 1) onto the camera's view direction laid flat. A camera looking straight up or
// down has no such direction: the slash then keeps the world's axes.
D3DXMATRIX flat_view_turn()
{
    D3DXVECTOR3 v = GetEffectCamera().forward;
    v.y = 0;
    D3DXMATRIX m;
    if (D3DXVec3Length(&v) < 1e-6f) return *D3DXMatrixIdentity(&m);
    // About the up axis, so that a camera looking along −z turns by half a turn too.
    return *D3DXMatrixRotationY(&m, std::atan2(v.x, v.z));
}

} // namespace

void SpawnOpeningRings(const D3DXVECTOR3& p, float size, D3DCOLOR colour, const D3DXVECTOR3* axis)
{
    SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, size, colour, axis);
    if (CPrimitive* second = SpawnGrowingPrimitiveSqrt("circle_11", p, 0.4, size, colour, axis)) second->age -= 0.08;
    SpawnGrowingPrimitiveSqrt("circle_04", p, 0.4, 2 * size, 0x64ffffff, axis);
}

CSwordSkill04::CSwordSkill04(const D3DXVECTOR3& position_, float size_) : position(position_), size(size_)
{
    SpawnLightPillar(position, size, {"beam_02", 0xa0c85032, duration, 0, 1});
    PlaySounds({"ef909", "ef077", "ef933", "ef931", "ef803", "ef063", "ef064", "ef072"});
}

bool CSwordSkill04::Update(double dt)
{
    const float s = size;
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.1); k < n; ++k) {
        SpawnPillarRing(position, s, 0x78c85032, 1);
        if (++rings >= ring_total) return false;
    }
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.01); k < n; ++k) {
        const float rho = (0.4f + 0.1f * Uniform()) * 0.8f * s;
        const float theta = effect_turn * Uniform();
        const float d = rho / 2 + Uniform() * rho / 2;
        const D3DXVECTOR3 at = position + D3DXVECTOR3(std::cos(theta) * d, 0, std::sin(theta) * d);
        SpawnEffectId255Part2(at, 0x64c83232, 0.4, rho / 3, 4 * s, 10);
    }
    return true;
}

CSwordSkill05::CSwordSkill05(const D3DXVECTOR3& position_, float size_)
    : position(position_), size(size_), smokeSize(0.2f * size_)
{
}

void CSwordSkill05::Create(const D3DXVECTOR3& p, float s)
{
    SpawnOpeningRings(p, 2 * s, 0x64c86432);
    new CRotateAttack(p, 0xc8c83232, 0xc8c84132, 0xc8c83232, 1.3, s / 3, s);
    new CSwordSkill05(p, s);
    for (int i = 0; i < 6; ++i)
        if (CEffectModel* cylinder = SpawnEffectCylinderTinted(p, 0x64969632, 4 * s, 0x64c83232, 1.0f, 0.5))
            cylinder->time = -0.2 * i;
    PlaySounds({"ef060", "ef073", "ef704"});
    spiral_beat();
    PlaySounds({"ef933", "ef063", "ef064", "ef072"});
}

bool CSwordSkill05::Update(double dt)
{
    const double interval = 0.01 / double(turns);
    if (turns != 0)
        for (std::uint32_t k = 0, n = EmissionCount(time, dt, interval); k < n; ++k) {
            const double f = emissions * interval / duration;
            const float r = float(0.5 + 0.5 * f) * size;
            const float alpha = float(turns * effect_turn * f);
            const D3DXVECTOR3 o(std::sin(alpha) * r, 0, std::cos(alpha) * r);
            SpawnSmokeRing(position + o, 0xc8c85032, smokeSize, 0.5, true, 0, 5, 5);
            SpawnSmokeRing(position - o, 0xc8c85032, smokeSize, 0.5, true, 0, 5, 5);
            ++emissions;
        }
    return duration > time;
}

void SpawnEffectId202(const D3DXVECTOR3& p, float s)
{
    SpawnOpeningRings(p, 2 * s, 0x646464c8);
    new CRotateAttack(p, 0xc83232c8, 0xc83241c8, 0xc83232c8, 1.3, s / 3, s);
    CThunderBall::Create(&p, 0.9f * s, 0.7f, true, 1.5);
    for (int n = 0; n < 30; ++n) {
        const double life = 0.2 + 0.15 * Uniform();
        const float jitter = (0.1f + 0.1f * Uniform()) * s;
        const float width = (0.03f + 0.03f * Uniform()) * s;
        const D3DXVECTOR3 end = p + 2 * s * RandomDirection();
        const float bow = s / 3 - Uniform() * s / 12;
        const D3DXVECTOR3 control = (p + end) / 2 + bow * RandomDirection();
        CLightningRun* run = CLightningRun::Create("thunder_00", &p, &control, &end, width, jitter, 20, 0.4f, life);
        const double wait = 0.8 * RandomFraction();
        if (!run) continue;
        run->rebuildInterval = 0.03;
        run->taperEnds = 1;
        run->zEnable = 0;
        run->time = -wait;
    }
    PlaySounds({"ef060", "ef073", "ef704"});
    spiral_beat();
    PlaySounds({"ef933", "ef153", "ef930b"});
}

void SpawnEffectId61(const D3DXVECTOR3& p, float s)
{
    SpawnEffectId181(p, s, 0);
    for (int i = 0; i < 2; ++i) {
        auto* smoke = new CSmoke(p + D3DXVECTOR3(0, s / 8, 0), s, 0x50f0f0f0, nullptr, 0.012, 1.0f, 0);
        smoke->time = 0.2;
    }
}

double SpawnSlashFlashes(const D3DXVECTOR3& p, D3DCOLOR colour, float z, float a, D3DCOLOR glow)
{
    const D3DXMATRIX m = flat_view_turn();
    const float b = a - effect_turn / 5;
    const D3DXVECTOR3 line(std::sin(b), std::cos(b), 0);
    D3DXVECTOR3 w;
    D3DXVec3TransformNormal(&w, &line, &m);
    const D3DXVECTOR3 o = w * (0.6f * z);
    SpawnImpactFlash(p - o, colour, 1.1f * z, a, glow, 1.0f, true, 0);
    SpawnImpactFlash(p, colour, 0.8f * z, a, glow, 1.0f, true, 0.025);
    SpawnImpactFlash(p + o, colour, 0.6f * z, a, glow, 1.0f, true, 0.05);
    return 0.025;
}

void SpawnEffectId609(const D3DXVECTOR3& p, float s, float a)
{
    const EffectCamera& camera = GetEffectCamera();
    D3DXMATRIX r;
    D3DXMatrixRotationYawPitchRoll(&r, camera.yaw, camera.pitch, camera.roll);
    const float sign = std::cos(a) < 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 40; ++i) {
        const float f = float(i) / 40;
        const float radius = 2 * s * f;
        const float base = effect_half_turn * f * sign;
        const double wait = 0.5 * f + 0.1;
        for (int j = 0; j < 4; ++j) {
            const float beta = float(j) * effect_half_turn / 2 + base;
            const D3DXVECTOR3 local(std::sin(beta), std::cos(beta), 0);
            D3DXVECTOR3 v;
            D3DXVec3TransformNormal(&v, &local, &r);
            if (CBillboard* puff = SpawnSmokeRing(p + v * radius, 0xc8c85032, 0.3f * s, 0.3, true, 0, 5, 5))
                puff->age = -wait;
        }
    }
    const double d = SpawnSlashFlashes(p, 0x8cc85032, s, a, 0xc8c85032);
    SpawnSparkBalls(p, 0x8cc86432, 8, 0.15f, 1.1f * s, 0.6, d);
    SpawnHitStreaks(p, 0xf0c83232, 1.2f * s, 12, 0.5f, 0.8, d);
    PlaySounds({"sb020", "sb023", "ef063", "ef064"});
}

} // namespace efEffect
