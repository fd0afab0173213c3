// Placement on a floor: the floor-object index's cell and 3 x 3 queries over 50, 200 and 800
// objects after one change (its sort included) beside a linear scan of the same objects; the
// candidate list and ten balanced picks on a 64 x 64 floor of ten rooms beside generating that
// floor; one turn's wandering spawn of 10, 40 and 160 enemies.
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/system/floor_load.h"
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

constexpr int grid = 64, queries = 10000;

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(fs::path(BENCH_BINARY_DIR) / "placement_program", BENCH_DATA_DIR,
                                     {"info", "config"});
        return true;
    }();
    (void)done;
}

halvex::stratum::map_builder_t ten_rooms()
{
    return bench_battle::ten_rooms(false);
}

struct objects_t {
    explicit objects_t(int object_count)
    {
        halvex::stratum::set_dimensions(grid, grid);
        std::uint32_t x = 2463534242u;
        for (int i = 0; i < object_count; ++i) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            const unit::cell_t cell{std::int32_t(x % grid), std::int32_t((x >> 8) % grid)};
            list.push_back(unit::make_lower(unit::lower_spawn_args_t(nullptr, counter, nullptr, cell)));
        }
    }
    std::int32_t counter = 1;
    std::vector<std::shared_ptr<unit::lower_t>> list;
};

const auto any = [](const unit::lower_t&) { return true; };

void BM_IndexQueriesAfterAChange(benchmark::State& state)
{
    static bench::growth_t growth;
    objects_t objects(int(state.range(0)));
    lower_index_t index;
    for (const auto& o : objects.list)
        index.add(o);
    std::int64_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        objects.list[7]->cell.x = (objects.list[7]->cell.x + 1) % grid;
        index.touch();
        for (int q = 0; q < queries; ++q) {
            const std::int32_t x = q % grid, z = (q / grid) % grid;
            found += index.any_at_if(lower_index_t::cell_number(x, z), any);
            found += index.any_in_rect({x - 1, z - 1, x + 2, z + 2});
        }
    }
    growth.report_since(state, double(state.range(0)), start);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_IndexQueriesAfterAChange)->Apply(bench::sweep<50>)->Unit(benchmark::kMicrosecond);

void BM_LinearScanQueries(benchmark::State& state)
{
    static bench::growth_t growth;
    objects_t objects(int(state.range(0)));
    std::int64_t found = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        objects.list[7]->cell.x = (objects.list[7]->cell.x + 1) % grid;
        for (int q = 0; q < queries; ++q) {
            const std::int32_t x = q % grid, z = (q / grid) % grid;
            bool at = false, near = false;
            for (const auto& o : objects.list) {
                at = at || (o->cell.x == x && o->cell.z == z && any(*o));
                near = near || (std::abs(o->cell.x - x) <= 1 && std::abs(o->cell.z - z) <= 1);
            }
            found += at + near;
        }
    }
    growth.report_since(state, double(state.range(0)), start);
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_LinearScanQueries)->Apply(bench::sweep<50>)->Unit(benchmark::kMicrosecond);

std::shared_ptr<system_t> battle_on_ten_rooms()
{
    prepare_folder();
    halvex::data::reset_game_globals();
    btl_initialize(true, false);
    auto b = current_battle();
    const xorshift128_state_t seed{};
    b->floor_holder.create(&seed, nullptr, nullptr, ten_rooms());
    b->set_player(10, {INT_MIN, INT_MIN}, 4);
    return b;
}

void BM_CandidatesAndTenBalancedPicks(benchmark::State& state)
{
    const auto b = battle_on_ten_rooms();
    const halvex::info::unitinf_t* slime = info_table_find(101);
    if (!slime) {
        state.SkipWithError("no sample unit records");
        return;
    }
    std::size_t cells = 0, picked = 0;
    for (auto _ : state) {
        auto list = b->cells().collect_candidate_cells(6, false, false, true, nullptr);
        cells = list.size();
        for (int i = 0; i < 10; ++i) {
            unit::cell_t cell{INT_MIN, INT_MIN};
            std::int32_t dir = 4;
            picked += b->cells().pick_candidate_cell(*slime, cell, dir, list, 1.0);
        }
    }
    state.counters["rooms"] = double(b->floor_holder.floor->room_count);
    state.counters["cells"] = double(cells);
    state.counters["picks"] = benchmark::Counter(double(picked), benchmark::Counter::kAvgIterations);
    btl_release();
}
BENCHMARK(BM_CandidatesAndTenBalancedPicks)->Unit(benchmark::kMicrosecond);

void BM_GenerateTheTenRoomFloorAlone(benchmark::State& state)
{
    bench_battle::time_generation(state, bench_battle::ten_rooms(false));
}
BENCHMARK(BM_GenerateTheTenRoomFloorAlone)->Unit(benchmark::kMicrosecond);

void BM_WanderingSpawn(benchmark::State& state)
{
    static bench::growth_t growth;
    const int count = int(state.range(0));
    const auto b = battle_on_ten_rooms();
    b->floor_state.record = halvex::info::find_floorinf(11);
    b->population().reserve_zako = true;
    const auto player = b->get_player_unit();
    std::size_t made = 0;
    double spawning = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        made += b->population().spawn_wandering_enemies({INT_MIN, INT_MIN}, 4, count, true, 0.0).size();
        spawning += bench::seconds_since(start);
        state.PauseTiming();
        b->units.clear();
        b->units[player->id] = player;
        b->awards().marked_enemies.clear();
        state.ResumeTiming();
    }
    state.counters["enemies"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
    growth.report(state, double(count), spawning / double(state.iterations()));
    btl_release();
}
BENCHMARK(BM_WanderingSpawn)->Apply(bench::sweep<10>)->Unit(benchmark::kMicrosecond);

} // namespace
