#pragma once
// Two timed sides of one benchmark run: each side's microseconds a run and the first's ratio
// to the second, as the run's counters.
#include <benchmark/benchmark.h>

namespace camp_bench {

struct timed_side_t {
    const char* name;
    double seconds;
};

inline void report_side_by_side(benchmark::State& state, double runs, timed_side_t first, timed_side_t second)
{
    state.counters[first.name] = first.seconds / runs * 1e6;
    state.counters[second.name] = second.seconds / runs * 1e6;
    state.counters["ratio"] = second.seconds > 0 ? first.seconds / second.seconds : 0;
}

} // namespace camp_bench
