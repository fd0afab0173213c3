#pragma once
// Size sweeps: a benchmark whose work has a size runs it at one, four and sixteen times a base
// size, and every size past the smallest reports how its time grew against the smallest, so
// that work growing faster than its input shows as an exponent above one.
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <map>

namespace bench {

// Registers the sizes base, 4 × base and 16 × base: `BENCHMARK(f)->Apply(bench::sweep<25>)`.
template <std::int64_t base> void sweep(benchmark::internal::Benchmark* b)
{
    b->Arg(base)->Arg(4 * base)->Arg(16 * base);
}

// The times of one benchmark's sizes; one static instance per benchmark function.
class growth_t {
public:
    // Records the seconds of one unit of work at `size`; past the smallest size seen, sets the
    // counters "growth" (the time against the smallest size's) and "exponent" (1 when the time
    // grows like the size, 2 when like its square).
    void report(benchmark::State& state, double size, double seconds)
    {
        times_[size] = seconds;
        state.counters["size"] = size;
        const auto& [base_size, base_seconds] = *times_.begin();
        if (size <= base_size || base_seconds <= 0 || seconds <= 0) return;
        const double growth = seconds / base_seconds;
        state.counters["growth"] = growth;
        state.counters["exponent"] = std::log(growth) / std::log(size / base_size);
    }

private:
    std::map<double, double> times_;
};

// Seconds since `start` on the steady clock.
inline double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
