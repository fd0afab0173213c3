// The spike of an area skill: 40 silent dispatches in one frame (one silent btSingly record on
// each target), each followed by its zero-second UpdateEffects over 200 live effects so that
// the new effect starts quietly; reported as a share of the 4 ms frame budget, beside the same
// 40 dispatches sharing one update.
#include "bench/effect/steady_effect.h"
#include "core/effect_port.h"
#include "effect/core/effect.h"
#include "effect/effect_port.h"
#include "interface/scene/scene_operations.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>

namespace {

constexpr int live_effects = 200;
constexpr int dispatches = 40;
constexpr double frame_budget_seconds = 0.004;

using quiet_t = halvex::Interface::quiet_dispatch_t;

// The table holds `live_effects` steady effects; the dispatcher makes nothing, so the table
// stays as large for every pass.
void set_up_table()
{
    ResetEffects();
    for (int i = 0; i < live_effects; ++i)
        bench::make_steady_effect(i % 9);
    // The table's port with a dispatcher that makes nothing.
    struct silent_port_t final : halvex::effect::table_port_t {
        CEffect* dispatch(const halvex::core::EffectRequest& request) override
        {
            benchmark::DoNotOptimize(request.position);
            return nullptr;
        }
    };
    static silent_port_t port;
    halvex::core::set_effect_port(&port);
    UpdateEffects(0.0); // first updates
}

void tear_down_table()
{
    ResetEffects();
    halvex::core::reset_effect_port();
}

void dispatch_one()
{
    static const float at[3] = {1.0f, 2.0f, 3.0f};
    const halvex::core::creation_group_scope_t interface_switch(true);
    DispatchEffectScaled(12, at, nullptr, 1.5f);
}

template <class Frame> void measure(benchmark::State& state, Frame&& frame)
{
    set_up_table();
    double best = std::numeric_limits<double>::infinity();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["spike_us"] = best * 1e6;
    state.counters["share_of_4ms_frame"] = best / frame_budget_seconds;
    state.counters["live"] = LiveEffectCount();
    tear_down_table();
}

void BM_FortySilentDispatchesEachWithItsUpdate(benchmark::State& state)
{
    measure(state, [] {
        for (int i = 0; i < dispatches; ++i) {
            const quiet_t quiet(quiet_t::level_t::silent);
            dispatch_one();
        }
    });
}
BENCHMARK(BM_FortySilentDispatchesEachWithItsUpdate);

void BM_FortySilentDispatchesSharingOneUpdate(benchmark::State& state)
{
    measure(state, [] {
        const quiet_t quiet(quiet_t::level_t::silent);
        for (int i = 0; i < dispatches; ++i)
            dispatch_one();
    });
}
BENCHMARK(BM_FortySilentDispatchesSharingOneUpdate);

} // namespace
