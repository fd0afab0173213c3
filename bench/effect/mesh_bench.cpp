// 100 mesh cylinders a frame (update and the layer-5 passes): animated ones (they widen, turn
// and fade, so their vertex colours are rewritten every frame) beside still ones. Our own code is
// about 1 % of either frame here; the rest is the headless software rasteriser, which does
// more work on the main thread for draws whose transforms change every frame.
#include "effect/core/animators.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/mesh/effect_model.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int cylinder_count = 100;

bool fade_out(float* out, const float* start, double age, double duration, const void* user, const float*, const float*)
{
    *out = *start * (1.0f - CurveOf(user, age / duration));
    return true;
}

void cylinders(benchmark::State& state, bool animated)
{
    D3DApplication* app = d3d_application();
    if (!app) app = D3DApplication::Create(nullptr, 1280, 720);
    if (!app) {
        state.SkipWithError("no headless device");
        return;
    }
    ResetEffects();
    const D3DXVECTOR3 eye(0, 8, -20), at(0, 0, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    for (int i = 0; i < cylinder_count; ++i) {
        ModelDesc desc;
        desc.position = D3DXVECTOR3(float(i % 10) * 2 - 10, 0, float(i / 10) * 2);
        desc.topColor = 0xC0FFC080;
        desc.bottomColor = 0x20FF8040;
        auto* e = new CEffectModel(1e9, desc, 5);
        e->mesh.CreateCylinder(32, 0.5f, 1.0f);
        if (animated) {
            // Long enough that the channels keep changing every frame of the run.
            e->channels.scale.Set(AnimLerp3D, EaseSqrt, D3DXVECTOR3(3, 1, 3));
            e->channels.angle.Set(AnimVelocity1D, EaseLinear, 1.0f);
            e->channels.alpha.Set(fade_out, EaseLinear, 0.0f);
        }
    }
    UpdateEffects(0.0);
    auto frame = [] {
        UpdateEffects(1.0 / 60.0);
        SetupEffectCamera();
        DrawEffectLayer(5, 0xFFFFFFFFu);
    };
    // Untimed first frames: the device builds its programs for these states.
    for (int i = 0; i < 10; ++i)
        frame();
    for (auto _ : state)
        frame();
    ResetEffects();
}

void BM_AnimatedCylinders(benchmark::State& state)
{
    cylinders(state, true);
}
BENCHMARK(BM_AnimatedCylinders)->Unit(benchmark::kMicrosecond);

void BM_StillCylinders(benchmark::State& state)
{
    cylinders(state, false);
}
BENCHMARK(BM_StillCylinders)->Unit(benchmark::kMicrosecond);

} // namespace
