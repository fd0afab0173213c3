// The initial population of a 64 x 64 floor of ten rooms (enemies, stops, traps and items by the
// sample tables and floor record 11) beside generating that floor; the goal is a few
// milliseconds a floor.
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/system/system.h"
#include "ten_rooms.h"

#include <benchmark/benchmark.h>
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

halvex::stratum::map_builder_t ten_rooms()
{
    return bench_battle::ten_rooms(true);
}

std::shared_ptr<system_t> battle_on_ten_rooms()
{
    btl_initialize(true, false);
    auto b = current_battle();
    const xorshift128_state_t seed{};
    b->floor_holder.create(&seed, nullptr, nullptr, ten_rooms());
    b->floor_state.record = halvex::info::find_floorinf(11);
    b->floor_state.level = 1;
    b->floor_state.word = 1;
    b->set_player(10, {INT_MIN, INT_MIN}, 4);
    return b;
}

void BM_PopulateTheTenRoomFloor(benchmark::State& state)
{
    prepare_folder();
    halvex::data::reset_game_globals();
    if (!halvex::info::find_floorinf(11)) {
        state.SkipWithError("no sample floor records");
        return;
    }
    std::size_t units = 0, objects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto b = battle_on_ten_rooms();
        state.ResumeTiming();
        b->add_initial_enemy(0, INT_MIN);
        b->add_initial_stops();
        b->add_initial_traps(false, false);
        b->add_initial_item(false);
        state.PauseTiming();
        units += b->units.size();
        objects += b->lowers.entries.size();
        btl_release();
        state.ResumeTiming();
    }
    state.counters["units"] = benchmark::Counter(double(units), benchmark::Counter::kAvgIterations);
    state.counters["objects"] = benchmark::Counter(double(objects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PopulateTheTenRoomFloor)->Unit(benchmark::kMicrosecond);

void BM_GenerateTheTenRoomFloor(benchmark::State& state)
{
    bench_battle::time_generation(state, bench_battle::ten_rooms(true));
}
BENCHMARK(BM_GenerateTheTenRoomFloor)->Unit(benchmark::kMicrosecond);

} // namespace
