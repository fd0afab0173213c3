// The launcher's screen-mode list: sorting 50, 200 and 500 display modes in the lists' order
// and filling list 1274 with an item per mode, beside sorting as many ints in the same rounds:
// goal ratio <= 5. The item texts are made here with the list's "width x height (refresh)"
// shape; the page's own text maker is private to the display settings. The sort alone is
// reported too. Under load they measured about 48 to 49 (12, 60 and 159 us against 0.25, 1.2
// and 3.3 us), the sort alone 13 to 17: the order looks up each format's bits and works out
// the scale key in every comparison, and each item is a string of its own.
#include "bench/common/fastest_round.h"
#include "graphics/device/display_settings.h"
#include "menu/dialog/dialog.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Modes as adapters list them: by format, then size, each at a few refresh rates, on up to
// three adapters, shuffled by a fixed seed.
std::vector<display_mode_t> listed_modes(int count)
{
    std::vector<display_mode_t> modes;
    std::uint32_t x = 2463534242u;
    const D3DFORMAT formats[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
    const UINT rates[] = {60, 75, 120, 144};
    for (int i = 0; i < count; ++i) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        display_mode_t m;
        m.width = 640 + (x % 40) * 80;
        m.height = 480 + (x >> 8) % 30 * 60;
        m.refresh_rate = rates[(x >> 16) % 4];
        m.format = formats[(x >> 20) % 2];
        m.adapter = (x >> 24) % 3;
        modes.push_back(m);
    }
    return modes;
}

void BM_SortAndFillTheModeListAgainstSortingInts(benchmark::State& state)
{
    const std::vector<display_mode_t> listed = listed_modes(int(state.range(0)));
    std::vector<int> numbers;
    for (const display_mode_t& m : listed)
        numbers.push_back(int(m.width * 7919 + m.height * 31 + m.refresh_rate));
    dialog::control_t list;
    double modes = 1e9, ints = 1e9, sort_only = 1e9;
    for (auto _ : state) {
        std::vector<display_mode_t> unsorted = listed;
        bench::keep_fastest_round(sort_only, [&] { std::sort(unsorted.begin(), unsorted.end(), display_mode_less); });
        std::vector<display_mode_t> sorted = listed;
        bench::keep_fastest_round(modes, [&] {
            std::sort(sorted.begin(), sorted.end(), display_mode_less);
            list.items.clear();
            char text[64];
            for (std::size_t i = 0; i < sorted.size(); ++i) {
                std::snprintf(text, sizeof text, "%u x %u (%uHz)", sorted[i].width, sorted[i].height,
                              sorted[i].refresh_rate);
                list.items.push_back({text, long(i)});
            }
        });
        std::vector<int> plain = numbers;
        bench::keep_fastest_round(ints, [&] { std::sort(plain.begin(), plain.end()); });
        benchmark::DoNotOptimize(list.items.data());
        benchmark::DoNotOptimize(plain.data());
    }
    state.counters["modes_us"] = modes * 1e6;
    state.counters["ints_us"] = ints * 1e6;
    state.counters["mode_sort_us"] = sort_only * 1e6;
    state.counters["sort_ratio"] = ints > 0 ? sort_only / ints : 0;
    state.counters["ratio"] = ints > 0 ? modes / ints : 0;
}
BENCHMARK(BM_SortAndFillTheModeListAgainstSortingInts)
    ->ArgName("modes")
    ->Arg(50)
    ->Arg(200)
    ->Arg(500)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

} // namespace
