// Room traps on the 64 x 64 floor of ten rooms: one use that lays a trap on every free room
// cell (the cell list, its shuffle and the placements) beside one shuffle of that list alone.
#include "battle/act/action.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/effects/trap_laying.h"
#include "battle/system/system.h"
#include "ten_room_battle.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr std::int32_t player_id = 10, enemy_race = 101, hazard = 1015;

struct scene_t {
    std::shared_ptr<system_t> battle;
    std::shared_ptr<unit::unit_t> layer;
};

// The ten-room floor with the player and an enemy; empty when the sample tables are missing.
scene_t scene()
{
    scene_t s;
    s.battle = bench_battle::ten_room_battle("trap_program", false, player_id, 4);
    const halvex::info::unitinf_t* race = info_table_find(enemy_race);
    if (!race || !info_table_find(hazard)) return {};
    s.layer = s.battle->add_enemy_unit({.info = race, .cell = {0, 0}, .dir = 4, .level = 1, .no_actor = true}).unit;
    return s;
}

void BM_RoomTrapsOnEveryRoomCell(benchmark::State& state)
{
    const scene_t s = scene();
    if (!s.layer) {
        state.SkipWithError("no sample unit records");
        return;
    }
    halvex::info::skillinf_t row{};
    row.set(28, 63);
    row.set(32, hazard);
    row.set(52, 0.0f);
    row.set(56, 1.0f); // every walkable room cell
    std::int64_t laid = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.battle->lowers.clear();
        state.ResumeTiming();
        const auto order = act::make_action(act::user_t(*s.layer, false, false), 0, false, nullptr, 0, row, nullptr);
        logic::fighter_t user(s.layer);
        logic::add_trap_fr_t traps(order.get(), &user, nullptr, nullptr, &row, nullptr);
        traps.before_compute({});
        laid += std::int64_t(s.battle->lowers.entries.size());
    }
    state.counters["laid"] = benchmark::Counter(double(laid), benchmark::Counter::kAvgIterations);
    btl_release();
}
BENCHMARK(BM_RoomTrapsOnEveryRoomCell)->Unit(benchmark::kMicrosecond);

void BM_OneShuffleOfTheRoomCells(benchmark::State& state)
{
    std::vector<std::uint32_t> cells(10 * 81);
    std::iota(cells.begin(), cells.end(), 0u);
    xorshift64_t g;
    for (auto _ : state) {
        shuffle_from_second(cells.begin(), cells.end(), g);
        benchmark::DoNotOptimize(cells.data());
    }
}
BENCHMARK(BM_OneShuffleOfTheRoomCells)->Unit(benchmark::kMicrosecond);

} // namespace
