// The warp on a 64 x 64 floor of ten rooms: a floor warp of the player that takes four valets
// along (candidates from every floor cell, the far filter, the landing tests and five moves)
// beside five calls of the free-cell search, the least a landing of five units could cost.
#include "battle/act/action.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/movement/warp.h"
#include "battle/system/cell_search.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"
#include "ten_room_battle.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr std::int32_t player_id = 10, valet_kind = 0x20000100, valets = 4;

struct party_t {
    std::shared_ptr<system_t> battle;
    std::vector<std::shared_ptr<unit::unit_t>> members; // the player first
    std::vector<unit::rect_t> start;
};

// The battle of the ten-room floor with the player and four valets beside it; empty when the
// sample tables are missing.
party_t party_on_ten_rooms()
{
    party_t p;
    p.battle = bench_battle::ten_room_battle("warp_program", false, player_id, 4);
    const auto player = p.battle->get_player_unit();
    const halvex::info::unitinf_t* valet_info = info_table_find(valet_kind);
    if (!player || !valet_info) return {};
    p.members.push_back(player);
    const std::uint32_t seeds[4] = {1, 2, 3, 4};
    for (int i = 0; i < valets; ++i) {
        logic::place_args_t args;
        args.system = p.battle.get();
        const auto cell = logic::first_free_cell({player->area_[0], player->area_[1]}, 4, args).cell;
        auto v = unit::make_valet(
            unit::valet_spawn_args_t(p.battle.get(), p.battle->unit_id_counter, valet_info, cell, 4, 0x0002, seeds));
        v->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
        p.battle->units[v->id] = v;
        p.battle->party().link_into_chain(v);
        p.members.push_back(v);
    }
    for (const auto& m : p.members)
        p.start.push_back(m->area_);
    return p;
}

// One floor warp of the player, as the executor runs its phases.
bool warp_party(const party_t& p, const halvex::info::skillinf_t& row)
{
    unit::unit_t& player = *p.members.front();
    const auto order = act::make_action(act::user_t(player, false, false), 0, false, nullptr, 0, row, nullptr);
    logic::fighter_t user(player.self()), target(player.self());
    logic::use_set_t known;
    logic::use_t use(nullptr);
    logic::warp_t warp(order.get(), &user, &known, &use, &row, nullptr);
    logic::targets_t targets{&target};
    warp.before_compute_all(targets);
    bool all = true;
    for (logic::fighter_t* t : targets)
        all &= warp.apply(order->subjects.emplace_back(*t->unit), *t);
    logic::changed_units.clear();
    return all;
}

void BM_PartyWarpOfFive(benchmark::State& state)
{
    const party_t p = party_on_ten_rooms();
    if (!p.battle) {
        state.SkipWithError("no sample unit records");
        return;
    }
    halvex::info::skillinf_t row{};
    row.set(28, 7);
    row.set(36, logic::warp_t::floor_mode);
    std::int64_t landed = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < p.members.size(); ++i)
            p.members[i]->set_area(p.start[i]);
        landed += warp_party(p, row);
    }
    state.counters["cells"] = double(p.battle->cells().floor_cells().size());
    state.counters["landed"] = benchmark::Counter(double(landed), benchmark::Counter::kAvgIterations);
    btl_release();
}
BENCHMARK(BM_PartyWarpOfFive)->Unit(benchmark::kMicrosecond);

void BM_FiveFreeCellSearches(benchmark::State& state)
{
    const party_t p = party_on_ten_rooms();
    if (!p.battle) {
        state.SkipWithError("no sample unit records");
        return;
    }
    for (auto _ : state)
        for (const auto& m : p.members) {
            logic::place_args_t args;
            args.system = p.battle.get();
            args.kind_id = unit::race_view_t::id(m->current_race);
            benchmark::DoNotOptimize(logic::first_free_cell({m->area_[0], m->area_[1]}, 4, args));
        }
    btl_release();
}
BENCHMARK(BM_FiveFreeCellSearches)->Unit(benchmark::kMicrosecond);

} // namespace
