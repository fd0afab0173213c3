#include "effect/catalogue/smoke_test.h"

#include "effect/billboard/kinds.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/smoke.h"
#include "effect/catalogue/tubes.h"
#include "effect/core/animators.h"
#include "effect/core/sound.h"
#include "effect/dispatch/catalogue.h"

#include <algorithm>
#include <cmath>

namespace efEffect {
namespace {

constexpr float smoke_test_turn = 6.2831855f;

// The combo rings of the paper spirit, through their slot.
void combo(const D3DXVECTOR3& position, D3DCOLOR first, D3DCOLOR second, bool flag, int layer, float size)
{
    catalogue::call_t c;
    c.slot = catalogue::slot_t::CCombo;
    c.position = position;
    c.size = size;
    c.layer = layer;
    if (CEffect* e = c.colour(first, second).with({flag ? 1.0f : 0.0f}).run()) e->time = -0.7;
}

} // namespace

CSmokeTest::CSmokeTest(const D3DXVECTOR3& position_, float scale_) : CFieldMark(position_, scale_, 0x80808080)
{
    Preload("smoke_00");
}

CSmokeTest* CSmokeTest::Create(const D3DXVECTOR3& position, float scale)
{
    return new CSmokeTest(position, scale);
}

bool CSmokeTest::Update(double dt)
{
    if (alpha == 0 || !(rate > 0)) return true;
    for (std::uint32_t k = 0, n = EmissionCount(time, dt, 0.06 / rate); k < n; ++k) {
        const float a = smoke_test_turn * Uniform();
        const float b = smoke_test_turn * Uniform();
        const D3DXVECTOR3 u(std::cos(a) * std::cos(b), std::sin(a), std::cos(a) * std::sin(b));
        const float d = 3 * scale + Uniform() * (1 - 3 * scale);
        const float size = (1 + Uniform()) * scale;
        const D3DXVECTOR3 drift(-0.5f * d * u.x, 3 + 2 * Uniform(), -0.5f * d * u.z);
        SpawnSmokeTrio(position + d * u, WithAlpha(colour, FadedAlpha()), size, &drift, 0, rate);
    }
    return true;
}

float EaseLeapSettle(double x)
{
    const double u = std::min(1.0, x * 5 / 3);
    if (u < 0.5) return float(3 * std::sqrt(2 * u));
    const double v = 2 * (u - 0.5);
    return float(3 - 2 * v * v);
}

void SmokePuff(const D3DXVECTOR3& position, float scale)
{
    SpawnSmokePuff(nullptr, 0, position, 0xa0f0f0f0, scale);
}

void SpawnSmokeCloud(const D3DXVECTOR3& position, float scale)
{
    auto* cloud = new CSmoke(position + D3DXVECTOR3(0, 0.25f * scale, 0), scale, 0xa0f0f0f0, nullptr, 0.015, 1.0f, 0);
    cloud->time = 0.4;
}

void SpawnEffectId705(const D3DXVECTOR3& position, float s)
{
    const D3DXVECTOR3 up(0, 1, 0);
    if (auto* spirit =
            SpawnParticle<CPrimitive>("shikigami", 1.0, Desc(position, 0, 0, 0, 0xffffffff), 2, std::uint8_t(1), &up)) {
        spirit->faceCamera = 1;
        spirit->positionChannel.Set(AnimLerp3D, EaseLeapSettle, position + D3DXVECTOR3(0, s, 0));
        spirit->sizeChannel.Set(AnimPopSize2D, EaseLinear, D3DXVECTOR2(0.5f * s, 0.5f * s));
        FadeInOut(*spirit, 0, 0.9f);
    }
    combo(position, 0x643232c8, 0x783232c8, false, 5, s);
    combo(position, 0x32ffffff, 0x3cffffff, true, 2, s);
    catalogue::call_t ring;
    ring.slot = catalogue::slot_t::SpawnGlowRing;
    ring.position = position;
    ring.size = s;
    ring.colour(0xc83232c8).in_layer(5).after(0.7).run();
    PlayEffectSound("ef082", 100, 0.7);
    PlayEffectSound("ef109", 100, 0.7);
}

} // namespace efEffect
