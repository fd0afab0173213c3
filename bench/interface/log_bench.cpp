// The battle log's heavy paths, each beside the plain code doing the core of the same work,
// both timed in the same rounds (the fastest round of each side counts):
// - `open_stable_log` over a history of 50,000 lines in arrival order with repeated serials,
//   beside a stable sort of the same entries alone. The window adds to the sort a copy of the
//   history and its first chunk of rows: goal ≤ 2×.
// - 10,000 `add_dynamic_log` calls (interning, the history, five shown lines) beside appending
//   the same entries to a vector.
#include "battle/text/bt_text.h"
#include "bench/common/growth.h"
#include "core/core.h"
#include "interface/log/cockpit_log.h"
#include "interface/log/stable_log.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace iface = halvex::Interface;
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

// Battle lines as the floor makes them: a few hundred distinct texts, serials rising with
// several lines to a serial, the odd late line arriving out of order.
std::vector<iface::log_entry_t> history_of(int count)
{
    std::vector<iface::log_entry_t> entries;
    entries.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const std::uint64_t serial = std::uint64_t(i / 3) - (i % 97 == 0 ? 5 : 0);
        entries.push_back({serial, halvex::basic_string_t<char>("unit " + std::to_string(i % 300) + " was hit")});
    }
    return entries;
}

void BM_OpenStableLogBesideStableSort(benchmark::State& state)
{
    const int count = int(state.range(0));
    const auto entries = history_of(count);
    halvex::battle::bt_text_table_t texts;
    texts.set(0, 33, {"History (%d)"});
    halvex::battle::set_bt_text_source(&texts);
    double opened = 1e9, sorted = 1e9;
    for (auto _ : state) {
        halvex::core::core_t core;
        iface::cockpit_log_t log(&core);
        log.sound_player = nullptr;
        log.log_history = entries;
        log.log_history_dirty = 1;
        auto start = clock_type::now();
        benchmark::DoNotOptimize(log.open_stable_log(0, {}));
        opened = std::min(opened, seconds_since(start));

        auto plain = entries;
        start = clock_type::now();
        std::stable_sort(plain.begin(), plain.end(),
                         [](const iface::log_entry_t& a, const iface::log_entry_t& b) { return a.serial < b.serial; });
        benchmark::DoNotOptimize(plain.data());
        sorted = std::min(sorted, seconds_since(start));
    }
    halvex::battle::set_bt_text_source(nullptr);
    state.counters["open_stable_log_ms"] = opened * 1e3;
    state.counters["stable_sort_ms"] = sorted * 1e3;
    state.counters["ratio"] = opened / sorted;
}
BENCHMARK(BM_OpenStableLogBesideStableSort)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_AddDynamicLogBesideAppend(benchmark::State& state)
{
    constexpr int calls = 10000;
    const auto entries = history_of(calls);
    double added = 1e9, appended = 1e9;
    for (auto _ : state) {
        halvex::core::core_t core;
        iface::cockpit_log_t log(&core);
        auto start = clock_type::now();
        for (const auto& e : entries)
            log.add_dynamic_log(e.serial, e.text, {});
        added = std::min(added, seconds_since(start));

        std::vector<iface::log_entry_t> plain;
        start = clock_type::now();
        for (const auto& e : entries)
            plain.push_back(e);
        benchmark::DoNotOptimize(plain.data());
        appended = std::min(appended, seconds_since(start));
    }
    state.counters["add_dynamic_log_us_per_call"] = added * 1e6 / calls;
    state.counters["append_us_per_call"] = appended * 1e6 / calls;
    state.counters["ratio"] = added / appended;
}
BENCHMARK(BM_AddDynamicLogBesideAppend)->Unit(benchmark::kMillisecond);

} // namespace
