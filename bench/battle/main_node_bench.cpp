// The battle main node over the ten-room floor of the sample tables, 30 units:
// - `on_input` on an idle player turn, one call a sub-step at 59 Hz with the default keys up,
//   beside reading the same bindings' key and pad bytes directly (goal: at most 5× and no
//   allocation a sub-step; allocations are printed per sub-step); also with 10 000 played
//   nodes left in the presentation, which the node's busy test walks.
// - A committed walk (`commit_walk`: the turn driver, the orders handed to the presentation, the
//   after-command step) beside `run_turns` alone with the same step (goal: at most 1.3×).
// - A headless frame of the enemy turn: the player's stay pressed (confirm and stay keys), taken
//   by the node, committed, the turn of 30 units played through the presentation; main-thread
//   CPU per frame against the goal of 4 ms, with the orders, their suborders and the
//   presentation nodes of the frame. The frames between turns are not timed; the presentation
//   is emptied between turns, so that a frame does not pay for the nodes of earlier ones.
// The units stand where they started again every eight turns and are healed after each one.
#include "battle/act/action.h"
#include "battle/ai/decide.h"
#include "battle/keycfg/binding_queries.h"
#include "battle/keycfg/keycfg.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/logic/turn/order_steps.h"
#include "battle/main/main_node.h"
#include "bench/common/alloc_counter.h"
#include "core/frame_input.h"
#include "graphics/input/di_application.h"
#include "key_bytes.h"
#include "testing/recording_interface.h"
#include "turn_scene.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle;
using halvex::data::KEYCFG;
namespace fs = std::filesystem;

constexpr int units = 30;
constexpr std::int32_t turns_per_round = 8;
constexpr std::int32_t east = 2, west = 6;
constexpr std::int32_t plain_attack = 0x22000010;

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(fs::path(BENCH_BINARY_DIR) / "main_node_program", BENCH_DATA_DIR,
                                     {"info", "config", "floor", "text"});
        return true;
    }();
    (void)done;
}

void clear_devices()
{
    di_application() = DIApplication{};
}

// The scene with the program's main node started on the player's turn, reading the default keys
// through a clock the benchmark moves.
struct node_scene_t : bench_battle::scene_t {
    node_scene_t() : bench_battle::scene_t(prepare_folder, units, 0)
    {
        clear_devices();
        if (!player) return;
        logic::begin_player_turn(*b);
        install_main_maker();
        b->start_main_loop(player);
        node = std::static_pointer_cast<main_node_t>(b->main.lock());
        if (!node) return;
        node->keycfg = &keys;
        node->set_clock(&clock_source);
        state.input = &frame;
        state.logic_dt = state.real_dt = halvex::core::core_t::sub_step_seconds;
        // The placement's presentation has played: the player's turn is idle.
        drain_presentation();
    }
    ~node_scene_t()
    {
        if (node && node->attached()) node->kill();
        node.reset();
        clear_devices();
    }
    bool ready(benchmark::State& s) const
    {
        if (!bench_battle::scene_t::ready(s, units)) return false;
        if (!node) {
            s.SkipWithError("no main node");
            return false;
        }
        return true;
    }
    // Plays what the presentation holds and forgets it, so that the containers do not grow.
    void drain_presentation()
    {
        auto& iface = *b->interface;
        for (auto* c : {&iface.primary_container, &iface.secondary_container, &iface.current_container}) {
            c->play();
            c->clear();
        }
    }
    // Untimed: the start positions again every eight turns, full HP after every turn.
    void between_turns()
    {
        if (turn++ % turns_per_round == 0) restore();
        heal();
        drain_presentation();
    }
    // Untimed: the player's turn begun; the player's step of this turn, east and west by turns.
    std::int32_t start_turn()
    {
        between_turns();
        logic::begin_player_turn(*b);
        return turn % 2 ? east : west;
    }

    KEYCFG keys = [] {
        KEYCFG k = KEYCFG::make_defaults();
        k.reset_bindings();
        return k;
    }();
    double clock = 100.0;
    // Reads `clock`.
    struct clock_source_t final : main_node_t::frame_clock_t {
        const double& seconds;
        explicit clock_source_t(const double& s) : seconds(s) {}
        double now() override { return seconds; }
    } clock_source{clock};
    frame_input_record frame;
    halvex::inputter::state_t state;
    std::shared_ptr<main_node_t> node;
    std::int32_t turn = 0;
};

