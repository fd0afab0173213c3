// The skill target query of a whole-floor range and area (0x220000F0) by the player on a
// 64 × 64 floor (a 60 × 59 room in its frame), beside one plain pass over the floor's cells
// collecting the open ones: what the query costs over the scan it cannot do without.
#include "battle/logic/targeting/target_query.h"
#include "battle/system/system.h"
#include "ten_room_battle.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
using halvex::stratum::grid_point_t;

constexpr std::int32_t player_id = 10;

// The battle on the open 64 × 64 floor with the player in it; null, and the run skipped,
// without the sample tables.
std::shared_ptr<system_t> open_floor_battle(benchmark::State& state)
{
    std::shared_ptr<system_t> battle = bench_battle::ten_room_battle("target_query_program", true, player_id, 4);
    battle->floor_holder.release();
    const xorshift128_state_t seed{};
    battle->floor_holder.create(&seed, nullptr, nullptr, halvex::stratum::fixed_map_builder(60, 59));
    battle->set_player(player_id, {30, 30}, 4);
    if (battle->get_player_unit()) return battle;
    state.SkipWithError("no sample unit records");
    btl_release();
    return nullptr;
}

halvex::info::skillinf_t whole_floor_skill()
{
    halvex::info::skillinf_t s{};
    s.set<std::int32_t>(0, 0x22000500);
    s.set<std::int32_t>(12, logic::target_id::whole_floor);
    s.set<std::int32_t>(16, logic::target_id::whole_floor);
    s.set<std::uint8_t>(84, 0x20);
    return s;
}

void BM_SkillTargetsWholeFloor64(benchmark::State& state)
{
    const auto battle = open_floor_battle(state);
    if (!battle) return;
    const auto player = battle->get_player_unit();
    const halvex::info::skillinf_t skill = whole_floor_skill();
    std::size_t cells = 0;
    for (auto _ : state) {
        const logic::skill_targets_t t =
            logic::skill_targets(skill, {}, *player, player->dir, {.line_check = logic::skill_line_check(skill)},
                                 logic::random_source_t(skill.random_source_id()));
        cells = t.reach.size();
        benchmark::DoNotOptimize(t);
    }
    state.counters["cells"] = double(cells);
    btl_release();
}
BENCHMARK(BM_SkillTargetsWholeFloor64)->Unit(benchmark::kMicrosecond);

void BM_OnePassOverCells64(benchmark::State& state)
{
    const auto battle = open_floor_battle(state);
    if (!battle) return;
    const halvex::stratum::floor_t& floor = *battle->floor_holder.floor;
    std::size_t cells = 0;
    for (auto _ : state) {
        std::vector<grid_point_t> open;
        for (std::int32_t y = 0; y < floor.height; ++y)
            for (std::int32_t x = 0; x < floor.width; ++x) {
                const ROGUE::TileInfo t = floor.tile_at({x, y});
                if (t.kind != ROGUE::tile_rock && t.carved) open.push_back({x, y});
            }
        cells = open.size();
        benchmark::DoNotOptimize(open);
    }
    state.counters["cells"] = double(cells);
    btl_release();
}
BENCHMARK(BM_OnePassOverCells64)->Unit(benchmark::kMicrosecond);

} // namespace
