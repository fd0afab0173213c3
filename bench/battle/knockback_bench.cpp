// The knockback along a passage of the ten-room floor: a push of three cells into a pile of
// ten units (the queue of shoves, the pile-up chain and eleven collisions) beside the same
// push of a single unit with nothing in its way.
#include "battle/act/action.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/movement/knockback.h"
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

constexpr std::int32_t player_id = 10, quiet_enemy = 102;
constexpr std::int32_t passage_row = 12; // the passage joining the first row of rooms

struct scene_t {
    std::shared_ptr<system_t> battle;
    std::shared_ptr<unit::unit_t> player, target;
    std::vector<std::shared_ptr<unit::unit_t>> units; // the target first, then the pile
    std::vector<unit::rect_t> start;
};

// The player at the west end of the passage facing east, the target ahead of it and `pile`
// units in a row behind the target; empty when the sample tables are missing.
scene_t passage_scene(int pile)
{
    scene_t s;
    s.battle = bench_battle::ten_room_battle("knockback_program", true, player_id, 2);
    s.player = s.battle->get_player_unit();
    const halvex::info::unitinf_t* kind = info_table_find(quiet_enemy);
    if (!s.player || !kind) return {};
    s.player->set_area({2, passage_row, 3, passage_row + 1});
    s.player->dir = 2;
    const std::uint32_t seeds[4] = {1, 2, 3, 4};
    for (int i = 0; i <= pile; ++i) {
        const unit::cell_t cell{3 + i, passage_row};
        unit::enemy_spawn_args_t args(s.battle.get(), s.battle->unit_id_counter, kind, cell, 6, 0x0100, seeds);
        args.level = 1;
        auto e = unit::make_enemy(args);
        e->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
        s.battle->units[e->id] = e;
        s.units.push_back(e);
        s.start.push_back(e->area_);
    }
    s.target = s.units.front();
    return s;
}

// One knockback of the target, as the executor runs its phases.
void knock(const scene_t& s, const halvex::info::skillinf_t& row)
{
    const auto order = act::make_action(act::user_t(*s.player, false, false), 0, false, nullptr, 0, row, nullptr);
    logic::fighter_t user(s.player), target(s.target);
    logic::use_set_t known;
    logic::use_t use(nullptr);
    logic::knockback_t action(order.get(), &user, &known, &use, &row, nullptr);
    order->subjects.emplace_back(*s.target).hit_state = 2;
    action.after_compute({&target}, 2);
    logic::changed_units.clear();
}

void time_knock(benchmark::State& state, int pile)
{
    const scene_t s = passage_scene(pile);
    if (!s.battle) {
        state.SkipWithError("no sample unit records");
        return;
    }
    halvex::info::skillinf_t row{};
    row.set(28, 21);
    row.set(32, 1); // along the user's facing
    row.set(36, 3);
    for (auto _ : state) {
        for (std::size_t i = 0; i < s.units.size(); ++i) {
            s.units[i]->set_area(s.start[i]);
            s.units[i]->set_hp(s.units[i]->max_hp(), false, s.units[i]->max_hp());
        }
        knock(s, row);
    }
    state.counters["moved"] = double(s.target->area_[0] - s.start.front()[0]);
    btl_release();
}

void BM_KnockbackIntoPileOfTen(benchmark::State& state)
{
    time_knock(state, 10);
}
BENCHMARK(BM_KnockbackIntoPileOfTen)->Unit(benchmark::kMicrosecond);

void BM_KnockbackOfOne(benchmark::State& state)
{
    time_knock(state, 0);
}
BENCHMARK(BM_KnockbackOfOne)->Unit(benchmark::kMicrosecond);

} // namespace
