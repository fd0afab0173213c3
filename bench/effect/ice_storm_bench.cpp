// The ice and storm effects on the headless device with the sample archive, side by side (frames
// timed in the thread's processor time):
// - the shatter frame of an ice wall (72 crystals into triangle shards and streaks) and of an
//   ice pillar (90 crystals into shards, chips and streaks), the table's update and the layer
//   passes; goal: the worst frame under the 4 ms budget, and the wall's shatter at most 1.5
//   times its triangles made as plain billboards (the frame that makes and draws them);
// - a blizzard quartet (about 840 live particles for 3 s) and a smoke vortex (300 puffs and 10
//   cylinders), the worst frame of each; goal: under the budget;
// - 50 crystals each building its mesh beside one mesh built once with 50 mesh effects that
//   build none (the ratio is reported), and the buffers a crystal remakes once built (goal: 0).
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/kinds.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/catalogue/blizzard.h"
#include "effect/catalogue/ice.h"
#include "effect/catalogue/ice_wall.h"
#include "effect/core/animators.h"
#include "effect/core/effect.h"
#include "effect/core/texture.h"
#include "effect/mesh/effect_model.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace ice_storm_bench {

constexpr double frame_dt = 1.0 / 60;

using bench::thread_seconds;

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 12, -30), D3DXVECTOR3(0, 2, 0));
}

void frame()
{
    UpdateEffects(frame_dt);
    for (int layer : {2, 5, 6})
        DrawEffectLayer(layer, 0xFFFFFFFFu);
}

std::size_t live_triangles()
{
    std::size_t n = 0;
    if (CVertexMgr* m = GetVertexManager(5))
        for (CBillboard* b : m->slots)
            n += b && typeid(*b) == typeid(CTriangle);
    return n;
}

std::size_t live_meshes()
{
    std::size_t n = 0;
    for (CEffect* e : GetEffectTable().entries)
        n += dynamic_cast<CEffectModel*>(e) != nullptr;
    return n;
}

// Builds the effect and runs it up to the frame before its crystals end.
template <class Make> void up_to_shatter(Make&& make)
{
    ResetEffects();
    global_xorshift_state = xorshift128_state_t{};
    make();
    UpdateEffects(0);
    for (double t = 0; t < 0.8 - 1.5 * frame_dt; t += frame_dt)
        frame();
}

// Times the frame in which the crystals end (the shatter frame) by hand; the worst is taken
// after a few warming runs (the first loads the pictures).
template <class Make> void shatter(benchmark::State& state, Make&& make)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double worst = 0;
    std::size_t shards = 0, crystals = 0, run = 0;
    for (auto _ : state) {
        up_to_shatter(make);
        crystals = live_meshes();
        double longest = 0;
        for (int f = 0; f < 4 && live_meshes() > 0; ++f) {
            const double start = thread_seconds();
            frame();
            longest = std::max(longest, thread_seconds() - start);
        }
        state.SetIterationTime(longest);
        if (++run > 3) worst = std::max(worst, longest * 1000);
        shards = live_triangles();
        ResetEffects();
    }
    state.counters["worst_ms"] = worst;
    state.counters["crystals"] = double(crystals);
    state.counters["triangles"] = double(shards);
}

