#pragma once
// Keeps the fastest of several timed rounds, in seconds: the least disturbed by other work.
#include <algorithm>
#include <chrono>

namespace bench {
template <class F> void keep_fastest_round(double& best, F&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
} // namespace bench
