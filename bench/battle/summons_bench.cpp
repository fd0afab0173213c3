// A ring summons of three units around the player on the ten-room floor (the rings, the
// shuffle, three searches and three new enemies) beside the three free-cell searches alone.
#include "battle/act/action.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/summons/summons.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "ten_room_battle.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr std::int32_t player_id = 10, enemy_kind = 101;

// The battle of the ten-room floor with the player and a summoner; empty when the sample tables
// are missing.
std::shared_ptr<system_t> battle_on_ten_rooms()
{
    std::shared_ptr<system_t> battle = bench_battle::ten_room_battle("summons_program", false, player_id, 4);
    if (!battle->get_player_unit() || !info_table_find(enemy_kind)) return nullptr;
    return battle;
}

// The units a summons made leave again, so that every round starts from the same floor.
void remove_all_but(system_t& battle, const std::vector<std::int32_t>& kept)
{
    std::erase_if(battle.units,
                  [&](const auto& entry) { return std::find(kept.begin(), kept.end(), entry.first) == kept.end(); });
}

void BM_RingSummonsOfThree(benchmark::State& state)
{
    const auto battle = battle_on_ten_rooms();
    if (!battle) {
        state.SkipWithError("no sample unit records");
        return;
    }
    const auto player = battle->get_player_unit();
    const auto at = player->area();
    const auto summoner = battle
                              ->add_enemy_unit({.info = info_table_find(enemy_kind),
                                                .cell = {at[0] + 1, at[1]},
                                                .dir = 6,
                                                .level_mode = 1,
                                                .level = 5,
                                                .no_actor = true})
                              .unit;
    if (!summoner) {
        state.SkipWithError("no room for the summoner");
        return;
    }
    const std::vector<std::int32_t> kept{std::int32_t(player->id), std::int32_t(summoner->id)};
    halvex::info::skillinf_t row{};
    row.set(28, 41);
    row.set(32, enemy_kind);
    row.set(36, 5);
    row.set(40, 3);
    row.set(48, 2);
    row.set(52, 1.0f);
    std::int64_t made = 0;
    for (auto _ : state) {
        const auto order = act::make_action(act::user_t(*summoner, false, false), 0, false, nullptr, 0, row, nullptr);
        logic::fighter_t user(summoner), target(summoner);
        logic::use_set_t known;
        logic::use_t use(nullptr);
        logic::e_summon_t summons(order.get(), &user, &known, &use, &row, nullptr);
        act::subject_t subject(*summoner);
        subject.hit_state = 2;
        summons.apply(subject, target);
        made += std::int64_t(battle->units.size() - kept.size());
        remove_all_but(*battle, kept);
    }
    state.counters["made"] = benchmark::Counter(double(made), benchmark::Counter::kAvgIterations);
    btl_release();
}
BENCHMARK(BM_RingSummonsOfThree)->Unit(benchmark::kMicrosecond);

void BM_ThreeNeighbourSearches(benchmark::State& state)
{
    const auto battle = battle_on_ten_rooms();
    if (!battle) {
        state.SkipWithError("no sample unit records");
        return;
    }
    const auto at = battle->get_player_unit()->area();
    logic::place_args_t args;
    args.system = battle.get();
    args.kind_id = enemy_kind;
    for (auto _ : state)
        for (const std::int32_t dx : {2, -2, 3})
            benchmark::DoNotOptimize(logic::best_neighbour_cell({at[0] + dx, at[1]}, 4, args, 0, std::nullopt));
    btl_release();
}
BENCHMARK(BM_ThreeNeighbourSearches)->Unit(benchmark::kMicrosecond);

} // namespace
