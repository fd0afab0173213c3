// The approach of the player's side through 40 hostile units on the ten-room floor beside the
// plain greedy step toward the same target: the approach counts, for every free neighbour
// cell, the enemies whose attack would reach it, one reach computation per enemy.
#include "battle/ai/movement.h"
#include "turn_scene.h"

#include <benchmark/benchmark.h>

namespace {
using namespace halvex::battle;

constexpr int scene_units = 41; // the player and 40 enemies

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(std::filesystem::path(BENCH_BINARY_DIR) / "movement_program", BENCH_DATA_DIR,
                                     {"info", "config", "floor", "text"});
        return true;
    }();
    (void)done;
}

struct movement_scene_t : bench_battle::scene_t {
    movement_scene_t() : bench_battle::scene_t(prepare_folder, scene_units, 0)
    {
        const auto foes = enemies();
        if (!foes.empty()) target = foes.back()->area();
    }
    bool ready(benchmark::State& state) const { return bench_battle::scene_t::ready(state, scene_units); }
    std::int32_t player_area() const
    {
        const auto a = player->area();
        return b->floor_holder.floor->area_at_index(halvex::stratum::cell_index({a[0], a[1]}));
    }

    logic::area_t target{};
};

// Each iteration puts every unit back and takes one step of the player with `step`.
template <class Step> void run_steps(benchmark::State& state, Step step)
{
    movement_scene_t s;
    if (!s.ready(state)) return;
    act::order_list_t orders;
    for (auto _ : state) {
        s.restore();
        orders.clear();
        benchmark::DoNotOptimize(step(s, orders));
    }
    state.counters["hostiles"] = double(s.enemies().size());
}

void BM_ApproachAmongHostiles(benchmark::State& state)
{
    run_steps(state, [](movement_scene_t& s, act::order_list_t& orders) {
        return logic::approach(orders, *s.player,
                               {.stay_rule = 1, .direct = true, .area = s.player_area(), .target = s.target});
    });
}
BENCHMARK(BM_ApproachAmongHostiles)->Unit(benchmark::kMicrosecond);

void BM_PathStepAlone(benchmark::State& state)
{
    run_steps(state, [](movement_scene_t& s, act::order_list_t& orders) {
        return logic::path_step(orders, *s.player, 0, 1, 0, s.target);
    });
}
BENCHMARK(BM_PathStepAlone)->Unit(benchmark::kMicrosecond);

} // namespace
