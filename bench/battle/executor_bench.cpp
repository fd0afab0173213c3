// One use from request to order, over the sample tables:
// - the area skill 0x2200001A (four effect rows, two of them attacks) over 20 enemies through
//   `execute_action`, beside the target query alone and the 80 `compute_damage` calls of its
//   attack rows; goal: the executor's own share at most twice the damage calls. The use less
//   the damage calls also holds what the attack does with its damage (log lines, HP changes,
//   counters); the same use with a row that changes nothing shows the executor alone.
//   "allocs_per_use" counts heap allocations.
// - the plain attack 0x22000010 on one enemy through `run_unit_action`, beside its one
//   `compute_damage`; goal: well under 2 % of the 4 ms busy-frame budget (80 µs).
// - `evaluate_effect_groups` with a memo over 8 direction groups of 10 targets, beside 80
//   direct evaluator calls.
// - the same area skill defeating all 20 enemies (each at 1 HP), beside the same use leaving
//   each at 1 HP: what the defeats add (defeat kinds, removal, the defeat results with their
//   experience, drops and lines). The enemies and their HP are put back untimed.
// The enemies are healed at the start of every round so that each round strikes living units.
#include "battle/act/action.h"
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/executor/executor.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/targeting/target_query.h"
#include "battle/system/system.h"
#include "battle/unit/classes.h"
#include "bench/common/alloc_counter.h"
#include "ten_rooms.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr std::int32_t area_skill = 0x2200001A, plain_attack = 0x22000010, player_kind = 10, quiet_enemy = 102;
constexpr int ring_targets = 20;

struct scene_t {
    scene_t()
    {
        static const bool prepared = [] {
            bench_battle::prepare_folder(fs::path(BENCH_BINARY_DIR) / "executor_program", BENCH_DATA_DIR,
                                         {"info", "config", "text"});
            return true;
        }();
        (void)prepared;
        // Each scene starts from a new game: the defeats of one benchmark level the player up.
        halvex::data::reset_game_globals();
        halvex::stratum::set_dimensions(32, 32);
        battle = make_battle_system(true, false);
        player = unit::make_player(
            unit::spawn_args_t(battle.get(), counter, info_table_find(player_kind), {10, 10}, 2, 1, seed));
        player->set_area({10, 10, 11, 11});
        battle->units[player->id] = player;
        // Twenty enemies on the rings around the player, the first one ahead of it.
        for (int i = 0; i < ring_targets; ++i) {
            const unit::cell_t cell = i == 0 ? unit::cell_t{11, 10} : unit::cell_t{8 + (i % 5), 12 + (i / 5) % 3};
            unit::enemy_spawn_args_t args(battle.get(), counter, info_table_find(quiet_enemy), cell, 6, 0x0100, seed);
            args.level = 1;
            auto e = unit::make_enemy(args);
            e->set_area({cell.x, cell.z, cell.x + 1, cell.z + 1});
            battle->units[e->id] = e;
            enemies.push_back(e);
        }
        group = std::make_shared<logic::target_group_t>();
        group->aim = {8, 10, 13, 15};
        group->units.assign(enemies.begin(), enemies.end());
    }
    ~scene_t()
    {
        enemies.clear();
        player.reset();
        battle.reset();
        halvex::stratum::set_dimensions(0, 0);
    }
    void heal()
    {
        for (const auto& e : enemies)
            e->set_hp(e->max_hp(), false, e->max_hp());
    }

    std::int32_t counter = 1;
    std::uint32_t seed[4] = {11, 22, 33, 44};
    std::shared_ptr<system_t> battle;
    std::shared_ptr<unit::player_unit_t> player;
    std::vector<std::shared_ptr<unit::unit_t>> enemies;
    std::shared_ptr<logic::target_group_t> group;
};

const halvex::info::skillinf_t& row(std::int32_t id)
{
    return *find_skillinf_by_key(id);
}

// One use of `skill` by the player over the scene's target group.
std::int32_t use_over_group(scene_t& scene, const halvex::info::skillinf_t& skill)
{
    act::order_list_t list;
    std::shared_ptr<act::action_t> order;
    std::uint8_t flags = 0x03;
    logic::use_t use(&skill);
    const logic::pre_rolls_t rolls;
    return logic::execute_action(list, order, *scene.player, use,
                                 {.rolls = &rolls, .use_flags = &flags, .preset_group = &scene.group});
}

