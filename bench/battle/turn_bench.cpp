// The turn driver over the sample tables on the 64 x 64 floor of ten rooms joined by passages:
// - `run_turns` with 30, 60 and 120 units (the player and its enemies), the units deciding for
//   themselves (rolling their skills, aiming and striking, else pursuing the player), beside
//   the same turns with every decision answering "nothing"; goal: 30 units at most 1 ms a
//   turn. The enemies close in for eight turns, then stand where they started again (untimed).
// - The enemies' actor list sorted again after every actor, as the driver does: the full sort
//   (a fresh ordering and so fresh memos each time, the floor's units gathered again) beside
//   the kept order the driver uses (only what changed placed again; goal: about twice the time
//   for twice the units), and one sort per pass; over the sample enemies and over the same
//   enemies all of order class 1, whose ties go by distance to the player and to the nearest
//   other unit.
// - The moves after one unit's step: `collect_unit_moves` and `present_unit_moves` (the
//   turn's presentation, orders dropped) with 60 units and 150 floor objects, beside making the move tracker
//   again.
#include "battle/ai/decide.h"
#include "battle/data/reset.h"
#include "battle/floor/floor.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/core/action.h"
#include "battle/logic/movement/movement.h"
#include "battle/main/actor_order.h"
#include "battle/main/turn_driver.h"
#include "battle/system/system.h"
#include "battle/unit/npc.h"
#include "deciding_services.h"
#include "turn_scene.h"

#include <benchmark/benchmark.h>
#include <climits>
#include <deque>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr std::int32_t turns_per_round = 8;

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(fs::path(BENCH_BINARY_DIR) / "turn_program", BENCH_DATA_DIR,
                                     {"info", "config", "floor", "text"});
        return true;
    }();
    (void)done;
}

struct scene_t : bench_battle::scene_t {
    scene_t(int units, int objects) : bench_battle::scene_t(prepare_folder, units, objects) {}
};

// Rounds of eight turns from the same start; the restore and the healing are not timed.
void run_rounds(benchmark::State& state, bool acting)
{
    const int units = int(state.range(0));
    scene_t scene(units, 0);
    if (!scene.ready(state, units)) return;
    std::int64_t decisions = 0, orders = 0, turn = 0;
    bench_battle::deciding_services_t services;
    services.on_decide = [&](turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                             bool step_flag, bool last, bool reacted_side) {
        ++decisions;
        return acting ? services.own().decide(context, unit, mode, pass, step_flag, last, reacted_side) : 0;
    };
    for (auto _ : state) {
        if (turn++ % turns_per_round == 0) {
            state.PauseTiming();
            scene.restore();
            state.ResumeTiming();
        }
        const act::order_list_t list = scene.turn(services);
        orders += std::int64_t(list.size());
        state.PauseTiming();
        scene.heal();
        state.ResumeTiming();
    }
    state.counters["decisions"] = benchmark::Counter(double(decisions), benchmark::Counter::kAvgIterations);
    state.counters["orders"] = benchmark::Counter(double(orders), benchmark::Counter::kAvgIterations);
}

void BM_RunTurnsUnitsDeciding(benchmark::State& state)
{
    run_rounds(state, true);
}
BENCHMARK(BM_RunTurnsUnitsDeciding)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_RunTurnsDecidingNothing(benchmark::State& state)
{
    run_rounds(state, false);
}
BENCHMARK(BM_RunTurnsDecidingNothing)->Arg(30)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

// The floor as the driver's enemy ordering reads it: every unit in key order, the rooms of the
// floor.
order_view_t order_view_of(system_t& b, const std::shared_ptr<unit::unit_t>& player)
{
    const halvex::stratum::floor_t* f = b.floor_holder.floor;
    const room_of_t room_of = [f](std::int32_t x, std::int32_t z) {
        return f->area_at_index(halvex::stratum::cell_index({x, z}));
    };
    return {&b.units, player, room_of, f};
}

// The enemies after four turns of closing in; with `class_one` all of them of order class 1.
struct sort_scene_t {
    sort_scene_t(int units, bool class_one) : scene(units, 0)
    {
        if (!scene.player) return;
        bench_battle::deciding_services_t services;
        for (int i = 0; i < 4; ++i)
            scene.turn(services);
        for (const auto& e : scene.enemies()) {
            if (class_one && e->current_race) {
                races.push_back(std::make_unique<halvex::info::unitinf_t>(*e->current_race));
                races.back()->set(16, std::int32_t(1));
                e->current_race = races.back().get();
            }
            actors.push_back(e);
        }
    }
    scene_t scene;
    std::vector<std::unique_ptr<halvex::info::unitinf_t>> races;
    std::vector<unit_ref_t> actors;
};

// 30, 60 and 120 units, the sample enemies' classes and all of class 1.
void sort_cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"units", "class1"})->ArgsProduct({{30, 60, 120}, {0, 1}});
    b->Unit(benchmark::kMicrosecond);
}

