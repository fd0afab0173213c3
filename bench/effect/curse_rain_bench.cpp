// The curse rain on the headless device with the sample archive, in the thread's processor time:
// a frame at its peak (the drops it makes, their splash cones and every layer-2 element drawn)
// beside the same elements as plain billboards that make nothing; and the effect table's length
// and pass time after ten rains one after another beside one. Goals: the peak frame at most twice
// the plain one and under 4 ms; the table's length and pass time after ten rains as after one.
#include "base/random.h"
#include "bench/effect/billboard_copy.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/catalogue/install.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"
#include "effect/mesh/effect_model.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace curse_rain_bench {

constexpr double rain_dt = 1.0 / 60;
constexpr int rain_frames_timed = 30;

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 0, 0));
}

void start_rain()
{
    halvex::core::EffectRequest r;
    r.id = 422;
    r.scale = 1;
    DispatchEffect(r);
}

std::size_t live_meshes()
{
    std::size_t n = 0;
    for (CEffect* e : GetEffectTable().entries)
        n += dynamic_cast<CEffectModel*>(e) != nullptr;
    return n;
}

double frames_ms(int frames)
{
    const double start = bench::thread_seconds();
    for (int f = 0; f < frames; ++f) {
        UpdateEffects(rain_dt);
        DrawEffectLayer(2, 0xFFFFFFFFu);
    }
    return (bench::thread_seconds() - start) * 1000 / frames;
}

void BM_CurseRainPeakBesidePlainBillboards(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    double rain = 0, plain = 0;
    std::size_t elements = 0, meshes = 0;
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        start_rain();
        UpdateEffects(0);
        for (int f = 0; f < 60; ++f)
            UpdateEffects(rain_dt);
        meshes = live_meshes();
        std::vector<std::unique_ptr<CBillboard>> copies;
        if (CVertexMgr* m = GetVertexManager(2))
            for (CBillboard* b : m->slots)
                if (b)
                    if (CBillboard* c = bench::copy_of(*b)) copies.emplace_back(c);
        elements = copies.size();
        rain += frames_ms(rain_frames_timed);
        ResetEffects();
        for (const auto& b : copies) {
            CBillboard* c = bench::copy_of(*b);
            c->duration = 1e6;
            AddBillboard(c);
        }
        UpdateEffects(0);
        plain += frames_ms(rain_frames_timed);
    }
    ResetEffects();
    const double n = double(state.iterations());
    state.counters["elements"] = double(elements);
    state.counters["meshes"] = double(meshes);
    state.counters["rain_ms"] = rain / n;
    state.counters["plain_ms"] = plain / n;
    state.counters["ratio"] = plain > 0 ? rain / plain : 0;
    std::printf("curse rain at its peak: %zu layer-2 elements and %zu splash cones, %.2f ms a frame, %.2f times the "
                "same billboards alone (goals: under 4 ms, at most 2)\n",
                elements, meshes, rain / n, plain > 0 ? rain / plain : 0);
}
BENCHMARK(BM_CurseRainPeakBesidePlainBillboards)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs rains one after another, each to its last splash, and answers the table's length and
// the time of an update pass over it.
std::pair<std::size_t, double> after_rains(int rains)
{
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    for (int k = 0; k < rains; ++k) {
        start_rain();
        UpdateEffects(0);
        for (int f = 0; f < 4 * 60; ++f)
            UpdateEffects(rain_dt);
    }
    const double start = bench::thread_seconds();
    for (int f = 0; f < 100; ++f)
        UpdateEffects(rain_dt);
    return {GetEffectTable().entries.size(), (bench::thread_seconds() - start) * 1000 / 100};
}

void BM_TableAfterTenRainsBesideOne(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    std::pair<std::size_t, double> one{}, ten{};
    for (auto _ : state) {
        one = after_rains(1);
        ten = after_rains(10);
    }
    ResetEffects();
    state.counters["one_rain_entries"] = double(one.first);
    state.counters["ten_rains_entries"] = double(ten.first);
    state.counters["one_rain_pass_ms"] = one.second;
    state.counters["ten_rains_pass_ms"] = ten.second;
    std::printf("table after one rain: %zu entries, pass %.4f ms; after ten: %zu entries, pass %.4f ms (goal: the "
                "same)\n",
                one.first, one.second, ten.first, ten.second);
}
BENCHMARK(BM_TableAfterTenRainsBesideOne)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace curse_rain_bench