// The use of `skill` over the scene's twenty enemies, with the allocations per use.
void run_area_use(benchmark::State& state, scene_t& scene, const halvex::info::skillinf_t& skill)
{
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        scene.heal();
        const bench::allocation_scope_t scope;
        benchmark::DoNotOptimize(use_over_group(scene, skill));
        allocations += scope.count();
    }
    state.counters["allocs_per_use"] = double(allocations) / double(state.iterations());
}

void BM_AreaSkillThroughTheExecutor(benchmark::State& state)
{
    scene_t scene;
    run_area_use(state, scene, row(area_skill));
}
BENCHMARK(BM_AreaSkillThroughTheExecutor)->Unit(benchmark::kMicrosecond);

// The area skill with every enemy at 1 HP (all fall) or at what the skill takes plus 1.5 (all
// stay at 1 HP and a little over: the damage is not a whole number), measured once at full HP.
void run_area_finish(benchmark::State& state, bool defeat)
{
    scene_t scene;
    const halvex::info::skillinf_t& skill = row(area_skill);
    scene.heal();
    use_over_group(scene, skill);
    std::vector<double> taken;
    for (const auto& e : scene.enemies)
        taken.push_back(e->max_hp() - e->hp());
    std::int64_t fallen = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < scene.enemies.size(); ++i) {
            const auto& e = scene.enemies[i];
            scene.battle->units[e->id] = e;
            e->clear_conditions(); // the skill's first row poisons, which changes what it takes
            e->set_hp(defeat ? 1.0 : taken[i] + 1.5, false, e->max_hp());
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(use_over_group(scene, skill));
        state.PauseTiming();
        for (const auto& e : scene.enemies)
            fallen += e->hp() < 1.0;
        state.ResumeTiming();
    }
    state.counters["fallen"] = benchmark::Counter(double(fallen), benchmark::Counter::kAvgIterations);
}

void BM_AreaSkillDefeatingTwentyEnemies(benchmark::State& state)
{
    run_area_finish(state, true);
}
BENCHMARK(BM_AreaSkillDefeatingTwentyEnemies)->Unit(benchmark::kMicrosecond);

void BM_AreaSkillLeavingTwentyEnemiesAtOneHp(benchmark::State& state)
{
    run_area_finish(state, false);
}
BENCHMARK(BM_AreaSkillLeavingTwentyEnemiesAtOneHp)->Unit(benchmark::kMicrosecond);

// The executor's own work over the same 20 targets: a row of a kind whose action changes
// nothing (an id without sub-rows), so that no damage, log line or condition is made.
void BM_AreaUseWithoutEffectsThroughTheExecutor(benchmark::State& state)
{
    scene_t scene;
    halvex::info::skillinf_t idle = row(area_skill);
    idle.set(0, 0x2200FFFF);
    idle.set(28, 3);
    run_area_use(state, scene, idle);
}
BENCHMARK(BM_AreaUseWithoutEffectsThroughTheExecutor)->Unit(benchmark::kMicrosecond);

void BM_AreaSkillTargetQueryAlone(benchmark::State& state)
{
    scene_t scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(logic::skill_targets(row(area_skill), {}, *scene.player, 2, {},
                                                      logic::random_source_t(row(area_skill).random_source_id())));
}
BENCHMARK(BM_AreaSkillTargetQueryAlone)->Unit(benchmark::kMicrosecond);