void BM_IceWallShatter(benchmark::State& state)
{
    shatter(state, [] { new efEffect::CIce(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 1), 4.5f, 0.45f); });
}
BENCHMARK(BM_IceWallShatter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

void BM_IcePillarShatter(benchmark::State& state)
{
    shatter(state, [] {
        halvex::core::EffectRequest r;
        r.id = 149;
        r.scale = 1;
        efEffect::CIceSpecial::Create(r)->RegisterEffect(1);
    });
}
BENCHMARK(BM_IcePillarShatter)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(40);

// The wall's triangles as plain billboards of the same picture, made and drawn in one frame.
void BM_WallTrianglesAsBillboards(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    up_to_shatter([] { new efEffect::CIce(D3DXVECTOR3(0, 0, -10), D3DXVECTOR3(0, 0, 1), 4.5f, 0.45f); });
    for (int f = 0; f < 4 && live_meshes() > 0; ++f)
        frame();
    const std::size_t count = live_triangles();
    for (auto _ : state) {
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
        for (std::size_t i = 0; i < count; ++i) {
            BillboardDesc d;
            MakeBillboardDesc(d, D3DXVECTOR3(float(i % 30) - 15, float(i / 30 % 10), 0), D3DXVECTOR2(0.3f, 0.3f),
                              0xC86464C8, D3DXVECTOR4(0, 0, 1, 1), 0);
            AddBillboardWithTexture("ice_00", new CBillboard(1.0, d, 5));
        }
        frame();
    }
    state.counters["billboards"] = double(count);
    ResetEffects();
}
BENCHMARK(BM_WallTrianglesAsBillboards)->Unit(benchmark::kMillisecond);

std::size_t live_particles()
{
    std::size_t n = 0;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (const CVertexMgr* m = GetVertexManager(layer)) n += m->HeldCount();
    return n;
}

// Every frame of a run, timed; the worst is reported with the most particles seen.
template <class Make> void worst_frame(benchmark::State& state, Make&& make, double seconds)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    double worst = 0;
    std::size_t most = 0, run = 0;
    for (auto _ : state) {
        ++run;
        ++run;
        state.PauseTiming();
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        state.ResumeTiming();
        make();
        UpdateEffects(0);
        for (double t = 0; t < seconds; t += frame_dt) {
            const double start = thread_seconds();
            frame();
            // The first run loads the pictures.
            if (run > 1) worst = std::max(worst, (thread_seconds() - start) * 1000);
            most = std::max(most, live_particles());
        }
    }
    state.counters["worst_ms"] = worst;
    state.counters["particles"] = double(most);
    ResetEffects();
}

void BM_BlizzardQuartet(benchmark::State& state)
{
    worst_frame(
        state, [] { efEffect::SpawnBlizzardQuartet(D3DXVECTOR3(0, 0, 0), 1); }, 3.0);
}
BENCHMARK(BM_BlizzardQuartet)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_SmokeVortex(benchmark::State& state)
{
    worst_frame(
        state, [] { efEffect::SpawnSmokeVortex(D3DXVECTOR3(0, 0, 0), 1); }, 2.0);
}
BENCHMARK(BM_SmokeVortex)->Unit(benchmark::kMillisecond)->Iterations(6);

// 50 crystals, each building its own sphere.
void BM_Crystals50EachBuilt(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    std::size_t remade = 0;
    for (auto _ : state) {
        for (int i = 0; i < 50; ++i)
            efEffect::SpawnIceCrystal(D3DXVECTOR3(float(i), 0, 0), 0.8, 1, 4, D3DXVECTOR3(0, 1, 0), 0);
        state.PauseTiming();
        // Once built, a crystal keeps its buffers for its life.
        std::vector<std::pair<const CEffectModel*, const void*>> buffers;
        for (CEffect* e : GetEffectTable().entries)
            if (auto* m = dynamic_cast<CEffectModel*>(e)) buffers.emplace_back(m, m->mesh.buffers.get());
        for (int f = 0; f < 10; ++f)
            frame();
        for (const auto& [m, b] : buffers)
            remade += m->mesh.buffers.get() != b;
        ResetEffects();
        state.ResumeTiming();
    }
    state.counters["buffers_remade"] = double(remade);
}
BENCHMARK(BM_Crystals50EachBuilt)->Unit(benchmark::kMicrosecond);

// One sphere built once, and 50 mesh effects with the crystal's channels that build none.
void BM_Crystals50OneModel(benchmark::State& state)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    for (auto _ : state) {
        C3DModel shared;
        shared.CreateSphere(4, 2, 0, 3.1415927f);
        shared.SetAlphaGradient(255, -240, EaseLinear);
        for (int i = 0; i < 50; ++i) {
            ModelDesc d;
            d.position = D3DXVECTOR3(float(i), 0, 0);
            d.scale = D3DXVECTOR3(1, 0, 1);
            auto* m = new CEffectModel(0.8, d, 5);
            LoadEffectTexture(&m->texture, "ice_00");
            m->channels.scale.Set(AnimLerp3D, efEffect::EaseRiseSqrt15, D3DXVECTOR3(1, 4, 1));
        }
        benchmark::DoNotOptimize(shared.VertexCount());
        state.PauseTiming();
        ResetEffects();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Crystals50OneModel)->Unit(benchmark::kMicrosecond);

} // namespace ice_storm_bench
