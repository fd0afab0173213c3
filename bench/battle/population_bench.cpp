// The initial population of a 64 x 64 floor of ten rooms (enemies, stops, traps and items by the
// sample tables and floor record 11) beside generating that floor; the goal is a few
// milliseconds a floor. Both run over floors of 10, 40 and 160 rooms in rows of five and print
// their growth by the floor's tiles.
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/system/system.h"
#include "bench/common/growth.h"
#include "ten_rooms.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>
#include <filesystem>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(fs::path(BENCH_BINARY_DIR) / "population_program", BENCH_DATA_DIR,
                                     {"info", "config", "floor"});
        return true;
    }();
    (void)done;
}

// Ten rooms per step of the sweep: two rows of five at 10.
halvex::stratum::map_builder_t rooms_of(const benchmark::State& state)
{
    return bench_battle::room_rows(int(state.range(0)) / 5, true);
}

std::shared_ptr<system_t> battle_on_rooms(const halvex::stratum::map_builder_t& builder)
{
    btl_initialize(true, false);
    auto b = current_battle();
    const xorshift128_state_t seed{};
    b->floor_holder.create(&seed, nullptr, nullptr, builder);
    b->floor_state.record = halvex::info::find_floorinf(11);
    b->floor_state.level = 1;
    b->floor_state.word = 1;
    b->set_player(10, {INT_MIN, INT_MIN}, 4);
    return b;
}

void BM_PopulateTheTenRoomFloor(benchmark::State& state)
{
    static bench::growth_t growth;
    prepare_folder();
    const halvex::stratum::map_builder_t builder = rooms_of(state);
    halvex::data::reset_game_globals();
    if (!halvex::info::find_floorinf(11)) {
        state.SkipWithError("no sample floor records");
        return;
    }
    std::size_t units = 0, objects = 0, tiles = 0;
    double populating = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto b = battle_on_rooms(builder);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        b->population().add_initial_enemy(0, INT_MIN);
        b->population().add_initial_stops();
        b->population().add_initial_traps(false, false);
        b->population().add_initial_item(false);
        populating += bench::seconds_since(start);
        state.PauseTiming();
        units += b->units.size();
        objects += b->lowers.entries.size();
        tiles = std::size_t(b->floor_holder.floor->cell_count);
        btl_release();
        state.ResumeTiming();
    }
    state.counters["units"] = benchmark::Counter(double(units), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
    growth.report(state, double(tiles), populating / double(state.iterations()));
}
BENCHMARK(BM_PopulateTheTenRoomFloor)->Apply(bench::sweep<10>)->Unit(benchmark::kMicrosecond);

void BM_GenerateTheTenRoomFloor(benchmark::State& state)
{
    static bench::growth_t growth;
    const halvex::stratum::map_builder_t builder = rooms_of(state);
    const xorshift128_state_t seed{};
    double generating = 0;
    std::size_t tiles = 0;
    for (auto _ : state) {
        halvex::stratum::floor_slot_t slot;
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(slot.create(&seed, nullptr, nullptr, builder));
        generating += bench::seconds_since(start);
        state.PauseTiming();
        tiles = slot.floor ? std::size_t(slot.floor->cell_count) : 0;
        slot.release();
        state.ResumeTiming();
    }
    growth.report(state, double(tiles), generating / double(state.iterations()));
}
BENCHMARK(BM_GenerateTheTenRoomFloor)->Apply(bench::sweep<10>)->Unit(benchmark::kMicrosecond);

} // namespace
