// The effect table against the plain code doing the same work:
// - `UpdateEffects` over 200, 1,000 and 5,000 live effects with 30 % of the entries free,
//   beside a plain loop of the same virtual `Update` calls over the live ones. Goal: ≤ 1.5×.
//   The pair also runs in turns over one table, which gives the ratio of one run.
// - A full set of layer passes (layers 0 to 8) over the same table.
// - Allocations of a steady frame (200 effects, update and passes). Goal: 0.
#include "bench/common/alloc_counter.h"
#include "bench/effect/steady_effect.h"
#include "effect/core/effect.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <vector>

namespace {

// A table of `live` effects spread over layers 0..8 whose entries are 30 % free.
std::vector<CEffect*> fill_table(int live)
{
    ResetEffects();
    const int total = live * 10 / 7;
    std::vector<CEffect*> all;
    for (int i = 0; i < total; ++i)
        all.push_back(bench::make_steady_effect(i % 9));
    std::vector<CEffect*> kept;
    // The freed entries are spread evenly over the whole table.
    const int freed = total - live;
    for (int i = 0; i < total; ++i) {
        if ((i + 1) * freed / total > i * freed / total)
            delete all[std::size_t(i)];
        else
            kept.push_back(all[std::size_t(i)]);
    }
    UpdateEffects(0.0); // first updates
    return kept;
}

void BM_UpdateEffects(benchmark::State& state)
{
    fill_table(int(state.range(0)));
    for (auto _ : state)
        UpdateEffects(1.0 / 60.0);
    state.counters["live"] = LiveEffectCount();
    state.counters["entries"] = GetEffectTable().count();
    ResetEffects();
}
BENCHMARK(BM_UpdateEffects)->Arg(200)->Arg(1000)->Arg(5000);

void BM_PlainVirtualUpdates(benchmark::State& state)
{
    const auto live = fill_table(int(state.range(0)));
    for (auto _ : state)
        for (CEffect* e : live) {
            e->time += 1.0 / 60.0;
            benchmark::DoNotOptimize(e->Update(1.0 / 60.0));
        }
    ResetEffects();
}
BENCHMARK(BM_PlainVirtualUpdates)->Arg(200)->Arg(1000)->Arg(5000);

// The same pair over the same effects, the two loops taking turns in every iteration, so that
// a loaded machine slows both alike: `ratio` is the table's time over the plain loop's.
void BM_UpdateEffectsOverPlain(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    const auto live = fill_table(int(state.range(0)));
    clock::duration table{}, plain{};
    for (auto _ : state) {
        const auto start = clock::now();
        UpdateEffects(1.0 / 60.0);
        const auto middle = clock::now();
        for (CEffect* e : live) {
            e->time += 1.0 / 60.0;
            benchmark::DoNotOptimize(e->Update(1.0 / 60.0));
        }
        const auto end = clock::now();
        table += middle - start;
        plain += end - middle;
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
    state.counters["ratio"] = plain.count() ? double(table.count()) / double(plain.count()) : 0.0;
    ResetEffects();
}
BENCHMARK(BM_UpdateEffectsOverPlain)->Arg(200)->Arg(1000)->Arg(5000)->UseManualTime();

void BM_LayerPasses(benchmark::State& state)
{
    fill_table(int(state.range(0)));
    for (auto _ : state)
        for (int layer = 0; layer <= 8; ++layer)
            DrawEffectLayer(layer, 0xFFFFFFFFu);
    ResetEffects();
}
BENCHMARK(BM_LayerPasses)->Arg(200)->Arg(1000)->Arg(5000);

void BM_SteadyFrameAllocations(benchmark::State& state)
{
    fill_table(200);
    std::uint64_t allocations = 0, frames = 0;
    for (auto _ : state) {
        bench::allocation_scope_t scope;
        UpdateEffects(1.0 / 60.0);
        for (int layer = 0; layer <= 8; ++layer)
            DrawEffectLayer(layer, 0xFFFFFFFFu);
        allocations += scope.count();
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations) / double(frames ? frames : 1);
    ResetEffects();
}
BENCHMARK(BM_SteadyFrameAllocations);

} // namespace