// Presentation nodes that the primary container still holds, waiting to be played, as after a
// long turn shown.
void BM_MainNodeIdleInput(benchmark::State& s)
{
    node_scene_t scene;
    if (!scene.ready(s)) return;
    auto& iface = *scene.b->interface;
    for (std::int64_t i = 0; i < s.range(0); ++i)
        iface.primary_container.push(iface.wait_time(0.0));
    // One call first: the key tables are registered once, as on the floor's first sub-step.
    scene.node->on_input(scene.state);
    const bench::allocation_scope_t allocations;
    for (auto _ : s) {
        scene.clock += halvex::core::core_t::sub_step_seconds;
        scene.state.accepts_input = 1;
        scene.node->on_input(scene.state);
    }
    s.counters["allocs_per_substep"] =
        benchmark::Counter(double(allocations.count()), benchmark::Counter::kAvgIterations);
    s.counters["idle_player_turn"] = scene.node->player_turn && scene.node->attached() ? 1 : 0;
}
BENCHMARK(BM_MainNodeIdleInput)->ArgName("held")->Arg(0)->Arg(10000);

// The same bindings as the node's keys, their bytes read as a plain press test.
void BM_ReadKeyBytesDirectly(benchmark::State& s)
{
    clear_devices();
    KEYCFG keys = KEYCFG::make_defaults();
    keys.reset_bindings();
    std::vector<const KEYCFG::binding_t*> bindings;
    keys.for_each_slot([&](int, int, bool, KEYCFG::binding_t& b) { bindings.push_back(&b); });
    const bench::allocation_scope_t allocations;
    for (auto _ : s) {
        int fired = 0;
        for (const KEYCFG::binding_t* b : bindings)
            fired += bench_battle::pressed_in_bytes(*b);
        benchmark::DoNotOptimize(fired);
    }
    s.counters["allocs_per_substep"] =
        benchmark::Counter(double(allocations.count()), benchmark::Counter::kAvgIterations);
    s.counters["bindings"] = double(bindings.size());
}
BENCHMARK(BM_ReadKeyBytesDirectly);

// The player's walk as the commit chooses it, for the driver alone.
choose_t walk(unit::unit_t& player, std::int32_t dir)
{
    return logic::move_step_t{player, dir};
}