// As the driver does: the enemies yet to act in registration order, sorted, the first of them
// acting; `sort` takes the list and the floor's view.
template <class Sort> void resort_after_every_actor(benchmark::State& state, Sort&& sort)
{
    const int units = int(state.range(0));
    sort_scene_t s(units, state.range(1) != 0);
    if (!s.scene.ready(state, units)) return;
    const order_view_t view = order_view_of(*s.scene.b, s.scene.player);
    std::vector<unit_ref_t> pending, list;
    for (auto _ : state) {
        pending = s.actors;
        while (!pending.empty()) {
            list.assign(pending.begin(), pending.end());
            sort(list, view);
            benchmark::DoNotOptimize(list.front());
            const unit_ref_t& first = list.front();
            std::erase_if(pending,
                          [&](const unit_ref_t& r) { return !r.owner_before(first) && !first.owner_before(r); });
        }
    }
    state.counters["actors"] = double(s.actors.size());
}

// The full sort every time, over the floor's units gathered again.
void BM_EnemyOrderResortAfterEveryActor(benchmark::State& state)
{
    resort_after_every_actor(state, [](std::vector<unit_ref_t>& list, const order_view_t& view) {
        sort_enemies(list, full_order_floor(view));
    });
}
BENCHMARK(BM_EnemyOrderResortAfterEveryActor)->Apply(sort_cases);

// The driver's kept order: each round's first sort sorts afresh (a new list), the others place
// again only what changed; `kept` the share of the sorts that did.
void BM_EnemyOrderKeptAfterEveryActor(benchmark::State& state)
{
    std::int64_t sorts = 0, kept = 0;
    kept_enemy_order_t order;
    resort_after_every_actor(state, [&](std::vector<unit_ref_t>& list, const order_view_t& view) {
        order.sort(list, view);
        ++sorts;
        kept += order.last_kept() ? 1 : 0;
    });
    state.counters["kept"] = sorts ? double(kept) / double(sorts) : 0.0;
}
BENCHMARK(BM_EnemyOrderKeptAfterEveryActor)->Apply(sort_cases);

void BM_EnemyOrderOneSortPerPass(benchmark::State& state)
{
    const int units = int(state.range(0));
    sort_scene_t s(units, state.range(1) != 0);
    if (!s.scene.ready(state, units)) return;
    for (auto _ : state) {
        std::vector<unit_ref_t> left = s.actors;
        sort_enemies(left, full_order_floor(order_view_of(*s.scene.b, s.scene.player)));
        benchmark::DoNotOptimize(left.front());
    }
    state.counters["actors"] = double(s.actors.size());
}
BENCHMARK(BM_EnemyOrderOneSortPerPass)->Apply(sort_cases);

constexpr int move_units = 60, move_objects = 150;

// An enemy steps to the next cell and back, one step an iteration.
struct move_scene_t {
    move_scene_t() : scene(move_units, move_objects)
    {
        scene.objects_wanted = move_objects;
        const auto list = scene.enemies();
        if (!list.empty()) walker = list.front();
    }
    void step()
    {
        const std::int32_t dx = forth ? 1 : -1;
        const unit::rect_t a = walker->area();
        walker->set_area({a[0] + dx, a[1], a[2] + dx, a[3]});
        forth = !forth;
    }
    scene_t scene;
    std::shared_ptr<unit::unit_t> walker;
    bool forth = true;
};

void BM_CollectAndPresentMovesAfterAStep(benchmark::State& state)
{
    move_scene_t s;
    if (!s.scene.ready(state, move_units)) return;
    logic::move_tracker_t tracker = logic::make_move_tracker(s.scene.b->units);
    act::order_list_t orders;
    for (auto _ : state) {
        s.step();
        const logic::unit_moves_t moves = logic::collect_unit_moves(tracker);
        benchmark::DoNotOptimize(logic::present_unit_moves(moves, orders, true));
        orders.clear();
    }
}
BENCHMARK(BM_CollectAndPresentMovesAfterAStep)->Unit(benchmark::kMicrosecond);

void BM_CollectMovesAfterAStep(benchmark::State& state)
{
    move_scene_t s;
    if (!s.scene.ready(state, move_units)) return;
    logic::move_tracker_t tracker = logic::make_move_tracker(s.scene.b->units);
    for (auto _ : state) {
        s.step();
        benchmark::DoNotOptimize(logic::collect_unit_moves(tracker));
    }
}
BENCHMARK(BM_CollectMovesAfterAStep)->Unit(benchmark::kMicrosecond);

void BM_MakeMoveTrackerAfterAStep(benchmark::State& state)
{
    move_scene_t s;
    if (!s.scene.ready(state, move_units)) return;
    for (auto _ : state) {
        s.step();
        benchmark::DoNotOptimize(logic::make_move_tracker(s.scene.b->units));
    }
}
BENCHMARK(BM_MakeMoveTrackerAfterAStep)->Unit(benchmark::kMicrosecond);

} // namespace
