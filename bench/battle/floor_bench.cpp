// Dungeon floors: generation over 1000 floor states on the default and the large room record
// (mean and worst per floor; goal: a mean of at most 1 ms on the default record) beside
// copying one floor's tiles; route tracing on a junction-heavy record beside the build
// without it; find_path over a few hundred waypoints beside one copy of the link graph
// (goal: at most 3 times the copy).
#include "base/log.h"
#include "base/path.h"
#include "battle/floor/floor.h"
#include "platform/win32/file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>

namespace {
using namespace halvex::stratum;
using clock_type = std::chrono::steady_clock;

void prepare_folder()
{
    static const bool done = [] {
        log_enabled = false;
        const std::filesystem::path folder = std::filesystem::path(BENCH_BINARY_DIR) / "floor_program";
        std::filesystem::create_directories(folder / "data");
        std::filesystem::copy_file(BENCH_ROOM_TABLE, folder / "data" / "btRoom.dat",
                                   std::filesystem::copy_options::overwrite_existing);
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
        return true;
    }();
    (void)done;
}

xorshift128_state_t state_of(std::uint32_t seed)
{
    return {seed * 2654435761u + 1u, seed ^ 0x9e3779b9u, ~seed, seed + 12345u};
}

double seconds_since(clock_type::time_point start)
{
    return std::chrono::duration<double>(clock_type::now() - start).count();
}

// 1000 floors of one record: mean and worst per floor, and one copy of a floor's tiles.
void BM_GenerationOver1000States(benchmark::State& state)
{
    prepare_folder();
    const auto room_id = static_cast<std::uint32_t>(state.range(0));
    double total = 0, worst = 0, copy = 0;
    std::size_t floors = 0, tiles = 0;
    for (auto _ : state) {
        for (std::uint32_t seed = 0; seed < 1000; ++seed) {
            ROGUE::CRogueMap map;
            const auto start = clock_type::now();
            CreateRogueMap(map, room_id, state_of(seed));
            const double t = seconds_since(start);
            total += t;
            worst = std::max(worst, t);
            ++floors;
            const auto copy_start = clock_type::now();
            std::vector<ROGUE::TileInfo> copied = map.tiles;
            benchmark::DoNotOptimize(copied.data());
            copy += seconds_since(copy_start);
            tiles = map.tiles.size();
        }
    }
    state.counters["mean_ms"] = total / double(floors) * 1e3;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["tile_copy_ms"] = copy / double(floors) * 1e3;
    state.counters["tiles"] = double(tiles);
}
BENCHMARK(BM_GenerationOver1000States)
    ->Arg(1)
    ->Arg(9)
    ->ArgName("room_id")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The floor build with its routes and links against generating the same map alone.
void BM_RoutesOnAJunctionHeavyRecord(benchmark::State& state)
{
    prepare_folder();
    double with_routes = 0, without = 0;
    std::size_t floors = 0, routes = 0;
    for (auto _ : state) {
        for (std::uint32_t seed = 0; seed < 200; ++seed) {
            const xorshift128_state_t s = state_of(seed);
            auto start = clock_type::now();
            ROGUE::CRogueMap map;
            CreateRogueMap(map, 7, s);
            without += seconds_since(start);
            floor_slot_t slot;
            start = clock_type::now();
            load_floor(slot, &s, nullptr, nullptr, 0, 7);
            with_routes += seconds_since(start);
            routes += slot.floor->routes.size();
            ++floors;
        }
    }
    state.counters["build_ms"] = with_routes / double(floors) * 1e3;
    state.counters["generation_only_ms"] = without / double(floors) * 1e3;
    state.counters["routes_per_floor"] = double(routes) / double(floors);
}
BENCHMARK(BM_RoutesOnAJunctionHeavyRecord)->Iterations(1)->Unit(benchmark::kMillisecond);

// Paths between consecutive waypoints (entrances and passage cells) against copying the graph.
void BM_FindPathOverWaypoints(benchmark::State& state)
{
    prepare_folder();
    floor_slot_t slot;
    const xorshift128_state_t s = state_of(3);
    load_floor(slot, &s, nullptr, nullptr, 0, 1);
    const floor_t& floor = *slot.floor;
    std::vector<grid_no> waypoints;
    for (const auto& cells : floor.room_entrances)
        waypoints.insert(waypoints.end(), cells.begin(), cells.end());
    for (const auto& [key, route] : floor.routes)
        waypoints.insert(waypoints.end(), route.cells.begin(), route.cells.end());
    waypoints.resize(std::min<std::size_t>(waypoints.size(), 300));
    double planning = 0, copying = 0;
    std::size_t calls = 0, found = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i + 1 < waypoints.size(); ++i) {
            auto start = clock_type::now();
            const std::vector<grid_no> path = floor.find_path(waypoints[i], waypoints[waypoints.size() - 1 - i], {});
            planning += seconds_since(start);
            found += !path.empty();
            start = clock_type::now();
            link_graph_t copy = floor.links;
            benchmark::DoNotOptimize(&copy);
            copying += seconds_since(start);
            ++calls;
        }
    }
    state.counters["find_path_us"] = planning / double(calls) * 1e6;
    state.counters["graph_copy_us"] = copying / double(calls) * 1e6;
    state.counters["ratio"] = planning / copying;
    state.counters["found"] = double(found) / double(calls);
    state.counters["waypoints"] = double(waypoints.size());
}
BENCHMARK(BM_FindPathOverWaypoints)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
