// The poison, glow, ring and explosion bursts on the headless device with the sample archive,
// each beside its plain form in the same run (frames timed in the thread's processor time):
// - about 5,000 live billboards of these bursts on layers 2, 5 and 6 (bubbles, glow rings,
//   orbiting winds, ring stacks and sparks, with their own pictures and channels), held alive
//   and advanced and drawn frame by frame, beside as many plain billboards of the runtime's
//   manager bench (one fly-out, grow and fade set of channels) on the same layers with the same
//   pictures; goal: at most 1.2 times the plain form ("ratio"), each frame under 2 ms;
// - 1,400 mesh effects appended to layer 2 and one pass of the table over them, beside a
//   vector's push_back of the same effects and a loop of their updates; goal: at most 1.5
//   times the vector ("ratio"), the table keeping creation order ("order_kept" 1).
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "bench/effect/steady_effect.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/burst/animators.h"
#include "effect/catalogue/catalogue_effect.h"
#include "effect/catalogue/explosion.h"
#include "effect/catalogue/poison.h"
#include "effect/catalogue/ring_bursts.h"
#include "effect/core/animators.h"
#include "effect/core/effect.h"
#include "effect/mesh/effect_model.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace bursts_bench {

constexpr double frame_dt = 1.0 / 60;
constexpr int frames_timed = 60;
constexpr int layers[] = {2, 5, 6};

using bench::thread_seconds;

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 12, -30), D3DXVECTOR3(0, 2, 0));
}

std::size_t live_billboards()
{
    std::size_t n = 0;
    for (int layer : layers)
        if (CVertexMgr* m = GetVertexManager(layer))
            for (CBillboard* b : m->slots)
                n += b != nullptr;
    return n;
}

// The bursts, on a grid, until the layers hold about `target` billboards.
void spawn_bursts(std::size_t target)
{
    for (int n = 0; live_billboards() < target; ++n) {
        const D3DXVECTOR3 p(float(n % 8) * 4 - 14, 0, float(n / 8 % 8) * 4 - 14);
        efEffect::SpawnEffectId363(p, 0xA0C86496, 3, 60);
        efEffect::SpawnGlowRing(p, 0xC83232C8, 2, 6, 0);
        efEffect::SpawnGlowRing(p, 0xC8C83232, 2, 2, 0);
        efEffect::SpawnEffectId35(p, 3, 6.6f, 0);
        efEffect::SpawnEffectId388(p, 2);
        efEffect::SpawnEffectId648(p, 2);
        efEffect::SpawnEffectId285Part3(p, 2);
    }
}

// Every billboard of the layers, started and kept alive for the timed frames.
std::vector<CBillboard*> hold_alive()
{
    std::vector<CBillboard*> all;
    for (int layer : layers)
        if (CVertexMgr* m = GetVertexManager(layer))
            for (CBillboard* b : m->slots)
                if (b) {
                    b->age = 0;
                    b->duration = 1e6;
                    all.push_back(b);
                }
    return all;
}

// As many plain billboards with the same layers, pictures and start values, each flying out,
// growing and fading.
void plain_copies(const std::vector<CBillboard*>& bursts)
{
    for (const CBillboard* from : bursts) {
        auto* b = new CBillboard(1e6, from->initial, from->layer);
        if (from->texture) {
            from->texture->count += 1;
            b->texture = from->texture;
        }
        b->zEnable = from->zEnable;
        b->positionChannel.Set(AnimLerp3D, EaseLinear, from->initial.position + D3DXVECTOR3(1, 1, 0));
        b->sizeChannel.Set(AnimLerp2D, EaseSqrt, D3DXVECTOR2(0.6f, 0.6f));
        b->alphaChannel.Set(AnimFadeInOut, EaseLinear, 0.1f, 0.7f);
        AddBillboard(b);
    }
}

double timed_frames()
{
    UpdateEffects(0);
    const double start = thread_seconds();
    for (int f = 0; f < frames_timed; ++f) {
        UpdateEffects(frame_dt);
        for (int layer : layers)
            DrawEffectLayer(layer, 0xFFFFFFFFu);
    }
    return (thread_seconds() - start) / frames_timed;
}

void BM_BurstBillboards5000BesidePlain(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double bursts = 0, plain = 0, live = 0;
    int runs = 0;
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        spawn_bursts(5000);
        const std::vector<CBillboard*> made = hold_alive();
        live = double(made.size());
        const double a = timed_frames();
        // The same bursts again, copied into plain billboards and then let go.
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        spawn_bursts(5000);
        const std::vector<CBillboard*> again = hold_alive();
        plain_copies(again);
        for (CBillboard* b : again)
            b->duration = 0;
        UpdateEffects(frame_dt);
        const double b = timed_frames();
        state.SetIterationTime(a);
        // The first run loads the pictures.
        if (++runs > 1) bursts += a, plain += b;
    }
    ResetEffects();
    if (runs > 1) {
        state.counters["live"] = live;
        state.counters["bursts_ms"] = bursts * 1000 / (runs - 1);
        state.counters["plain_ms"] = plain * 1000 / (runs - 1);
        state.counters["ratio"] = bursts / plain;
    }
}
BENCHMARK(BM_BurstBillboards5000BesidePlain)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);

constexpr int append_count = 1400;

CEffectModel* layer_two_model()
{
    ModelDesc d;
    return new CEffectModel(1e6, d, 2);
}

void BM_Layer2Appends1400BesideVector(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double table = 0, vector = 0;
    bool order_kept = true;
    for (auto _ : state) {
        ResetEffects();
        // Free entries elsewhere in the table, which layer 2 must not take.
        for (int i = 0; i < 200; ++i)
            delete bench::make_steady_effect(5);
        double start = thread_seconds();
        std::vector<CEffect*> made;
        made.reserve(append_count);
        for (int i = 0; i < append_count; ++i)
            made.push_back(layer_two_model());
        UpdateEffects(frame_dt);
        DrawEffectLayer(2, 0xFFFFFFFFu);
        const double appended = thread_seconds() - start;
        table += appended;
        const auto& entries = GetEffectTable().entries;
        std::size_t next = 0;
        for (CEffect* e : entries)
            if (next < made.size() && e == made[next]) ++next;
        order_kept = order_kept && next == made.size();
        ResetEffects();

        start = thread_seconds();
        std::vector<CEffect*> plain;
        plain.reserve(append_count);
        // Made the same way (the table takes them too, untimed by its pass).
        for (int i = 0; i < append_count; ++i)
            plain.push_back(layer_two_model());
        for (CEffect* e : plain) {
            e->time += frame_dt;
            benchmark::DoNotOptimize(e->Update(frame_dt));
            benchmark::DoNotOptimize(e->Draw());
        }
        vector += thread_seconds() - start;
        state.SetIterationTime(appended);
    }
    ResetEffects();
    state.counters["table_ms"] = table * 1000 / double(state.iterations());
    state.counters["vector_ms"] = vector * 1000 / double(state.iterations());
    state.counters["ratio"] = table / vector;
    state.counters["order_kept"] = order_kept ? 1 : 0;
}
BENCHMARK(BM_Layer2Appends1400BesideVector)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

} // namespace bursts_bench
