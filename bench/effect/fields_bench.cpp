// The thunder field and the field effects on the headless device with the sample archive,
// each beside its plain form in the same run (frames timed in the thread's processor time):
// - the widest thunder field without its diamond (id 52 asking for 6: 121 points, 242 bolts,
//   their balls taken away) re-shaping as its bolts do, beside as many plain bolts rebuilt
//   every frame; goal: at most 1.5 times the plain form (the "ratio" counter);
// - a frame with 200 live effects drawn from the gallery's list 12-4 (fatal hits, magic bursts,
//   crush, ice, thunder and fire fields, area bursts), each replaced by the next id when it
//   ends, beside the table's update of 200 effects that do nothing: the catalogue's share of
//   the 4 ms frame, printed; goal: under 2 ms.
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "bench/effect/live_list.h"
#include "bench/effect/steady_effect.h"
#include "effect/catalogue/install.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"
#include "effect/scene/eff_gallery.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace fields_bench {

using bench::thread_seconds;
using tarquen::effect_gallery_t;

constexpr double frame_dt = 1.0 / 60;

bool open()
{
    static const bool opened = [] {
        if (!bench::open_sample_device(D3DXVECTOR3(0, 30, -70), D3DXVECTOR3(0, 10, 0))) return false;
        efEffect::InstallCatalogue();
        return true;
    }();
    return opened;
}

void frame()
{
    UpdateEffects(frame_dt);
    DrawEffectLayer(5, 0xFFFFFFFFu);
}

// The field's bolts alone: its balls would throw bolts of their own.
std::size_t widest_field()
{
    halvex::core::EffectRequest r;
    r.id = 52;
    r.scale = 1.6f;
    r.param = 6;
    DispatchEffect(r);
    std::vector<CEffect*> balls;
    for (CEffect* e : GetEffectTable().entries)
        if (dynamic_cast<CThunderBall*>(e)) balls.push_back(e);
    for (CEffect* ball : balls)
        delete ball;
    std::size_t bolts = 0;
    for (CEffect* e : GetEffectTable().entries)
        bolts += dynamic_cast<::CLightningVolt*>(e) != nullptr;
    return bolts;
}

void BM_ThunderField242BoltsBesidePlainBolts(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double field = 0, plain = 0;
    std::size_t bolts = 0;
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        bolts = widest_field();
        UpdateEffects(0);
        double start = thread_seconds();
        for (int f = 0; f < 30; ++f)
            frame();
        field += thread_seconds() - start;

        ResetEffects();
        std::vector<CEffectThunder*> plain_bolts;
        for (std::size_t i = 0; i < bolts; ++i) {
            const D3DXVECTOR3 p(float(i % 11) * 5 - 25, 0, float(i / 22) * 5 - 25);
            const D3DXVECTOR3 middle = p + D3DXVECTOR3(0, 20, 0), top = p + D3DXVECTOR3(0, 40, 0);
            auto* b = new CEffectThunder(&top, &middle, &p, i % 2 ? 0.64f : 1.28f, 5.0f, 0);
            b->segments = 8;
            b->lastVisible = 8;
            b->Rebuild();
            plain_bolts.push_back(b);
        }
        UpdateEffects(0);
        start = thread_seconds();
        for (int f = 0; f < 30; ++f) {
            for (CEffectThunder* b : plain_bolts)
                b->Rebuild();
            frame();
        }
        plain += thread_seconds() - start;
        ResetEffects();
    }
    state.counters["bolts"] = double(bolts);
    state.counters["field_frame_ms"] = field / double(state.iterations()) / 30 * 1000;
    state.counters["plain_frame_ms"] = plain / double(state.iterations()) / 30 * 1000;
    state.counters["ratio"] = plain > 0 ? field / plain : 0;
}
BENCHMARK(BM_ThunderField242BoltsBesidePlainBolts)->Unit(benchmark::kMillisecond);

void BM_Frame200FieldEffectsBesideStandIns(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    const std::vector<int>* list = effect_gallery_t::List("12-4");
    if (!list || list->empty()) return state.SkipWithError("no list 12-4");
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    bench::live_list_t effects(*list);
    for (int warm = 0; warm < 30; ++warm) {
        effects.top_up(200);
        frame();
    }
    double fields = 0;
    for (auto _ : state) {
        state.PauseTiming();
        effects.top_up(200);
        state.ResumeTiming();
        const double start = thread_seconds();
        frame();
        fields += thread_seconds() - start;
    }
    ResetEffects();
    for (int i = 0; i < 200; ++i)
        bench::make_steady_effect(16);
    const int stand_in_frames = 200;
    const double start = thread_seconds();
    for (int f = 0; f < stand_in_frames; ++f)
        UpdateEffects(frame_dt);
    const double stand_ins = (thread_seconds() - start) / stand_in_frames;
    ResetEffects();
    const double frame_ms = fields / double(state.iterations()) * 1000;
    const double share_ms = frame_ms - stand_ins * 1000;
    std::fprintf(stderr,
                 "200 field effects: frame %.3f ms, table with stand-ins %.3f ms, catalogue's share %.3f ms of 4\n",
                 frame_ms, stand_ins * 1000, share_ms);
    state.counters["frame_ms"] = frame_ms;
    state.counters["catalogue_share_ms"] = share_ms;
    state.counters["goal_ms"] = 2.0;
}
BENCHMARK(BM_Frame200FieldEffectsBesideStandIns)->Unit(benchmark::kMillisecond);

} // namespace fields_bench
