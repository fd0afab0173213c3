// The heavier effects of the skill catalogue on the headless device with the sample archive,
// each beside its plain form in the same run:
// - 20 upper-cut columns at once (tube stacks, 60 streaks each) through their lives, beside the
//   same tubes and streaks made directly frame by frame; goal: at most 1.3 times the direct
//   form, each frame under the 4 ms budget;
// - 8 crushes animating and fading in one frame (the layer-0 pass that draws them); goal: under
//   4 ms, and no allocation per frame after construction (the "allocs" counter);
// - a magic barrier's creation (60 waves) and a circle trap's one-second prewarm, beside the
//   same billboards made in a loop; goal: at most 1.5 times the loop.
#include "base/random.h"
#include "bench/common/alloc_counter.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/kinds.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/crush.h"
#include "effect/catalogue/field_marks.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/tubes.h"
#include "effect/catalogue/upper.h"
#include "effect/core/animators.h"
#include "effect/core/effect.h"
#include "effect/dispatch/dispatcher.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace skill_catalogue_bench {

constexpr double frame_dt = 1.0 / 60;
constexpr int column_count = 20;
// An upper-cut column ends with its sixtieth streak, 0.3 s in.
constexpr int column_frames = 20;

bool open_device()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 12, -30), D3DXVECTOR3(0, 2, 0));
}

D3DXVECTOR3 column_point(int i)
{
    return D3DXVECTOR3(float(i % 5) * 6 - 12, 0, float(i / 5) * 6 - 9);
}

void frame(std::initializer_list<int> layers)
{
    UpdateEffects(frame_dt);
    for (int layer : layers)
        DrawEffectLayer(layer, 0xFFFFFFFFu);
}

