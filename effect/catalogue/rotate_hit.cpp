#include "effect/catalogue/rotate_hit.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/bursts.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/catalogue.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float rotate_turn = 6.2831855f;
// 0.3 π radians a second.
constexpr float band_spin = 0.9424779f;

// A cone of the hits, `delay` seconds later.
void cone(double lifetime, const D3DXVECTOR3& at, const D3DXVECTOR3& scale, const D3DXVECTOR3& n, const D3DXVECTOR3& to,
          const D3DXVECTOR3& to_scale, double delay)
{
    if (CEffectModel* m = SpawnThrustCone(lifetime, 0, at, scale, n, to, to_scale)) m->time = -delay;
}

} // namespace

CRotateHit::CRotateHit(const D3DXVECTOR3& position_, D3DCOLOR colour_, double end_time, float size_)
    : position(position_), size(size_), colour(colour_), endTime(end_time)
{
    SpawnSpinBand(position, colour, size, band_spin, 1.4f);
    SpawnSpinBand(position, colour, size, -band_spin, 1.4f);
}

bool CRotateHit::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, 0.025);
    for (std::uint32_t i = 0; i < n; ++i)
        SpawnWhirlStreak(position + D3DXVECTOR3(0, 1, 0), size);
    return endTime > time;
}

void SpawnSpinBand(const D3DXVECTOR3& p, D3DCOLOR colour, float size, float spin, float reach)
{
    auto* m =
        new CEffectModel(0.6, TubeDesc(p, D3DXVECTOR3(0, 0.15f * size, 0), 0, colour, D3DXVECTOR4(0, 0.01f, 6, 1)), 5);
    if (!BuildTube(*m, 32, 1.2f, 0.65f, "effect01")) return;
    m->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(reach * size, 0.15f * size, reach * size));
    m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.0f, 0.35f);
    m->channels.angle.Set(AnimDrift1D, EaseLinear, spin);
    SetRingAlphas(*m, 255, 50);
}

void SpawnWhirlStreak(const D3DXVECTOR3& at, float size)
{
    const D3DXVECTOR3 up(0, 1, 0);
    const std::uint32_t extra = IntegerDraw() % 50;
    const double lifetime = 0.35 + 0.15 * RandomFraction();
    const float end_size = (0.8f + 0.9f * Uniform()) * size;
    const float rotation = rotate_turn * Uniform();
    SpawnWindStreak(at, 1, end_size, rotation, 0x64ffffff + (extra << 24), &up, lifetime);
}

CPrimitive* SpawnWindStreak(const D3DXVECTOR3& position, float start_size, float end_size, float rotation,
                            D3DCOLOR colour, const D3DXVECTOR3* facing, double lifetime)
{
    const D3DXVECTOR3 up(0, 1, 0);
    const BillboardDesc d = Desc(position, start_size, start_size, rotation, colour);
    auto* streak =
        SpawnParticle<CPrimitive>("wind_00", lifetime, d, 5, std::uint8_t(facing ? 1 : 0), facing ? facing : &up);
    if (!streak) return nullptr;
    streak->sizeChannel.Set(AnimLerp2D, EaseSquare, D3DXVECTOR2(end_size, end_size));
    FadeInOut(*streak, 0.3f, 0.7f);
    streak->zEnable = 1;
    return streak;
}

void SpawnEffectId547(const D3DXVECTOR3& position)
{
    PlaySounds({"ef073", "ef810"});
    new CRotateHit(position, 0xc8c83232, 0.3, 9);
}

void SpawnEffectId549(const D3DXVECTOR3& position, const D3DXVECTOR3& direction, double delay)
{
    D3DXVECTOR3 n = direction;
    D3DXVec3Normalize(&n, &n);
    for (int i = 0; i < 2; ++i)
        cone(0.25, position + 7.5f * n, D3DXVECTOR3(4.5f, -7.5f, 4.5f), n, position + 30.0f * n, D3DXVECTOR3(0, -30, 0),
             delay + 0.1 * i);
    PlaySounds({"ef044"}, delay);
}

void SpawnEffectId542(const D3DXVECTOR3& position)
{
    constexpr float square[8][2] = {{5, 0}, {5, -5}, {0, -5}, {-5, -5}, {-5, 0}, {-5, 5}, {0, 5}, {5, 5}};
    for (int i = 0; i < 16; ++i) {
        catalogue::call_t burst;
        burst.slot = catalogue::slot_t::SpawnMagicBurst;
        burst.position = position + D3DXVECTOR3(square[i % 8][0], 0, square[i % 8][1]);
        // Depth test off, height, size, lifetime.
        burst.with({0, 6, 3, 0.3f}).after(0.02 * i).run();
    }
    PlaySounds({"ef060", "ef061", "ef073", "ef810"});
    new CRotateHit(position, 0xc86464c8, 0.3, 12);
}

void SpawnEffectId552(const D3DXVECTOR3& position, float angle)
{
    const D3DXVECTOR3 n(std::sin(angle), 0, std::cos(angle));
    PlaySounds({"ef073", "ef810", "ef703"});
    for (int i = 0; i < 4; ++i)
        cone(0.3, position + 6.0f * n, D3DXVECTOR3(0, -24, 0), n, position + 18.0f * n, D3DXVECTOR3(3.6f, -6, 3.6f),
             0.08 * i);
    PlaySounds({"ef044"});
    new CRotateHit(position, 0xc8c83232, 0.3, 12);
}

CWaveImpact::CWaveImpact(const D3DXVECTOR3& position_, float size_) : position(position_), size(size_)
{
    Ring();
}

void CWaveImpact::Ring()
{
    SpawnEffectCylinderTinted(position, colourA, size, colourB, 1.0f, ringLifetime);
    ++ringsMade;
}

bool CWaveImpact::Update(double dt)
{
    const std::uint32_t n = EmissionCount(time, dt, interval);
    for (std::uint32_t i = 0; i < n; ++i) {
        Ring();
        if (ringsMade >= ringCount) return false;
    }
    return true;
}

} // namespace efEffect
