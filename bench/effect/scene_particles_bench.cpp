// The scene particle manager against billboards in a billboard manager:
// - a prewarm of type 0 (white motes at rate 1: 150 steps of 0.1 s, one particle emitted a
//   step, every live one moved), in ms;
// - a frame (update by 1/60 s and the layer-5 pass on the headless device) of 2,000 steady
//   particles, beside the same 2,000 billboards, with the same path, held by the layer's
//   billboard manager. Goal: ≤ 1.2× the billboard manager's frame;
// - allocations of a frame of falling rain that emits and loses about 3 particles a frame.
//   Goal: 0 (dead particles are rebuilt in place).
#include "bench/common/alloc_counter.h"
#include "bench/effect/headless_device.h"
#include "bench/graphics/plain_gl.h"
#include "effect/ambient/particles.h"
#include "effect/ambient/scene_mgr.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/core/effect.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "script/functions/scene_functions.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int steady_count = 2000;

// The headless device, or null with the benchmark skipped.
IDirect3DDevice9* device_or_skip(benchmark::State& state)
{
    D3DApplication* app = bench::headless_app();
    if (!app) state.SkipWithError("no headless device");
    return app ? app->device : nullptr;
}

// Settings as `_SceneSetInfo(type, speed, size, rate, "")` leaves them, but untextured; the
// camera looking straight ahead.
void set_info(int type, float speed, float size, double rate)
{
    halvex::script::set_scene_info(type, speed, size, rate, "");
    halvex::script::scene_settings().texture.clear();
    halvex::script::scene_camera() = {};
}

// One frame as the scenario runs it: the scenario group advances, every group draws.
void scenario_frame(IDirect3DDevice9* device)
{
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    EffectUpdateMask = halvex::core::effect_group_scenario;
    UpdateEffects(1.0 / 60.0);
    EffectUpdateMask = 0xFFFFFFFFu;
    DrawEffectLayer(5, 0xFFFFFFFFu);
    bench::read_one_pixel(device);
}

// A manager holding 2,000 slow motes that outlive the run, emitting no more (rate 0).
void fill_steady_manager()
{
    ResetEffects();
    set_info(0, 0.01f, 2, 0);
    CreateSceneParticles(false);
    for (int i = 0; i < steady_count; ++i)
        EmitSceneParticle(SceneMgrInstance->particles, nullptr);
}

void BM_ScenePrewarmType0(benchmark::State& state)
{
    ResetEffects();
    set_info(0, 1, 2, 1);
    for (auto _ : state) {
        CreateSceneParticles(true);
        state.PauseTiming();
        ReleaseSceneParticles();
        state.ResumeTiming();
    }
    CreateSceneParticles(true);
    state.counters["particles"] = double(SceneMgrInstance->particles.size());
    ResetEffects();
}
BENCHMARK(BM_ScenePrewarmType0)->Unit(benchmark::kMillisecond);

// Hands the manager's particles over, as copies, to the layer's billboard manager and makes
// the manager's camera the scene camera, so that the same quads reach the screen.
void move_particles_to_billboard_manager()
{
    std::vector<CBillboard*> copies;
    for (const CBillboard* p : SceneMgrInstance->particles) {
        auto* b = new CBillboard(*p);
        // Held afresh by the manager, and moving while the scenario group does.
        b->flags = 0;
        b->updateGroups = halvex::core::effect_group_scenario;
        b->zEnable = 0;
        copies.push_back(b);
    }
    ReleaseSceneParticles();
    for (CBillboard* b : copies)
        AddBillboard(b);
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    D3D_SetPerspective(1.0471976f, 1280.0f / 720.0f, 1.0f, 2000.0f);
}

// Arg 0: the scene manager's 2,000 particles; 1: the same billboards in the billboard manager.
void BM_SteadyFrame2000(benchmark::State& state)
{
    IDirect3DDevice9* device = device_or_skip(state);
    if (!device) return;
    fill_steady_manager();
    const bool billboards = state.range(0) == 1;
    if (billboards) move_particles_to_billboard_manager();
    state.SetLabel(billboards ? "billboard manager" : "scene manager");
    UpdateEffects(0.0);
    bench::run_frames(state, [&] { scenario_frame(device); });
    ResetEffects();
}
BENCHMARK(BM_SteadyFrame2000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SceneRainFrameAllocations(benchmark::State& state)
{
    IDirect3DDevice9* device = device_or_skip(state);
    if (!device) return;
    ResetEffects();
    set_info(3, 1, 1, 1);
    CreateSceneParticles(true);
    UpdateEffects(0.0);
    // Two seconds of rain: the list has grown to the most drops alive at once.
    for (int i = 0; i < 120; ++i)
        scenario_frame(device);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        bench::allocation_scope_t scope;
        scenario_frame(device);
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames ? frames : 1);
    state.counters["particles"] = double(SceneMgrInstance->particles.size());
    ResetEffects();
}
BENCHMARK(BM_SceneRainFrameAllocations);

} // namespace