void BM_UpperColumns20(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    for (auto _ : state) {
        global_xorshift_state = xorshift128_state_t{};
        for (int i = 0; i < column_count; ++i)
            new efEffect::CUpper(column_point(i), 3, 0xC8C85032, 1, false, 5);
        UpdateEffects(0);
        for (int f = 0; f < column_frames; ++f)
            frame({5});
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
    state.counters["frame_ms"] = benchmark::Counter(
        double(column_frames), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpperColumns20)->Unit(benchmark::kMillisecond);

// The same tubes and streaks as a column's, made by a loop on the same schedule.
struct direct_column_t {
    D3DXVECTOR3 position;
    int streaks = 0;

    void emit(double t, double dt)
    {
        const float r = 3;
        for (std::uint32_t k = 0, n = efEffect::EmissionCount(t, dt, 0.05); k < n; ++k) {
            const float a = 6.2831855f * efEffect::Uniform();
            auto* m = new CEffectModel(0.3,
                                       efEffect::TubeDesc(position, D3DXVECTOR3(0.7f * r, 4 * r, 0.7f * r), a,
                                                          0xA0C85032, D3DXVECTOR4(0, 0, 3, 1)),
                                       5);
            if (!efEffect::BuildTube(*m, 12, 1.5f, 1.0f, "effect09")) continue;
            m->channels.scale.Set(AnimLerp3D, EaseLinear, D3DXVECTOR3(r, 0, r));
            m->channels.angle.Set(AnimLerp1D, EaseLinear, a + 0.15707964f);
            m->channels.alpha.Set(AnimFadeInOut, EaseLinear, 0.2f, 0.6f);
        }
        for (std::uint32_t k = 0, n = efEffect::EmissionCount(t, dt, 0.005); k < n && streaks < 60; ++k, ++streaks) {
            const float b = 6.2831855f * efEffect::Uniform();
            const D3DXVECTOR3 p0 = position + D3DXVECTOR3(r * std::cos(b), 0, r * std::sin(b));
            const D3DXVECTOR3 p1 = p0 + D3DXVECTOR3(0, 2 * r, 0);
            D3DXVECTOR3 axis(0, 1, 0);
            auto* streak = efEffect::SpawnParticle<CPrimitive>(
                "ball_02", 0.3, efEffect::Desc(p0, 0.6f, 2, 0, 0xC8C85032), 5, std::uint8_t(1), &axis);
            if (!streak) continue;
            streak->faceCamera = 1;
            streak->positionChannel.Set(AnimLerp3D, EaseLinear, p1);
            efEffect::FadeInOut(*streak, 0.2f, 0.8f);
        }
    }
};

void BM_UpperColumns20Direct(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    for (auto _ : state) {
        global_xorshift_state = xorshift128_state_t{};
        std::vector<direct_column_t> columns;
        for (int i = 0; i < column_count; ++i)
            columns.push_back({column_point(i)});
        double t = 0;
        UpdateEffects(0);
        for (int f = 0; f < column_frames; ++f) {
            t += frame_dt;
            for (direct_column_t& c : columns)
                c.emit(t, frame_dt);
            frame({5});
        }
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UpperColumns20Direct)->Unit(benchmark::kMillisecond);

void BM_EightCrushesFading(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    std::vector<efEffect::CCrush*> crushes;
    for (int i = 0; i < 8; ++i)
        crushes.push_back(efEffect::CCrush::Spawn(column_point(i), D3DXVECTOR3(2, 4, 2)));
    if (!crushes[0]->mesh) return state.SkipWithError("no crush_break model");
    // Past both bursts and into the fade: each frame only animates, fades and draws.
    UpdateEffects(0);
    UpdateEffects(2.0);
    DrawEffectLayer(0, 0xFFFFFFFFu);
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        for (efEffect::CCrush* c : crushes)
            c->time = 2.0;
        const bench::allocation_scope_t counted;
        DrawEffectLayer(0, 0xFFFFFFFFu);
        allocations += counted.count();
    }
    state.counters["allocs"] = double(allocations) / double(state.iterations());
    ResetEffects();
}
BENCHMARK(BM_EightCrushesFading)->Unit(benchmark::kMillisecond);

void BM_BarrierCreation(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    ResetEffects();
    halvex::core::EffectRequest request;
    request.id = 698;
    request.scale = 3;
    for (auto _ : state) {
        delete DispatchEffect(request);
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BarrierCreation)->Unit(benchmark::kMicrosecond);

void BM_BarrierWavesLoop(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    for (auto _ : state) {
        for (int n = 0; n < 60; ++n) {
            auto* wave = efEffect::SpawnParticle<CBillboard>(
                "mag_deff", 1.6, efEffect::Desc(D3DXVECTOR3(0, 3, 0), 3, 3, 0, 0xc8c85032), 5);
            if (!wave) continue;
            wave->age = 0.3 * n;
            wave->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(5.1f, 5.1f));
            efEffect::FadeInOut(*wave, 0.2f, 0.7f);
        }
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BarrierWavesLoop)->Unit(benchmark::kMicrosecond);

void BM_CircleTrapPrewarm(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    for (auto _ : state) {
        delete new efEffect::CCircleTrap(D3DXVECTOR3(0, 0, 0), 3);
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CircleTrapPrewarm)->Unit(benchmark::kMicrosecond);

// The prewarm's 26 billboards (5 discs, 10 rings, a pulse and 10 motes) made in a loop.
void BM_CircleTrapPrewarmLoop(benchmark::State& state)
{
    if (!open_device()) return state.SkipWithError("no headless device or sample archive");
    ResetEffects();
    const D3DXVECTOR3 up(0, 1, 0), p(0, 0, 0);
    const struct {
        const char* texture;
        int count;
        double lifetime;
        bool flat;
    } kinds[] = {{"circle_02", 5, 0.5, true},
                 {"s_ring0", 10, 0.5, true},
                 {"circle_04", 1, 1.6, true},
                 {"ball_02", 10, 1.4, false}};
    for (auto _ : state) {
        for (const auto& k : kinds)
            for (int i = 0; i < k.count; ++i) {
                const BillboardDesc d = efEffect::Desc(p, 1, 1, 0, 0x64ffffff);
                CBillboard* b =
                    k.flat ? efEffect::SpawnParticle<CPrimitive>(k.texture, k.lifetime, d, 5, std::uint8_t(0), &up)
                           : efEffect::SpawnParticle<CBillboard>(k.texture, k.lifetime, d, 5);
                if (!b) continue;
                b->age = 1.0 - 0.1 * i;
                b->positionChannel.Set(AnimLerp3D, EaseLinear, p + D3DXVECTOR3(0, 2, 0));
                efEffect::FadeInOut(*b, 0.1f, 0.7f);
            }
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CircleTrapPrewarmLoop)->Unit(benchmark::kMicrosecond);

} // namespace skill_catalogue_bench
