// Building a trajectory arrow once: the fit, the 93 projections, the unprojections and the
// vectors of a 20-unit throw under a fixed camera, without a device (so without its line).
// Reported: microseconds per arrow (the fastest round counts) and allocations per arrow.
#include "bench/common/alloc_counter.h"
#include "bench/common/growth.h"
#include "graphics/camera/camera.h"
#include "interface/hud/arrow.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

constexpr int arrows = 200;

void BM_BuildingAnArrowOnce(benchmark::State& state)
{
    const camera_t saved = scene_camera;
    SetCameraViewport(D3DVIEWPORT9{0, 0, 1280, 720, 0, 1});
    D3D_SetPerspective(D3DX_PI / 4, 16.0f / 9.0f, 1.0f, 200.0f);
    const D3DXVECTOR3 eye(0, 20, -30), at(0, 0, 0), up(0, 1, 0);
    SetCameraLookAt(&eye, &at, &up);
    double best = 1e9;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const bench::allocation_scope_t counted;
        const auto start = clock_type::now();
        for (int k = 0; k < arrows; ++k) {
            const halvex::Interface::arrow_t arrow(0xFFFF0000u, {-10, 0, 0}, {10, 2, 3}, 6.0f);
            benchmark::DoNotOptimize(arrow.fill_vertices.data());
        }
        best = std::min(best, seconds_since(start) / arrows);
        allocations = std::max(allocations, counted.count());
    }
    state.counters["build_us"] = best * 1e6;
    state.counters["allocations_per_arrow"] = double(allocations) / arrows;
    scene_camera = saved;
}
BENCHMARK(BM_BuildingAnArrowOnce)->Unit(benchmark::kMillisecond);

} // namespace
