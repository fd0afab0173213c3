// The placement test among 60 units on the ten-room floor: the 200 spiral cells around the
// player tested one by one, beside a plain scan of the units' rectangles for the same cells,
// and the two free-cell searches over them.
#include "battle/info/tables.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "ten_room_battle.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;

constexpr std::int32_t player_id = 10, enemy_kind = 101, unit_count = 60, cells = 200;

// The battle with the player and 59 enemies; null, and the run skipped, without the sample
// tables or the room.
std::shared_ptr<system_t> crowded_battle(benchmark::State& state)
{
    std::shared_ptr<system_t> battle = bench_battle::ten_room_battle("place_rect_program", true, player_id, 4);
    const halvex::info::unitinf_t* kind = info_table_find(enemy_kind);
    if (battle->get_player_unit() && kind)
        for (int tries = 0; std::int32_t(battle->units.size()) < unit_count && tries < 4 * unit_count; ++tries)
            battle->add_enemy_unit(
                {.info = kind, .cell = {INT_MIN, INT_MIN}, .dir = 4, .level_mode = 1, .level = 1, .no_actor = true});
    if (std::int32_t(battle->units.size()) == unit_count) return battle;
    state.SkipWithError("no sample unit records or no room for 60 units");
    btl_release();
    return nullptr;
}

std::vector<unit::cell_t> spiral_around(const system_t& battle)
{
    const auto at = battle.player_unit()->area();
    std::vector<unit::cell_t> list;
    for (std::int32_t n = 0; n < cells; ++n) {
        const unit::cell_t o = logic::spiral_offset(n, 4);
        list.push_back({at[0] + o.x, at[1] + o.z});
    }
    return list;
}

logic::place_args_t unit_args(system_t& battle)
{
    logic::place_args_t args;
    args.system = &battle;
    args.kind_id = enemy_kind;
    return args;
}

void BM_CanPlaceRectAmongSixtyUnits(benchmark::State& state)
{
    const auto battle = crowded_battle(state);
    if (!battle) return;
    const auto list = spiral_around(*battle);
    const logic::place_args_t args = unit_args(*battle);
    for (auto _ : state)
        for (const unit::cell_t c : list)
            benchmark::DoNotOptimize(logic::can_place_rect(c, args));
    state.SetItemsProcessed(state.iterations() * cells);
    btl_release();
}
BENCHMARK(BM_CanPlaceRectAmongSixtyUnits)->Unit(benchmark::kMicrosecond);

// The overlap test alone over a copy of the rectangles: the floor of what the test can cost.
void BM_PlainScanOfSixtyUnits(benchmark::State& state)
{
    const auto battle = crowded_battle(state);
    if (!battle) return;
    const auto list = spiral_around(*battle);
    std::vector<unit::rect_t> rects;
    for (const auto& [id, u] : battle->units)
        rects.push_back(u->area());
    for (auto _ : state)
        for (const unit::cell_t c : list) {
            bool free = true;
            for (const unit::rect_t& r : rects)
                free = free && !(r[0] < c.x + 1 && c.x < r[2] && r[1] < c.z + 1 && c.z < r[3]);
            benchmark::DoNotOptimize(free);
        }
    state.SetItemsProcessed(state.iterations() * cells);
    btl_release();
}
BENCHMARK(BM_PlainScanOfSixtyUnits)->Unit(benchmark::kMicrosecond);

void BM_FreeCellSearchesAmongSixtyUnits(benchmark::State& state)
{
    const auto battle = crowded_battle(state);
    if (!battle) return;
    const auto at = battle->player_unit()->area();
    const logic::place_args_t args = unit_args(*battle);
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic::first_free_cell({at[0], at[1]}, 3, args));
        benchmark::DoNotOptimize(
            logic::best_neighbour_cell({at[0], at[1]}, 3, args, 1, unit::cell_t{at[0] + 2, at[1]}));
    }
    btl_release();
}
BENCHMARK(BM_FreeCellSearchesAmongSixtyUnits)->Unit(benchmark::kMicrosecond);

} // namespace