// The attack rows of the area skill (its own row and one sub-row), twice over each target.
void BM_AreaSkillDamageCallsAlone(benchmark::State& state)
{
    scene_t scene;
    const std::vector<const halvex::info::skillinf_t*> rows = logic::collect_effect_records(row(area_skill));
    std::vector<const halvex::info::skillinf_t*> attacks;
    for (const auto* r : rows)
        if (r->kind() == 2) attacks.push_back(r);
    logic::fighter_t user(scene.player);
    logic::passive_view_t view{nullptr, scene.player.get()};
    std::vector<std::unique_ptr<logic::fighter_t>> defenders;
    for (const auto& e : scene.enemies)
        defenders.push_back(std::make_unique<logic::fighter_t>(e));
    const int calls = 80;
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < calls; ++i) {
            logic::fighter_t& d = *defenders[std::size_t(i) % defenders.size()];
            std::uint8_t shot = 0;
            const logic::damage_args_t args{user, view, d, *attacks[std::size_t(i / ring_targets) % attacks.size()],
                                            d.hp_clamped()};
            sum += logic::compute_damage(args, shot);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["calls"] = calls;
}
BENCHMARK(BM_AreaSkillDamageCallsAlone)->Unit(benchmark::kMicrosecond);

void BM_PlainAttackThroughRunUnitAction(benchmark::State& state)
{
    scene_t scene;
    std::uint64_t allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        scene.heal();
        act::order_list_t list;
        logic::use_t use(&row(plain_attack));
        const logic::pre_rolls_t rolls;
        const bench::allocation_scope_t scope;
        benchmark::DoNotOptimize(logic::run_unit_action(list, *scene.player, use, &rolls, nullptr, false));
        allocations += scope.count();
    }
    state.counters["allocs_per_use"] = double(allocations) / double(state.iterations());
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["frame_share_pct"] = us / 4000.0 * 100.0; // of the 4 ms busy-frame budget
}
BENCHMARK(BM_PlainAttackThroughRunUnitAction)->Unit(benchmark::kMicrosecond);

void BM_PlainAttackDamageAlone(benchmark::State& state)
{
    scene_t scene;
    logic::fighter_t user(scene.player), defender(scene.enemies.front());
    logic::passive_view_t view{nullptr, scene.player.get()};
    for (auto _ : state) {
        std::uint8_t shot = 0;
        const logic::damage_args_t args{user, view, defender, row(plain_attack), defender.hp_clamped()};
        benchmark::DoNotOptimize(logic::compute_damage(args, shot));
    }
}
BENCHMARK(BM_PlainAttackDamageAlone)->Unit(benchmark::kMicrosecond);

// A cheap evaluator: the target counts while it lives, else it is no candidate.
std::int32_t living_target(unit::unit_t&, unit::unit_t& target, const halvex::info::skillinf_t&, std::int32_t)
{
    return target.hp() >= 1.0 ? logic::verdict::counts : logic::verdict::not_candidate;
}

std::vector<logic::direction_group_t> eight_groups(const scene_t& scene)
{
    // Each group holds ten of the twenty enemies, so that half the answers come from the memo.
    std::vector<logic::direction_group_t> groups;
    for (int d = 0; d < 8; ++d) {
        logic::direction_group_t g;
        g.direction = d;
        for (int k = 0; k < 10; ++k)
            g.targets.push_back(scene.enemies[std::size_t(d * 5 + k) % scene.enemies.size()]);
        groups.push_back(std::move(g));
    }
    return groups;
}

void BM_EvaluateGroupsWithMemo(benchmark::State& state)
{
    scene_t scene;
    auto groups = eight_groups(scene);
    const auto& effect = row(plain_attack);
    for (auto _ : state) {
        logic::memo_t memo;
        logic::direction_set_t directions;
        for (auto& g : groups)
            g.count = 0;
        benchmark::DoNotOptimize(
            logic::evaluate_effect_groups(*scene.player, groups, effect, memo, living_target, &directions, true));
    }
}
BENCHMARK(BM_EvaluateGroupsWithMemo)->Unit(benchmark::kMicrosecond);

void BM_EvaluatorCalledDirectly(benchmark::State& state)
{
    scene_t scene;
    const auto groups = eight_groups(scene);
    const auto& effect = row(plain_attack);
    for (auto _ : state) {
        std::int32_t counted = 0;
        for (const auto& g : groups)
            for (const auto& t : g.targets)
                counted += living_target(*scene.player, *t, effect, 0) == logic::verdict::counts;
        benchmark::DoNotOptimize(counted);
    }
}
BENCHMARK(BM_EvaluatorCalledDirectly)->Unit(benchmark::kMicrosecond);

} // namespace
