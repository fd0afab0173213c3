#include "effect/catalogue/upper.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/burst/random.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"

#include <cmath>

namespace efEffect {
namespace {

constexpr float upper_turn = 6.2831855f;
constexpr D3DCOLOR upper_cycle[7] = {0xC83232, 0xC86432, 0x969632, 0x32C832, 0x5FBEFF, 0x3232C8, 0x643296};

struct upper_cycle_t {
    int cylinders = 0;
    int streaks = 0;
};

upper_cycle_t& cycle_counters()
{
    static upper_cycle_t counters;
    return counters;
}

void upper_waves(const D3DXVECTOR3& position, float size, float height, D3DCOLOR second)
{
    for (int i = 0; i < 3; ++i)
        for (D3DCOLOR c : {D3DCOLOR(0xC8000000), second}) {
            auto* e = new CUpper(position, size, c, height, false, 2);
            e->time = -0.3 * i;
        }
}

} // namespace

void ResetUpperColourCycle()
{
    cycle_counters() = {};
}

int UpperCylinderCycle()
{
    return cycle_counters().cylinders;
}

int UpperStreakCycle()
{
    return cycle_counters().streaks;
}

CUpper::CUpper(const D3DXVECTOR3& position_, float size_, D3DCOLOR colour_, float height_factor, bool sounds,
               int child_layer)
    : position(position_), size(size_), colour(colour_), heightFactor(height_factor == 0 ? 1.0f : height_factor),
      childLayer(child_layer)
{
    if (!sounds) return;
    for (const char* name : {"ef064", "ef109", "ef802"})
        PlayEffectSound(name, 100, 0);
}

void CUpper::SetPosition(const D3DXVECTOR3& position_)
{
    position = position_;
}

D3DCOLOR CUpper::Tint(int& counter) const
{
    if (childLayer != 5 || (colour & 0xFFFFFFu) != 0) return colour;
    const D3DCOLOR rgb = upper_cycle[counter];
    counter = (counter + 1) % 7;
    return (colour & 0xFF000000u) | rgb;
}

bool CUpper::Update(double dt)
{
    const float r = size, h = heightFactor;
    const std::uint32_t cylinders = EmissionCount(time, dt, 0.05);
    for (std::uint32_t i = 0; i < cylinders; ++i) {
        const float a = upper_turn * Uniform();
        D3DCOLOR c = Tint(cycle_counters().cylinders);
        c = WithAlpha(c, std::uint32_t(float(AlphaOf(c)) * 0.8f));
        auto* m = new CEffectModel(
            0.3, TubeDesc(position, D3DXVECTOR3(0.7f * r, 4 * r * h, 0.7f * r), a, c, D3DXVECTOR4(0, 0, 3, 1)),
            childLayer);
        if (!BuildTube(*m, 12, 1.5f, 1.0f, "effect09")) continue;
        SetRingAlphas(*m, 0, AlphaOf(c));
        m->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(r, 0, r));
        m->channels.angle.Set(AnimLerp1D, EaseLinear, a + 0.15707964f);
        m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.6f);
    }
    const std::uint32_t n = EmissionCount(time, dt, 0.005);
    for (std::uint32_t i = 0; i < n; ++i) {
        const float s = (0.4f + 0.4f * Uniform()) * r;
        const float q = 0.3f + 0.7f * Uniform();
        const float b = upper_turn * Uniform();
        const D3DXVECTOR3 p0(position.x + q * r * std::cos(b), position.y, position.z + q * r * std::sin(b));
        const D3DCOLOR c = Tint(cycle_counters().streaks);
        const D3DXVECTOR3 d(position.x + 1.25f * q * r * std::cos(b), position.y + (1 + 0.5f * Uniform()) * r * h,
                            position.z + 1.25f * q * r * std::sin(b));
        const D3DXVECTOR3 p1 = d + 2.0f * (d - p0);
        D3DXVECTOR3 axis = p1 - p0;
        D3DXVec3Normalize(&axis, &axis);
        const BillboardDesc desc = Desc(p0, 0.6f * s, 2 * s, 0, c);
        if (auto* streak = SpawnParticle<CPrimitive>("ball_02", 0.3, desc, childLayer, std::uint8_t(1), &axis)) {
            streak->faceCamera = 1;
            streak->positionChannel.Set(AnimLerp3D, EaseLinear, p1);
            FadeInOut(*streak, 0.2f, 0.8f);
        }
        if (++streaks >= streak_total) return false;
    }
    return true;
}

