// The creation spikes of the smoke ball (id 4: 600 puffs at once) and the coloured slash ring
// (id 587: 24 slashes with their flashes, sparks and petal sources) on the headless device with
// the sample archive, in the thread's processor time: the dispatch beside making as many
// billboards directly (copies of what the dispatch made, pictures already cached). Goals: at
// most 1.5 times the direct making and under 4 ms.
#include "base/random.h"
#include "bench/effect/billboard_copy.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/catalogue/install.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <vector>

namespace volley_spike_bench {

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 20, -40), D3DXVECTOR3(0, 0, 0));
}

// Milliseconds of one dispatch of the id, and copies of every billboard it made.
double dispatch_ms(int id, std::vector<std::unique_ptr<CBillboard>>& made)
{
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    halvex::core::EffectRequest r;
    r.id = id;
    r.scale = 1;
    const double start = bench::thread_seconds();
    DispatchEffect(r);
    const double ms = (bench::thread_seconds() - start) * 1000;
    made.clear();
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (CVertexMgr* m = GetVertexManager(layer))
            for (CBillboard* b : m->slots)
                if (b)
                    if (CBillboard* c = bench::copy_of(*b)) made.emplace_back(c);
    return ms;
}

// Milliseconds of making those billboards directly, one by one, each a copy of its start values
// and channels holding its picture, added to its layer.
double direct_ms(const std::vector<std::unique_ptr<CBillboard>>& made)
{
    ResetEffects();
    const double start = bench::thread_seconds();
    for (const auto& b : made)
        AddBillboard(bench::copy_of(*b));
    return (bench::thread_seconds() - start) * 1000;
}

void spike(benchmark::State& state, int id)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    std::vector<std::unique_ptr<CBillboard>> made;
    dispatch_ms(id, made); // the pictures and sounds come into their caches
    double by_id = 0, direct = 0;
    for (auto _ : state) {
        by_id += dispatch_ms(id, made);
        direct += direct_ms(made);
    }
    ResetEffects();
    const double n = double(state.iterations());
    state.counters["billboards"] = double(made.size());
    state.counters["dispatch_ms"] = by_id / n;
    state.counters["direct_ms"] = direct / n;
    state.counters["ratio"] = direct > 0 ? by_id / direct : 0;
    std::printf("id %d: %zu billboards, dispatch %.3f ms, %.2f times adding them directly (goals: under 4 ms, at most "
                "1.5)\n",
                id, made.size(), by_id / n, direct > 0 ? by_id / direct : 0);
}

void BM_SmokeBallCreationBesideDirectAdds(benchmark::State& state)
{
    spike(state, 4);
}
BENCHMARK(BM_SmokeBallCreationBesideDirectAdds)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SlashRingCreationBesideDirectAdds(benchmark::State& state)
{
    spike(state, 587);
}
BENCHMARK(BM_SlashRingCreationBesideDirectAdds)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace volley_spike_bench
