// The whole catalogue by id on the headless device with the sample archive, against the main
// thread's frame budget of 4 ms:
// - the ground fire of id 283, whose dispatch pre-runs it for 180 steps; goal: the dispatch
//   under 4 ms;
// - a sweep of ids 1 to 716, each dispatched alone at the stage centre as the gallery does and
//   run for 2.5 s: its peak live billboards and its worst frame (update and layer passes),
//   printed as a table; ids over the budget are counted and listed;
// - 200 live effects drawn from the gallery's whole list, each replaced by the next id of the
//   list when it ends; goal: a frame under 4 ms.
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "bench/effect/live_list.h"
#include "effect/catalogue/install.h"
#include "effect/core/effect.h"
#include "effect/scene/eff_gallery.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace whole_catalogue_bench {

using tarquen::effect_gallery_t;
using tarquen::LiveBillboardCount;

constexpr double frame_dt = 1.0 / 30;
constexpr double budget_ms = 4.0;

bool open_device_and_catalogue()
{
    static const bool opened = [] {
        if (!bench::open_sample_device(D3DXVECTOR3(0, 12, -30), D3DXVECTOR3(0, 2, 0))) return false;
        efEffect::InstallCatalogue();
        return true;
    }();
    return opened;
}

void frame()
{
    UpdateEffects(frame_dt);
    for (int layer = 0; layer < 16; ++layer)
        DrawEffectLayer(layer, 0xFFFFFFFFu);
}

void BM_GroundFirePreRun283(benchmark::State& state)
{
    if (!open_device_and_catalogue()) return state.SkipWithError("no headless device or sample archive");
    double worst = 0;
    for (auto _ : state) {
        const double start = bench::thread_seconds();
        effect_gallery_t::PlayKept(283, D3DXVECTOR3(0, 0, 0));
        worst = std::max(worst, (bench::thread_seconds() - start) * 1000);
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = budget_ms;
}
BENCHMARK(BM_GroundFirePreRun283)->Unit(benchmark::kMillisecond);

void BM_SweepEveryId(benchmark::State& state)
{
    if (!open_device_and_catalogue()) return state.SkipWithError("no headless device or sample archive");
    int over = 0;
    double slowest = 0;
    for (auto _ : state) {
        std::string table = "id\tpeak billboards\tworst frame ms\n";
        std::string over_list;
        over = 0;
        for (int id = 1; id <= 716; ++id) {
            ResetEffects();
            global_xorshift_state = xorshift128_state_t{};
            effect_gallery_t::PlayKept(id, D3DXVECTOR3(0, 0, 0));
            std::size_t peak = LiveBillboardCount();
            double worst = 0;
            for (int f = 0; f < int(2.5 / frame_dt); ++f) {
                const double start = bench::thread_seconds();
                frame();
                worst = std::max(worst, (bench::thread_seconds() - start) * 1000);
                peak = std::max(peak, LiveBillboardCount());
            }
            slowest = std::max(slowest, worst);
            char line[64];
            std::snprintf(line, sizeof line, "%d\t%zu\t%.2f\n", id, peak, worst);
            table += line;
            if (worst > budget_ms) {
                ++over;
                over_list += " " + std::to_string(id);
            }
        }
        ResetEffects();
        std::fputs(table.c_str(), stderr);
        std::fprintf(stderr, "ids over %.0f ms:%s\n", budget_ms, over_list.empty() ? " none" : over_list.c_str());
    }
    state.counters["ids_over_budget"] = over;
    state.counters["slowest_frame_ms"] = slowest;
}
BENCHMARK(BM_SweepEveryId)->Iterations(1)->Unit(benchmark::kSecond);

void BM_DungeonFrame200FromTheWholeList(benchmark::State& state)
{
    if (!open_device_and_catalogue()) return state.SkipWithError("no headless device or sample archive");
    const std::vector<int>* list = effect_gallery_t::List("11-all");
    if (!list || list->empty()) return state.SkipWithError("no whole-catalogue list");
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    bench::live_list_t effects(*list);
    for (int warm = 0; warm < 30; ++warm) {
        effects.top_up(200);
        frame();
    }
    double billboards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        effects.top_up(200);
        state.ResumeTiming();
        frame();
        billboards += double(LiveBillboardCount());
    }
    state.counters["billboards"] = billboards / double(state.iterations());
    state.counters["budget_ms"] = budget_ms;
    ResetEffects();
}
BENCHMARK(BM_DungeonFrame200FromTheWholeList)->Unit(benchmark::kMillisecond);

} // namespace whole_catalogue_bench