void CUpper::Create(const D3DXVECTOR3& position, float size)
{
    upper_waves(position, size, 1, 0xC8C85032);
    for (const char* name : {"ef026", "ef098"})
        PlayEffectSound(name, 100, 0);
}

void SpawnEffectId41(const D3DXVECTOR3& position, float size)
{
    new CUpper(position, size, 0xC8C85032, 1, true, 5);
}

void SpawnEffectId42(const D3DXVECTOR3& position, float size)
{
    new CUpper(position, size, 0xC8C83232, 1, true, 5);
}

void SpawnEffectId45(const D3DXVECTOR3& position, float size)
{
    new CUpper(position, size, 0xC8FFFFFF, 1, true, 5);
}

void SpawnEffectId712(const D3DXVECTOR3& position, float size)
{
    upper_waves(position, size, 0.3f, 0xC8C83232);
    for (const char* name : {"ef026", "ef098", "sb022", "sb023"})
        PlayEffectSound(name, 100, 0);
}

CBillboard* SpawnEffectId255Part2(const D3DXVECTOR3& position, D3DCOLOR colour, double duration, float size, float rise,
                                  float stretch)
{
    const float w = size * (0.4f + 0.2f * Uniform());
    auto* puff = SpawnParticle<CBillboard>("smoke_00", duration, Desc(position, w, w, 0, colour), 5);
    if (!puff) return nullptr;
    puff->positionChannel.Set(AnimLerp3D, EaseLinear, position + D3DXVECTOR3(0, rise, 0));
    puff->sizeChannel.Set(AnimLerp2D, EaseLinear, D3DXVECTOR2(2.4f * w, 2.4f * w * stretch));
    FadeInOut(*puff, 0.2f, 0.6f);
    return puff;
}

void SpawnEmberBurst(const D3DXVECTOR3& position, bool blue, float size, float height, double duration)
{
    BillboardDesc d = Desc(position, 2 * size, 0, 0, blue ? 0x646464C8 : 0x64C86432);
    d.anchorY = 1;
    if (auto* flash = SpawnParticle<CBillboard>("ball_05", duration, d, 5)) {
        flash->sizeChannel.Set(AnimLerp2D, EaseRoot4, D3DXVECTOR2(0, height));
        FadeInOut(*flash, 0, 0.7f);
    }
    const float g = height / 18;
    const D3DCOLOR rgb = blue ? 0x6464C8 : 0xC86432;
    for (int i = 0; i < 8; ++i) {
        const float e = (0.1f + 0.4f * Uniform()) * size;
        const std::uint32_t alpha = 140 + IntegerDraw() % 115;
        const double lifetime = 0.8 + 0.4 * RandomFraction();
        auto* ember = SpawnParticle<CBillboard>("ball_02", lifetime, Desc(position, e, e, 0, WithAlpha(rgb, alpha)), 5);
        if (!ember) continue;
        D3DXVECTOR3 v;
        RandomUnitVector(&v);
        const float m = 5 - 4 * Uniform();
        const float k = (1 + Uniform()) * g;
        const float up = (20 + 20 * Uniform()) * g + m * v.y;
        ember->positionChannel.Set(AnimBallistic3D, EaseLinear, D3DXVECTOR3(m * v.x * k, up, m * v.z * k),
                                   D3DXVECTOR3(0, -30, 0));
        FadeInOut(*ember, 0, 0.7f);
    }
}

} // namespace efEffect
