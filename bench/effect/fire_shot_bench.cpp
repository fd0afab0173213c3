// A fire shot's flight (id 78: the launch, then the fireball's after-images every 0.033 s and its
// trail every 0.025 s for 0.5 s at 60 frames a second) on the headless device with the sample
// archive, in the thread's processor time, beside adding the billboards it made directly, frame
// by frame. Goals: at most 1.5 times the direct form, and no frame over 4 ms.
#include "base/random.h"
#include "bench/effect/billboard_copy.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/catalogue/install.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

namespace fire_shot_bench {

constexpr int flight_frames = 30;

// The billboards each frame of the flight added, as copies, frame by frame.
using frames_t = std::vector<std::vector<std::unique_ptr<CBillboard>>>;

void launch()
{
    halvex::core::EffectRequest r;
    r.id = 78;
    r.scale = 1;
    r.position = {-8, 3, 0};
    r.direction = {8, 0, 0};
    r.param = 0.5f;
    DispatchEffect(r);
    UpdateEffects(0);
}

std::set<const CBillboard*> held()
{
    std::set<const CBillboard*> out;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (CVertexMgr* m = GetVertexManager(layer))
            for (CBillboard* b : m->slots)
                if (b) out.insert(b);
    return out;
}

frames_t made_per_frame()
{
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    frames_t out(flight_frames + 1);
    std::set<const CBillboard*> before;
    for (int f = 0; f <= flight_frames; ++f) {
        if (f == 0)
            launch();
        else
            UpdateEffects(1.0 / 60);
        const std::set<const CBillboard*> now = held();
        for (const CBillboard* b : now)
            if (!before.count(b))
                if (CBillboard* c = bench::copy_of(*b)) out[std::size_t(f)].emplace_back(c);
        before = now;
    }
    return out;
}

void BM_FireShotFlightBesideItsBillboards(benchmark::State& state)
{
    if (!bench::open_sample_device(D3DXVECTOR3(0, 10, -30), D3DXVECTOR3(0, 0, 0)))
        return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    const frames_t made = made_per_frame();
    double by_effect = 0, by_hand = 0, worst = 0;
    std::size_t billboards = 0;
    for (const auto& f : made)
        billboards += f.size();
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        for (int f = 0; f <= flight_frames; ++f) {
            const double start = bench::thread_seconds();
            if (f == 0)
                launch();
            else
                UpdateEffects(1.0 / 60);
            const double ms = (bench::thread_seconds() - start) * 1000;
            worst = std::max(worst, ms);
            by_effect += ms;
        }
        ResetEffects();
        for (const auto& f : made) {
            const double start = bench::thread_seconds();
            for (const auto& b : f)
                AddBillboard(bench::copy_of(*b));
            UpdateEffects(1.0 / 60);
            by_hand += (bench::thread_seconds() - start) * 1000;
        }
    }
    ResetEffects();
    const double ratio = by_hand > 0 ? by_effect / by_hand : 0;
    state.counters["billboards"] = double(billboards);
    state.counters["ratio"] = ratio;
    state.counters["worst_frame_ms"] = worst;
    std::printf("fire shot 78: %zu billboards over its flight, %.2f times adding them directly (goal at most 1.5), "
                "worst frame %.2f ms (goal under 4)\n",
                billboards, ratio, worst);
}
BENCHMARK(BM_FireShotFlightBesideItsBillboards)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace fire_shot_bench
