// The grand spells' creation spikes on the headless device with the sample archive, in the
// thread's processor time: the spell-circle burst 421 (its wind column, sparkle curtain and two
// fountains made at once), the frame of the iceberg's shattering (two sprays of 64), and a frame
// of the catastrophe's stones and eruption, each beside making as many elements directly (plain
// billboards with the same pictures; stones without the spell round them). The spell's side also
// draws its random numbers, sets every channel and makes its rings, streak bursts and sounds, so
// the ratio says what that costs. Goal: each spike under 2 ms, an eighth of a frame at 60 Hz.
#include "base/random.h"
#include "bench/effect/headless_device.h"
#include "effect/billboard/billboard.h"
#include "effect/billboard/vertex_mgr.h"
#include "effect/catalogue/catastrophe.h"
#include "effect/catalogue/iceberg.h"
#include "effect/catalogue/install.h"
#include "effect/catalogue/special_fire.h"
#include "effect/catalogue/spell_circles.h"
#include "effect/core/effect.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <string>

namespace grand_spells_bench {

bool open()
{
    return bench::open_sample_device(D3DXVECTOR3(0, 30, -60), D3DXVECTOR3(0, 0, 0));
}

std::size_t live_billboards()
{
    std::size_t n = 0;
    for (int layer = 0; layer < billboard_layer_count; ++layer)
        if (const CVertexMgr* m = GetVertexManager(layer)) n += m->HeldCount();
    return n;
}

// Plain billboards of the picture, one at each of `count` points round the centre.
void plain_billboards(const char* texture, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        BillboardDesc d;
        d.position = D3DXVECTOR3(float(i % 40) * 0.3f, float(i / 40) * 0.3f, 0);
        d.halfWidth = d.halfHeight = 0.5f;
        d.color = 0xC86464C8;
        d.uv = D3DXVECTOR4(0, 0, 1, 1);
        AddBillboardWithTexture(texture, new CBillboard(1.0, d, 5));
    }
}

// Milliseconds of `make`, after `prepare`, averaged over the benchmark's iterations.
struct spike_t {
    double spell_ms = 0, direct_ms = 0;
    std::size_t made = 0;
};

double timed(const std::function<void()>& f)
{
    const double start = bench::thread_seconds();
    f();
    return (bench::thread_seconds() - start) * 1000;
}

void report(benchmark::State& state, const char* what, const spike_t& s)
{
    const double n = double(state.iterations());
    state.counters["made"] = double(s.made);
    state.counters["spell_ms"] = s.spell_ms / n;
    state.counters["direct_ms"] = s.direct_ms / n;
    state.counters["ratio"] = s.direct_ms > 0 ? s.spell_ms / s.direct_ms : 0;
    std::printf("%s: %zu made, %.3f ms, %.2f times making them directly (goal: under 2 ms)\n", what, s.made,
                s.spell_ms / n, s.direct_ms > 0 ? s.spell_ms / s.direct_ms : 0);
}

// Runs one spike a benchmark iteration on a fresh table and generator, and reports the sums.
void run_spikes(benchmark::State& state, const char* what, const std::function<void(spike_t&)>& one)
{
    if (!open()) return state.SkipWithError("no headless device or sample archive");
    efEffect::InstallCatalogue();
    spike_t s;
    for (auto _ : state) {
        ResetEffects();
        global_xorshift_state = xorshift128_state_t{};
        one(s);
        ResetEffects();
    }
    report(state, what, s);
}

std::size_t live_stones()
{
    std::size_t n = 0;
    for (CEffect* e : GetEffectTable().entries)
        n += dynamic_cast<efEffect::CCatasStone*>(e) != nullptr;
    return n;
}

void BM_SpellCircle421BesideItsBillboards(benchmark::State& state)
{
    run_spikes(state, "spell circle 421 made at once", [](spike_t& s) {
        s.spell_ms += timed([] { efEffect::SpawnEffectId421(D3DXVECTOR3(0, 0, 0), 1); });
        s.made = live_billboards();
        ResetEffects();
        s.direct_ms += timed([&] {
            plain_billboards("wind_00", 200);
            plain_billboards("cross_00", s.made - 200);
        });
    });
}
BENCHMARK(BM_SpellCircle421BesideItsBillboards)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_IcebergShatterBesideItsBillboards(benchmark::State& state)
{
    run_spikes(state, "iceberg's shattering frame", [](spike_t& s) {
        new efEffect::CIceberg(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0.7f, 0.25f, 0.7f), 0.35f);
        UpdateEffects(0);
        for (int f = 0; f < 39; ++f)
            UpdateEffects(0.125);
        const std::size_t before = live_billboards();
        s.spell_ms += timed([] { UpdateEffects(0.05); });
        s.made = live_billboards() - before;
        ResetEffects();
        s.direct_ms += timed([&] {
            plain_billboards("cross_00", 64);
            plain_billboards("ice_05", s.made > 64 ? s.made - 64 : 0);
            UpdateEffects(0.05);
        });
    });
}
BENCHMARK(BM_IcebergShatterBesideItsBillboards)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CatastropheFrameBesideItsStones(benchmark::State& state)
{
    run_spikes(state, "catastrophe frame of stones and an eruption", [](spike_t& s) {
        new efEffect::CCatastrophe(D3DXVECTOR3(0, 0, 0), 0.4f);
        UpdateEffects(0);
        for (int f = 0; f < 10; ++f)
            UpdateEffects(0.1);
        const std::size_t before = live_stones();
        s.spell_ms += timed([] { UpdateEffects(0.1); });
        s.made = live_stones() - before;
        ResetEffects();
        s.direct_ms += timed([&] {
            for (std::size_t i = 0; i < s.made; ++i)
                new efEffect::CCatasStone("effect\\space_stone01", D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(0, -10, 0), 100, 1,
                                          3.0);
            UpdateEffects(0.1);
        });
    });
}
BENCHMARK(BM_CatastropheFrameBesideItsStones)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace grand_spells_bench
