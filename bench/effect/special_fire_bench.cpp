// The special fire and two strike bursts on the headless device with the sample archive, timed
// in the thread's processor time:
// - id 653 over its 3.2 s (about 1,750 live billboards at its peak), every frame (the table's
//   update and the layer passes) timed: the peak count, the worst frame and the worst update
//   alone; goal: under the 4 ms budget of the main thread;
// - `SpawnEffectId660` (160 puffs) and `SpawnLightningBurst` (30 bolts) with half a second of
//   frames, each beside the same billboards or bolts made directly, in the same run; the ratio
//   is printed; goal: at most 1.3.
#include "base/random.h"
#include "bench/effect/billboard_copy.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/strike_burst.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"
#include "effect/lightning/bolt.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace special_fire_bench {

constexpr double frame_dt = 1.0 / 60;
constexpr double budget_ms = 4.0;
const D3DXVECTOR3 centre(0, 0, 0);

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 30, -90), D3DXVECTOR3(0, 5, 0));
}

void draw_layers()
{
    for (int layer : {2, 5, 6})
        DrawEffectLayer(layer, 0xFFFFFFFFu);
}

void frame()
{
    UpdateEffects(frame_dt);
    draw_layers();
}

// Milliseconds of this thread's processor time since then.
double ms_since(double start)
{
    return (bench::thread_seconds() - start) * 1000;
}

std::size_t held_billboards()
{
    std::size_t n = 0;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (const CVertexMgr* m = GetVertexManager(layer)) n += m->HeldCount();
    return n;
}

void fresh()
{
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
}

void BM_SpecialFire653(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    double worst = 0, worst_update = 0;
    std::size_t peak = 0;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fresh();
        state.ResumeTiming();
        halvex::core::EffectRequest r;
        r.id = 653;
        r.scale = 1;
        DispatchEffect(r);
        UpdateEffects(0);
        for (double t = 0; t < 3.2; t += frame_dt) {
            const double start = bench::thread_seconds();
            UpdateEffects(frame_dt);
            const double update = ms_since(start);
            draw_layers();
            // The first run loads the pictures.
            if (run > 0) {
                worst = std::max(worst, ms_since(start));
                worst_update = std::max(worst_update, update);
            }
            peak = std::max(peak, held_billboards());
        }
        ++run;
    }
    state.counters["worst_ms"] = worst;
    // The table's update alone: the rest is the headless device filling the layers' quads.
    state.counters["worst_update_ms"] = worst_update;
    state.counters["peak_billboards"] = double(peak);
    state.counters["within_budget"] = worst < budget_ms ? 1 : 0;
    ResetEffects();
}
BENCHMARK(BM_SpecialFire653)->Unit(benchmark::kMillisecond)->Iterations(4);

// Milliseconds of making the effect and its first half second of frames.
template <class Make> double timed(Make&& make)
{
    fresh();
    const double start = bench::thread_seconds();
    make();
    for (int f = 0; f < 30; ++f)
        frame();
    return ms_since(start);
}

// The effect and its direct form, by turns in every iteration; the ratio of their totals.
template <class Effect, class Direct>
void side_by_side(benchmark::State& state, const char* name, Effect&& effect, Direct&& direct)
{
    timed(effect);
    timed(direct);
    double by_effect = 0, by_hand = 0;
    for (auto _ : state) {
        by_effect += timed(effect);
        by_hand += timed(direct);
    }
    const double ratio = by_hand > 0 ? by_effect / by_hand : 0;
    state.counters["effect_ms"] = by_effect / double(state.iterations());
    state.counters["direct_ms"] = by_hand / double(state.iterations());
    state.counters["ratio"] = ratio;
    std::printf("%s: %.2f times its direct form (goal at most 1.3)\n", name, ratio);
    ResetEffects();
}

void spiral()
{
    efEffect::SpawnEffectId660(centre, 0xc8dc4669, 2, 1.2f, 30, 0);
}

void BM_SmokeSpiralBesideItsPuffs(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    // The puffs the spiral makes, copied once.
    fresh();
    spiral();
    std::vector<std::unique_ptr<CBillboard>> puffs;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (CVertexMgr* m = GetVertexManager(layer))
            for (CBillboard* b : m->slots)
                if (b)
                    if (CBillboard* c = bench::copy_of(*b)) puffs.emplace_back(c);
    state.counters["puffs"] = double(puffs.size());
    side_by_side(state, "smoke spiral (660)", spiral, [&] {
        for (const auto& b : puffs)
            AddBillboard(bench::copy_of(*b));
    });
}
BENCHMARK(BM_SmokeSpiralBesideItsPuffs)->Unit(benchmark::kMillisecond)->Iterations(50);

// One bolt of the burst, its random draws made beforehand.
struct bolt_t {
    D3DXVECTOR3 end, control;
    float width, jitter;
    double life, delay;
};

void BM_LightningBurstBesideItsBolts(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    std::vector<bolt_t> bolts;
    for (int n = 0; n < 30; ++n) {
        const float a = float(n) * 0.2094395f;
        const D3DXVECTOR3 end = centre + D3DXVECTOR3(std::cos(a), std::sin(a), 0.3f) * 4.0f;
        bolts.push_back({end, (centre + end) * 0.5f + D3DXVECTOR3(0, 0.5f, 0), 0.12f, 0.3f, 0.2, 0.01 * n});
    }
    state.counters["bolts"] = double(bolts.size());
    side_by_side(
        state, "lightning burst", [] { efEffect::SpawnLightningBurst(centre, 2, 0, 0.1); },
        [&] {
            for (const bolt_t& b : bolts)
                if (CLightningRun* bolt = CLightningRun::Create("thunder_04", &centre, &b.control, &b.end, b.width,
                                                                b.jitter, 15, 0.5f, b.life)) {
                    bolt->zEnable = 0;
                    bolt->time = -b.delay;
                }
        });
}
BENCHMARK(BM_LightningBurstBesideItsBolts)->Unit(benchmark::kMillisecond)->Iterations(50);

} // namespace special_fire_bench
