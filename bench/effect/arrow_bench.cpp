// Arrows on the headless device with the sample archive, side by side in one run (frames timed in
// the thread's processor time): ten magic arrows in flight, each dragging a beam of 128 live
// points, beside 1,280 plain billboards (as many as the beams' points) in one layer manager, the
// table's update and the layer pass; the ratio is reported (goal: at most 1.5).
#include "bench/effect/headless_device.h"
#include "effect/billboard/kinds.h"
#include "effect/catalogue/arrow.h"
#include "effect/core/effect.h"
#include "effect/lightning/beam.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace arrow_bench {

constexpr double frame_dt = 1.0 / 60;
constexpr int arrows = 10;
constexpr int beam_points = 128;

double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void frame()
{
    UpdateEffects(frame_dt);
    DrawEffectLayer(5, 0xFFFFFFFFu);
}

// Ten long flights across the view, run until every beam holds 128 points; the points are kept
// alive so that each beam draws all of them.
void launch_arrows()
{
    ResetEffects();
    for (int i = 0; i < arrows; ++i) {
        const D3DXVECTOR3 from(-20, float(i), 0), to(20, float(i), 0);
        auto* arrow = new efEffect::CArrow(from, (from + to) * 0.5f, to, 1, 0.3f, 0, 0, 1, true, 1000);
        arrow->beam->pointLife = 1e6;
    }
    UpdateEffects(0);
    while (true) {
        frame();
        bool full = true;
        for (CEffect* e : GetEffectTable().entries)
            if (auto* a = dynamic_cast<efEffect::CArrow*>(e)) full = full && a->beam->lastPoint + 1 >= beam_points;
        if (full) break;
    }
}

void make_billboards()
{
    ResetEffects();
    for (int i = 0; i < arrows * beam_points; ++i) {
        BillboardDesc d;
        MakeBillboardDesc(d, D3DXVECTOR3(float(i % beam_points) * 0.3f - 20, float(i / beam_points), 0),
                          D3DXVECTOR2(0.3f, 0.3f), 0x96FFFFFF, D3DXVECTOR4(0, 0, 1, 1), 0);
        AddBillboardWithTexture("beam_00", new CBillboard(1e6, d, 5));
    }
    UpdateEffects(0);
}

double time_frames(int count)
{
    const double start = thread_seconds();
    for (int f = 0; f < count; ++f)
        frame();
    return thread_seconds() - start;
}

void BM_ArrowBeamsBesideBillboards(benchmark::State& state)
{
    if (!bench::open_sample_device(D3DXVECTOR3(0, 5, -40), D3DXVECTOR3(0, 5, 0)))
        return state.SkipWithError("no headless device or sample archive");
    constexpr int frames = 20;
    double beams = 0, plain = 0;
    for (auto _ : state) {
        launch_arrows();
        const double with_arrows = time_frames(frames);
        make_billboards();
        plain += time_frames(frames);
        beams += with_arrows;
        state.SetIterationTime(with_arrows);
    }
    ResetEffects();
    const double runs = double(state.iterations()) * frames;
    state.counters["arrows_ms"] = beams / runs * 1000;
    state.counters["billboards_ms"] = plain / runs * 1000;
    state.counters["ratio"] = plain > 0 ? beams / plain : 0;
}
BENCHMARK(BM_ArrowBeamsBesideBillboards)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace arrow_bench
