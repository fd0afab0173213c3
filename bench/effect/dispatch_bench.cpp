// Effects by id on the headless device with the sample archive, each beside its plain form in
// the same run:
// - one dispatch of the heaviest ids built here (641: fifteen growing rings and its sounds;
//   455: five flashes with their sparks and shock rings; 397: thirteen rings), time and
//   allocations per dispatch, beside making the same billboards with the burst functions
//   directly (641's rings);
// - LoadEffectTexture hits by name, 300 a frame over 12 pictures, beside a plain hash lookup
//   of the same names.
// The effects a round made are cleared between rounds, outside the timing.
#include "base/archive/archive.h"
#include "base/path.h"
#include "bench/common/alloc_counter.h"
#include "effect/burst/bursts.h"
#include "effect/core/camera.h"
#include "effect/core/effect.h"
#include "effect/core/texture.h"
#include "effect/dispatch/dispatcher.h"
#include "graphics/camera/camera.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"

#include <array>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>

namespace dispatch_bench {

bool open_device_and_data()
{
    static const bool opened = [] {
        if (!d3d_application() && !D3DApplication::Create(nullptr, 1280, 720)) return false;
        const std::wstring folder = platform::wide_from_utf8(BENCH_SAMPLE_FOLDER);
        halvex::paths::set_program_folder(folder);
        const D3DXVECTOR3 eye(0, 8, -20), at(0, 0, 0), up(0, 1, 0);
        SetCameraLookAt(&eye, &at, &up);
        SetupEffectCamera();
        return halvex::archive::mount(folder + L"\\data.pak");
    }();
    return opened;
}

constexpr int per_round = 20;

void BM_DispatchHeavyId(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    halvex::core::EffectRequest request;
    request.id = int(state.range(0));
    request.scale = 1.5f;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        bench::allocation_scope_t count;
        for (int i = 0; i < per_round; ++i)
            benchmark::DoNotOptimize(DispatchEffect(request));
        allocations += count.count();
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
    state.counters["dispatches"] =
        benchmark::Counter(double(state.iterations() * per_round), benchmark::Counter::kIsRate);
    state.counters["allocs_per_dispatch"] = double(allocations) / double(state.iterations() * per_round);
}
BENCHMARK(BM_DispatchHeavyId)->Arg(641)->Arg(455)->Arg(397)->Unit(benchmark::kMicrosecond);

// The rings of 641 made directly.
void BM_SameRingsDirectly(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    const D3DXVECTOR3 p(0, 0, 0);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        bench::allocation_scope_t count;
        for (int i = 0; i < per_round; ++i)
            for (int n = 0; n < 3; ++n) {
                for (int j = 0; j < 3; ++j)
                    SpawnGrowingBillboardSqrt("circle_11", p, 0.4, 4.5f, 0x646464c8, 5);
                for (int j = 0; j < 2; ++j)
                    SpawnGrowingBillboardSqrt("circle_04", p, 0.4, 9.0f, 0x64ffffff, 5);
            }
        allocations += count.count();
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
    state.counters["dispatches"] =
        benchmark::Counter(double(state.iterations() * per_round), benchmark::Counter::kIsRate);
    state.counters["allocs_per_dispatch"] = double(allocations) / double(state.iterations() * per_round);
}
BENCHMARK(BM_SameRingsDirectly)->Unit(benchmark::kMicrosecond);

constexpr std::array<const char*, 12> pictures = {
    "circle_11", "circle_04", "circle_30",  "ball_02",    "ball_03", "shine_00",
    "circle_02", "cross_01",  "thunder_00", "thunder_04", "s_ring0", "hit1",
};
constexpr int lookups_per_frame = 300;

void BM_TextureHitsByName(benchmark::State& state)
{
    if (!open_device_and_data()) return state.SkipWithError("no headless device or sample archive");
    // The effects on screen hold their pictures, so a lookup finds them loaded.
    std::array<D3DTexture*, pictures.size()> held{};
    for (std::size_t i = 0; i < pictures.size(); ++i)
        LoadEffectTexture(&held[i], pictures[i]);
    for (auto _ : state)
        for (int i = 0; i < lookups_per_frame; ++i) {
            D3DTexture* t = nullptr;
            benchmark::DoNotOptimize(LoadEffectTexture(&t, pictures[std::size_t(i) % pictures.size()]));
            if (t) t->Release();
        }
    for (D3DTexture* t : held)
        if (t) t->Release();
    state.counters["lookups"] =
        benchmark::Counter(double(state.iterations() * lookups_per_frame), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextureHitsByName)->Unit(benchmark::kMicrosecond);

void BM_PlainHashLookup(benchmark::State& state)
{
    std::unordered_map<std::string, int> table;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        table.emplace(pictures[i], int(i));
    for (auto _ : state)
        for (int i = 0; i < lookups_per_frame; ++i)
            benchmark::DoNotOptimize(table.find(pictures[std::size_t(i) % pictures.size()]));
    state.counters["lookups"] =
        benchmark::Counter(double(state.iterations() * lookups_per_frame), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainHashLookup)->Unit(benchmark::kMicrosecond);

} // namespace dispatch_bench
