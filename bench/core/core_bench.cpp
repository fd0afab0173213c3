// The frame core's per-frame cost: advancing many nodes through sub-steps, and driving
// chains of driver nodes with joins.
#include "core/core.h"
#include "core/driver/node.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

struct idle_node : halvex::advancer::node_t {
    using node_t::node_t;
    double t = 0;
    void advance(const halvex::advancer::input_gate_t& gate) override { t += gate.dt; }
};

// One 60 Hz frame of a core with N advance nodes.
void core_frame(benchmark::State& state)
{
    halvex::core::core_t core;
    std::vector<std::shared_ptr<idle_node>> nodes;
    for (int i = 0; i < state.range(0); ++i) {
        nodes.push_back(std::make_shared<idle_node>(i % 7));
        core.advancers.add(nodes.back());
    }
    halvex::core::frame_context_t f;
    f.elapsed = 1.0 / 60.0;
    for (auto _ : state)
        core.update(f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(core_frame)->Arg(100)->Arg(1000)->Arg(10000);

struct one_drive_node : halvex::driver::node_t, halvex::driver::has_on_drive_t {
    void on_drive(double) override { finish(); }
};

// Pushing a chain of N nodes joined after the current leaves, then driving it to the end.
// The cost per node should not grow with N: the fitted complexity should be O(N).
void driver_chain(benchmark::State& state)
{
    for (auto _ : state) {
        halvex::driver::container_t c(0);
        for (int i = 0; i < state.range(0); ++i)
            c.push_after_leaves(std::make_shared<one_drive_node>());
        while (c.drive(0.0)) {
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(driver_chain)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

} // namespace
