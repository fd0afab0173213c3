// The balloon viewer's frame with 20 held contents beside one with none, as a ratio: between
// changes a frame only compares serials and eases one alpha, so the held contents should weigh
// little (goal: at most twice).
#include "base/object.h"
#include "bench/script/bench_timing.h"
#include "camp/viewer/balloon_viewer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace halvex;

void balloon_advance_with_and_without_contents(benchmark::State& state)
{
    auto held = make_pre_shared<camp::balloon_viewer_t>(nullptr);
    auto empty = make_pre_shared<camp::balloon_viewer_t>(nullptr);
    std::vector<camp::balloon_viewer_t::token_t> tokens;
    for (int n = 0; n < 20; ++n) {
        const auto content = held->begin_content();
        held->add_left_text(0, content, 1, "Title " + std::to_string(n), false, false);
        held->add_left_text(2, content, 5, "a body/of two lines", true, false);
        tokens.push_back(camp::balloon_viewer_t::token(content));
    }
    const auto shown_held = held->show(), shown_empty = empty->show();
    const auto dim_held = held->make_backdrop(false), dim_empty = empty->make_backdrop(false);
    advancer::input_gate_t gate;
    gate.dt = 1.0 / 60.0;
    // The rebuild of the newest content is behind us before timing.
    for (int i = 0; i < 3; ++i) {
        held->advance(gate);
        empty->advance(gate);
    }
    constexpr int n = 10000;
    double held_seconds = 0, empty_seconds = 0;
    for (auto _ : state) {
        held_seconds += script_bench::seconds_for(n, [&] { held->advance(gate); });
        empty_seconds += script_bench::seconds_for(n, [&] { empty->advance(gate); });
    }
    const double runs = double(state.iterations()) * n;
    state.counters["held_ns"] = held_seconds / runs * 1e9;
    state.counters["empty_ns"] = empty_seconds / runs * 1e9;
    state.counters["ratio"] = empty_seconds > 0 ? held_seconds / empty_seconds : 0;
    state.counters["widgets"] = double(held->widgets().size());
}
BENCHMARK(balloon_advance_with_and_without_contents)->Unit(benchmark::kMillisecond);

} // namespace