void BM_CommittedWalk(benchmark::State& s)
{
    node_scene_t scene;
    if (!scene.ready(s)) return;
    std::int64_t orders = 0;
    for (auto _ : s) {
        s.PauseTiming();
        const std::int32_t dir = scene.start_turn();
        scene.state.accepts_input = 1;
        act::order_list_t list;
        s.ResumeTiming();
        scene.node->commit_walk(list, *scene.player, false, scene.state, dir);
        orders += std::int64_t(list.size());
    }
    s.counters["orders"] = benchmark::Counter(double(orders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CommittedWalk)->Unit(benchmark::kMicrosecond);

void BM_RunTurnsWalkAlone(benchmark::State& s)
{
    node_scene_t scene;
    if (!scene.ready(s)) return;
    turn_services_t& services = scene.node->turn_services();
    std::int64_t orders = 0;
    for (auto _ : s) {
        s.PauseTiming();
        const std::int32_t dir = scene.start_turn();
        s.ResumeTiming();
        ++decision_serial;
        const act::order_list_t list = run_turns(*scene.player, walk(*scene.player, dir), false, false, services);
        orders += std::int64_t(list.size());
    }
    s.counters["orders"] = benchmark::Counter(double(orders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunTurnsWalkAlone)->Unit(benchmark::kMicrosecond);

// Headless frames of 1/60 s through the battle core, as the program steps them.
struct frame_scene_t : node_scene_t {
    explicit frame_scene_t(bool attack_all) : attacking(attack_all)
    {
        if (!node) return;
        commands = std::make_unique<stay_counter_t>(*this);
        decisions = std::make_unique<decisions_t>(*this);
        node->set_input_commands(commands.get());
        node->set_turn_services(decisions.get());
        frame_context.input = &frame;
    }
    ~frame_scene_t()
    {
        if (!node) return;
        node->set_input_commands(nullptr);
        node->set_turn_services(nullptr);
    }
    // What the program's stay command does, keeping the orders for the count.
    struct stay_counter_t final : own_input_commands_t {
        frame_scene_t& scene;
        explicit stay_counter_t(frame_scene_t& s) : scene(s) {}
        bool move_command(main_node_t& n, halvex::inputter::state_t& st, std::int32_t kind, std::int32_t dir) override
        {
            if (kind != 2) return false;
            act::order_list_t list;
            n.commit_stay(list, *scene.player, false, st, dir);
            n.repeat_guard = true;
            scene.orders += std::int64_t(list.size());
            for (const auto& o : list)
                if (const auto* a = dynamic_cast<const act::action_t*>(o.get()))
                    scene.suborders += std::int64_t(a->suborders.size());
            ++scene.turns;
            return true;
        }
    };
    // The node's own services, with every enemy swinging the plain attack when asked.
    struct decisions_t final : main_node_t::services_t {
        frame_scene_t& scene;
        explicit decisions_t(frame_scene_t& s) : main_node_t::services_t(*s.node), scene(s) {}
        std::int32_t decide(turn_context_t& context, unit::unit_t& unit, std::int32_t mode, std::int32_t pass,
                            bool step_flag, bool last, bool reacted_side) override
        {
            if (!scene.attacking) return services_t::decide(context, unit, mode, pass, step_flag, last, reacted_side);
            if (const std::int32_t dir = unit::direction_toward(unit, *scene.player); dir >= 0) unit.dir = dir;
            logic::use_t use(scene.attack);
            return logic::run_unit_action(*context.orders, unit, use, nullptr, nullptr, false) != 0 ? 1 : -1;
        }
    };
    void run_frame()
    {
        frame_context.elapsed = 1.0 / 60.0;
        clock += frame_context.elapsed;
        b->update(frame_context);
    }
    void set_keys(bool down)
    {
        auto& di = di_application();
        std::copy(std::begin(di.keyboard_state), std::end(di.keyboard_state), di.keyboard_prev);
        for (const int code : {keys.command2[0].key, keys.pair_of(KEYCFG::stay_command)->at(0).key})
            di.keyboard_state[code] = down ? 0x80 : 0;
    }
    // Untimed: idle frames until the node takes input again and this frame runs a sub-step.
    bool wait_for_player()
    {
        set_keys(false);
        for (int i = 0; i < 600; ++i) {
            const bool next_runs =
                b->carried_time() + 1.0 / 60.0 >= halvex::core::core_t::sub_step_seconds && !b->boosted();
            if (next_runs && b->main_is_idle() && node->player_turn) return true;
            run_frame();
        }
        return false;
    }

    bool attacking;
    const halvex::info::skillinf_t* attack = ::find_skillinf_by_key(plain_attack);
    halvex::core::frame_context_t frame_context;
    std::int64_t orders = 0, suborders = 0, turns = 0;
    std::unique_ptr<stay_counter_t> commands;
    std::unique_ptr<decisions_t> decisions;
};

// `attack` 0: the decision stand-in (a strike in reach, else a step toward the player);
// 1: every enemy swings the plain attack toward the player.
void BM_HeadlessFrameInEnemyTurn(benchmark::State& s)
{
    frame_scene_t scene(s.range(0) != 0);
    if (!scene.ready(s)) return;
    if (!scene.attack) {
        s.SkipWithError("no plain attack in the sample skills");
        return;
    }
    std::int64_t sub_steps = 0, nodes = 0;
    const auto& iface = *scene.b->interface;
    const auto presented = [&iface] {
        return std::int64_t(calls(iface.primary_container).size() + calls(iface.secondary_container).size() +
                            calls(iface.current_container).size());
    };
    for (auto _ : s) {
        s.PauseTiming();
        scene.between_turns();
        if (!scene.wait_for_player()) {
            s.SkipWithError("the player's turn did not come back");
            break;
        }
        scene.set_keys(true);
        nodes -= presented();
        s.ResumeTiming();
        scene.run_frame();
        sub_steps += scene.b->last_sub_steps();
        nodes += presented();
    }
    s.counters["turns_per_frame"] = benchmark::Counter(double(scene.turns), benchmark::Counter::kAvgIterations);
    s.counters["orders_per_frame"] = benchmark::Counter(double(scene.orders), benchmark::Counter::kAvgIterations);
    s.counters["suborders_per_frame"] = benchmark::Counter(double(scene.suborders), benchmark::Counter::kAvgIterations);
    s.counters["presented_per_frame"] = benchmark::Counter(double(nodes), benchmark::Counter::kAvgIterations);
    s.counters["substeps_per_frame"] = benchmark::Counter(double(sub_steps), benchmark::Counter::kAvgIterations);
    s.counters["goal_ms"] = 4.0;
}
BENCHMARK(BM_HeadlessFrameInEnemyTurn)->ArgName("attack")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
