// Saving the game records: right after a load nothing is decoded, so the save copies the
// loaded bytes (goal: at most 1.5 times a plain copy of the same bytes, both timed one at a
// time right after a load; the load leaves the save object ready, later saves reuse it);
// after every record changed it encodes them all. The running game has the battle's writer
// installed, which keeps the load from making the save object and every save from reusing
// it: the same figures with the writer installed and no battle running. Loading a save with a
// bag of 15, a storage of 400 and 150 valets, with the first decode of those records. Each
// runs over saves of a quarter, one and four times that storage and those valets, and prints
// how its time grew with the save's bytes.
#include "base/log.h"
#include "battle/data/game_records.h"
#include "battle/data/reset.h"
#include "battle/system/battle_state.h"
#include "bench/common/growth.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>

namespace {
using namespace halvex::data;
using bytes_t = std::vector<std::uint8_t>;

// The sample save with `storage` storage entries and `valets` valets (the bag stays at 15);
// each size is made once.
const bytes_t& sample_save(int storage, int valets)
{
    static std::map<std::pair<int, int>, bytes_t> made;
    auto [it, added] = made.try_emplace({storage, valets});
    if (!added) return it->second;
    log_enabled = false;
    reset_game_globals();
    auto& r = game_records();
    const auto fill = [](inventory_t& inv, int count) {
        for (int i = 0; i < count; ++i) {
            item_t item;
            item.id = 0x21000000 + i;
            item.flags = (i % 3 == 0) ? 1u : 0u;
            item.count = 1 + i % 9;
            item.value = std::uint32_t(i % 5);
            inv.items.push_back(item);
        }
    };
    fill(r.items.edit(), 15);
    fill(r.strage.edit(), storage);
    auto& dvalets = r.dvalet.edit();
    for (int i = 0; i < valets; ++i) {
        valet_record_t v;
        v.unit_id = 0x20000100 + i;
        v.level = {10 + i % 40, 50, 1000 * i};
        dvalets[v.unit_id] = v;
    }
    auto& vars = r.ivalue.edit();
    vars.assign(64, 7);
    save_game_records(it->second);
    return it->second;
}

// The sample save at a quarter, one and four times its storage and valets: 1, 4 and 16.
const bytes_t& save_of_size(const benchmark::State& state)
{
    const int quarters = int(state.range(0));
    return sample_save(100 * quarters, 150 * quarters / 4);
}

template <class F> double seconds_for(int n, F f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void save_after_load_against_copy(benchmark::State& state, bool battle_writer)
{
    static bench::growth_t growth[2];
    const bytes_t& save = save_of_size(state);
    if (battle_writer) halvex::battle::install_battle_state_writer();
    constexpr int n = 200;
    const auto save_once = [] {
        bytes_t out;
        save_game_records(out);
        benchmark::DoNotOptimize(out.data());
    };
    const auto copy_once = [&save] {
        bytes_t out;
        out.insert(out.end(), save.begin(), save.end());
        benchmark::DoNotOptimize(out.data());
    };
    double first = 0, copying_after_load = 0, repeated = 0, copying = 0;
    for (auto _ : state) {
        // Right after a load caches are cold for both, so the first save is held against a
        // copy timed the same way.
        for (int i = 0; i < n; ++i) {
            load_game_records(save);
            first += seconds_for(1, save_once);
            load_game_records(save);
            copying_after_load += seconds_for(1, copy_once);
        }
        // Saving again with nothing changed copies the object made last time.
        repeated += seconds_for(n, save_once);
        copying += seconds_for(n, copy_once);
    }
    state.counters["save_bytes"] = double(save.size());
    state.counters["first_save_ratio"] = first / copying_after_load;
    state.counters["repeated_save_ratio"] = repeated / copying;
    // The first save against a copy in a warm loop: mostly what a load leaves cold.
    state.counters["first_save_vs_warm_copy"] = first / copying;
    // The first save after a load: the one the game makes.
    growth[battle_writer].report(state, double(save.size()), first / double(n * state.iterations()));
    set_battle_snapshot_writer(nullptr);
}
BENCHMARK_CAPTURE(save_after_load_against_copy, tests_without_the_battle_writer, false)
    ->Apply(bench::sweep<1>)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(save_after_load_against_copy, game_with_the_battle_writer, true)
    ->Apply(bench::sweep<1>)
    ->Unit(benchmark::kMillisecond);

void save_after_every_record_changed(benchmark::State& state)
{
    static bench::growth_t growth;
    const bytes_t& save = save_of_size(state);
    load_game_records(save);
    auto& r = game_records();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        r.ivalue.edit();
        r.fvalue.edit();
        r.svalue.edit();
        r.pc.edit();
        r.exist.edit();
        r.dvalet.edit();
        r.avalet.edit();
        r.cvalet.edit();
        r.vyriki.edit();
        r.ryriki.edit();
        r.rdrp.edit();
        r.items.edit();
        r.strage.edit();
        r.delivery.edit();
        r.notimport.edit();
        r.build.edit();
        r.shortcut.edit();
        r.kill.edit();
        r.bexp.edit();
        r.result.edit();
        bytes_t out;
        save_game_records(out);
        benchmark::DoNotOptimize(out.data());
    }
    growth.report_since(state, double(save.size()), start);
}
BENCHMARK(save_after_every_record_changed)->Apply(bench::sweep<1>)->Unit(benchmark::kMicrosecond);

void load_and_first_decode(benchmark::State& state)
{
    static bench::growth_t growth;
    const bytes_t& save = save_of_size(state);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        load_game_records(save);
        auto& r = game_records();
        benchmark::DoNotOptimize(r.items.ensure_decoded().items.size());
        benchmark::DoNotOptimize(r.strage.ensure_decoded().items.size());
        benchmark::DoNotOptimize(r.dvalet.ensure_decoded().size());
        benchmark::DoNotOptimize(r.ivalue.ensure_decoded().size());
    }
    growth.report_since(state, double(save.size()), start);
}
BENCHMARK(load_and_first_decode)->Apply(bench::sweep<1>)->Unit(benchmark::kMicrosecond);

} // namespace
