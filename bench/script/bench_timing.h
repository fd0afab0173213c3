#pragma once
// Wall-clock seconds for n calls of a function, shared by the script benchmarks.
#include <chrono>

namespace script_bench {
template <class F> double seconds_for(int n, F f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace script_bench
