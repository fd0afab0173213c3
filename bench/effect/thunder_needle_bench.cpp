// The thunderstorm and the ice needle row on the headless device with the sample archive, each
// beside its plain form in the same run (frames timed in the thread's processor time):
// - a thunderstorm over its whole run (35 strikes, then its bolts and balls fading out) beside
//   the same bolts, balls and circles made directly on the same schedule; goal: at most 1.3
//   times the direct form (the "ratio" counter);
// - 20 ice needle rows asking for their shatter sounds every frame: the cost of one refused
//   play (goal: at most 1 µs) and the share of the frame that the refused plays take.
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/ice_needle.h"
#include "effect/catalogue/thunder.h"
#include "effect/core/effect.h"
#include "effect/core/sound.h"
#include "effect/lightning/bolt.h"
#include "effect/lightning/thunder_ball.h"

#include <array>
#include <benchmark/benchmark.h>

namespace thunder_needle_bench {

constexpr double frame_dt = 1.0 / 60;

using bench::thread_seconds;

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 30, -70), D3DXVECTOR3(0, 10, 0));
}

void frame()
{
    UpdateEffects(frame_dt);
    DrawEffectLayer(5, 0xFFFFFFFFu);
}

// Frames until nothing is left in the table; the seconds they took.
double run_out()
{
    UpdateEffects(0);
    const double start = thread_seconds();
    for (int f = 0; f < 600 && LiveEffectCount() > 0; ++f)
        frame();
    return thread_seconds() - start;
}

// The storm's strikes made by a loop: the same cells, bolts, balls and circles, frame by frame.
double direct_storm()
{
    std::array<int, 36> grid{};
    grid[21] = 1;
    int strikes = 1;
    double t = 0;
    const double start = thread_seconds();
    UpdateEffects(0);
    for (int f = 0; f < 600 && (strikes < 36 || LiveEffectCount() > 0); ++f) {
        t += frame_dt;
        for (std::uint32_t i = 0, n = efEffect::EmissionCount(t, frame_dt, 0.01); i < n && strikes < 36; ++i) {
            int row = 0, column = 0;
            do {
                row = random_between({0, 2147483647}) % 6;
                column = random_between({0, 2147483647}) % 6;
            } while (grid[std::size_t(row * 6 + column)]);
            grid[std::size_t(row * 6 + column)] = 1;
            ++strikes;
            const D3DXVECTOR3 g(6 * (float(row) - 2.5f), 0, 6 * (float(column) - 2.5f));
            const D3DXVECTOR3 top = g + D3DXVECTOR3(0, 40, 0), middle = (top + g) * 0.5f;
            for (int k = 0; k < 3; ++k)
                new ::CLightningVolt(&top, &middle, &g, k == 0 ? 1.08f : 0.54f, 0, 0, 1.0);
            if (strikes % 2 == 1) efEffect::SpawnThunderCircle(g, 0.7f, 12.35f, 0x646464C8);
            CThunderBall::Create(&g, 5.4f, 1.2f, true, 1.1);
        }
        frame();
    }
    return thread_seconds() - start;
}

void BM_ThunderStormBesideDirect(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double storm = 0, direct = 0;
    int runs = 0;
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        new efEffect::CThunder(D3DXVECTOR3(0, 0, 0), 40, 0.9f, 0.95f);
        const double a = run_out();
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        const double b = direct_storm();
        state.SetIterationTime(a);
        // The first run loads the pictures.
        if (++runs > 1) storm += a, direct += b;
    }
    ResetEffects();
    if (runs > 1) {
        state.counters["storm_ms"] = storm * 1000 / (runs - 1);
        state.counters["direct_ms"] = direct * 1000 / (runs - 1);
        state.counters["ratio"] = storm / direct;
    }
}
BENCHMARK(BM_ThunderStormBesideDirect)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(12);

// 20 rows of six needles: from 0.5 s each asks for two shatter sounds every frame, and the
// guard refuses all but one play of each name per 0.05 s.
void BM_IceNeedleSoundsBesideFrame(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double frames = 0, refused = 0;
    std::size_t frame_count = 0, refused_count = 0;
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        for (int i = 0; i < 20; ++i)
            new efEffect::CIceNeedle2(D3DXVECTOR3(float(i % 5) * 6 - 12, 0, float(i / 5) * 6 - 9), D3DXVECTOR3(0, 0, 1),
                                      6, 2);
        UpdateEffects(0);
        double t = 0, these_frames = 0;
        while (LiveEffectCount() > 0 && t < 2) {
            t += frame_dt;
            const double start = thread_seconds();
            frame();
            const double took = thread_seconds() - start;
            if (t < 0.5) continue;
            these_frames += took;
            ++frame_count;
            // The same 40 asks as the rows make, all refused now that the names are guarded.
            const double ask = thread_seconds();
            for (int i = 0; i < 20; ++i) {
                PlayEffectSound("ef095", 100, 0);
                PlayEffectSound("ef376", 100, 0);
            }
            refused += thread_seconds() - ask;
            refused_count += 40;
        }
        frames += these_frames;
        state.SetIterationTime(these_frames);
    }
    ResetEffects();
    if (frame_count && refused_count) {
        state.counters["frame_ms"] = frames * 1000 / double(frame_count);
        state.counters["refused_ns_each"] = refused * 1e9 / double(refused_count);
        state.counters["refused_share_of_frame"] = refused / frames;
    }
}
BENCHMARK(BM_IceNeedleSoundsBesideFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

} // namespace thunder_needle_bench
