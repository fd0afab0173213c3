// The creation spikes of the poison spiral (id 94: 800 smoke puffs at once) and the fire bomb
// (id 211: its ring and aria, then a frame that lights 33 fires), on the headless device with
// the sample archive, in the thread's processor time. Each single dispatch (for the bomb, its
// dispatch and the frame of its fires) beside making the same billboards directly, by turns
// in the same run; the ratio and the worst spike are printed; goals: at most 1.5 times the
// direct form, and each spike under 4 ms.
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
#include <vector>

namespace ailments_bench {

constexpr double spike_budget_ms = 4.0;

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 5, 0));
}

void fresh()
{
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
}

double ms_since(double start)
{
    return (bench::thread_seconds() - start) * 1000;
}

// The dispatch, and for the bomb the frame that crosses its fires' cue.
void spike(int id)
{
    halvex::core::EffectRequest r;
    r.id = id;
    r.scale = 1;
    DispatchEffect(r);
    UpdateEffects(0);
    if (id == 211) UpdateEffects(1.0);
}

std::vector<std::unique_ptr<CBillboard>> made_by(int id)
{
    fresh();
    spike(id);
    std::vector<std::unique_ptr<CBillboard>> out;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (CVertexMgr* m = GetVertexManager(layer))
            for (CBillboard* b : m->slots)
                if (b)
                    if (CBillboard* c = bench::copy_of(*b)) out.emplace_back(c);
    return out;
}

void BM_CreationSpikeBesideItsBillboards(benchmark::State& state, int id)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    const auto copies = made_by(id);
    const auto timed = [](auto&& make) {
        fresh();
        const double start = bench::thread_seconds();
        make();
        return ms_since(start);
    };
    const auto effect = [id] { spike(id); };
    const auto direct = [&copies] {
        for (const auto& b : copies)
            AddBillboard(bench::copy_of(*b));
    };
    timed(effect);
    timed(direct);
    double by_effect = 0, by_hand = 0, worst = 0;
    for (auto _ : state) {
        const double e = timed(effect);
        worst = std::max(worst, e);
        by_effect += e;
        by_hand += timed(direct);
    }
    const double ratio = by_hand > 0 ? by_effect / by_hand : 0;
    state.counters["billboards"] = double(copies.size());
    state.counters["ratio"] = ratio;
    state.counters["worst_spike_ms"] = worst;
    state.counters["within_budget"] = worst < spike_budget_ms ? 1 : 0;
    std::printf("id %d: %zu billboards, %.2f times its direct form (goal at most 1.5), worst spike %.2f ms (goal "
                "under 4)\n",
                id, copies.size(), ratio, worst);
    ResetEffects();
}
BENCHMARK_CAPTURE(BM_CreationSpikeBesideItsBillboards, poison_spiral_94, 94)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_CreationSpikeBesideItsBillboards, fire_bomb_211, 211)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

} // namespace ailments_bench
