// The dungeon frame as the program draws it headless: `vellory scene=dungeon` run in this
// process (its subsystems registered as the program's main does) on the sample data, with
// SDL's offscreen driver over a headless Mesa context, on the first floor of the first dungeon
// (kept: nobody plays it, and a headless floor nobody plays would end at once). Each run is a
// child process of its own, so that the program starts afresh.
// - busy 1: the floor filled to 30 units beside the player, every actor a puppet with an aura
//   (ring and coloured auras, which keep emitting bursts) and its footer, the full HUD; the
//   player strikes whenever its turn is idle and every enemy swings the plain attack toward
//   the player, so that the frames show one turn of 29 attacks (motions, hits, marks, numbers,
//   sounds, log lines) after another. About 200 effects live throughout (50 and 800 in the
//   sweep): the bench tops them up from the effect ids that make live effects, over the
//   actors. Every unit is healed between turns.
// - busy 0: the same floor with nothing happening (the player's turn, no key pressed).
// - busy 2: the turns of busy 1, but instead of the topped-up effects every unit takes a strike
//   burst (321, 322 and 323 in turn) at each turn: the weapon strikes of a crowded floor.
// Measured once warm (after the floor is ready and `warm_frames` frames more) over
// `measured_frames` frames, each from the end of the frame before to the end of its present
// (the message pump, the processes, the battle core, the drawing and the present):
// main-thread CPU per frame (mean and worst; goal: at most 4 ms for the busy frame), wall
// time per frame (the driver's own threads draw too), "allocs_per_frame" (heap allocations
// through operator new per frame, every thread; goal: none once warm) with the share of frames
// that allocated, the live effects, the turns and attacks per frame, the orders per turn (the
// turn's list at the last enemy's decision) and the enemies' actions' suborders per turn. What the bench does
// between frames (keys, healing, topping up the effects) is not counted.
#include "app/application.h"
#include "app/hooks.h"
#include "app/main/subsystems.h"
#include "app/main_window.h"
#include "app/shell.h"
#include "battle/act/action.h"
#include "battle/act/orders.h"
#include "battle/act/playback.h"
#include "battle/info/tables.h"
#include "battle/logic/core/use.h"
#include "battle/logic/executor/entries.h"
#include "battle/main/main_node.h"
#include "battle/main/main_state.h"
#include "battle/system/system.h"
#ifdef BENCH_ALLOC_CALLERS
#include "bench/common/alloc_callers.h"
#else
#include "bench/common/alloc_counter.h"
#endif
#include "core/effect_port.h"
#include "headless_program.h"
#include "interface/actor/actor.h"
#include "interface/implement.h"
#include "platform/input/input_events.h"
#include "sprite/puppet/implement.h"
#include "sprite/puppet/puppet.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef BENCH_ALLOC_CALLERS
// This build records who allocates rather than counting: the measured frames' callers are
// printed at the end.
namespace bench {
std::uint64_t allocations()
{
    return 0;
}
} // namespace bench
#endif

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr int units_wanted = 30;
constexpr int last_effect_id = 716;
// The footers show a part of the HP: a full one draws no bar.
constexpr double footer_share = 0.9;
constexpr int settle_frames = 30, warm_frames = 240, measured_frames = 600;
// Frames to reach the floor's idle player turn before the run gives up.
constexpr int start_limit = 3000;
constexpr std::int32_t plain_attack = 0x22000010;
// The ring auras (smoke, watery, lowered smoke, red) and three coloured ones: each keeps
// emitting bursts.
constexpr std::int32_t auras[] = {1, 2, 3, 5, 6, 7, 9};

// What a child run hands back through its pipe.
struct figures_t {
    int frames = 0;
    double cpu_ms = 0, worst_cpu_ms = 0, wall_ms = 0;
    double allocations = 0;
    int allocating_frames = 0;
    double effects = 0;
    int worst_effects = 0;
    int units = 0, turns = 0, attacks = 0;
    long orders = 0, suborders = 0;
    char error[160] = {};
};

double thread_cpu_ms()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double wall_ms()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

int live_effects()
{
    return int(halvex::core::effect_port().live_count());
}

void press(const char* key)
{
    for (const char* kind : {"key down ", "key up "}) {
        platform::input::input_event_t event;
        std::string error;
        if (platform::input::parse_input_event(std::string(kind) + key, event, error))
            platform::input::push_input_event(event);
    }
}

// Drives the program from the end of each frame: waits for the floor, fills it when busy, then
// measures.
class frame_run_t {
public:
    // 0 idle, 1 busy, 2 busy with a strike burst on every unit each turn; `effects` live
    // effects kept up when busy.
    frame_run_t(int mode, int effects) : busy_(mode != 0), strikes_(mode == 2), effects_wanted_(effects) {}

    void after_frame()
    {
        const double cpu = thread_cpu_ms(), wall = wall_ms();
        const std::uint64_t allocations = bench::allocations();
        if (measuring_ > 0) record(cpu - cpu_mark_, wall - wall_mark_, allocations - allocation_mark_);
#ifdef BENCH_ALLOC_CALLERS
        bench::callers::set_recording(false);
#endif
        step();
#ifdef BENCH_ALLOC_CALLERS
        bench::callers::set_recording(measuring_ > 0);
#endif
        cpu_mark_ = thread_cpu_ms();
        wall_mark_ = wall_ms();
        allocation_mark_ = bench::allocations();
    }

    figures_t figures;

private:
    void fail(const char* why)
    {
        std::snprintf(figures.error, sizeof figures.error, "%s", why);
        halvex::app::quit_flag = true;
    }

    void record(double cpu, double wall, std::uint64_t allocations)
    {
        ++figures.frames;
        figures.cpu_ms += cpu;
        figures.worst_cpu_ms = std::max(figures.worst_cpu_ms, cpu);
        figures.wall_ms += wall;
        figures.allocations += double(allocations);
        figures.allocating_frames += allocations != 0;
        const int effects = live_effects();
        figures.effects += effects;
        figures.worst_effects = std::max(figures.worst_effects, effects);
    }

    void step()
    {
        ++frame_;
        b_ = current_battle();
        if (b_) { // the floor waits for the player, as in a window
            main_state(*b_).finish_asap = false;
            main_state(*b_).lets_unplayed_go = false;
        }
        if (!battle_) {
            if (frame_ > start_limit) return fail("the floor's player turn did not come");
            if (!idle_player_turn() || ++idle_frames_ < settle_frames) return;
            battle_ = b_;
            if (busy_ && !fill_floor()) return;
            warming_ = warm_frames;
            return;
        }
        if (b_ != battle_) return fail("the floor ended");
        if (busy_) {
            const int turns = turns_;
            take_turns();
            if (!strikes_)
                top_up_effects();
            else if (turns_ != turns)
                strike_every_unit();
        }
        if (warming_ > 0 && --warming_ == 0) {
            measuring_ = measured_frames;
            turns_at_start_ = turns_;
            attacks_at_start_ = attacks_;
            orders_at_start_ = orders_;
            suborders_at_start_ = suborders_;
            return;
        }
        if (measuring_ > 0 && --measuring_ == 0) {
            figures.units = int(battle_->units.size());
            figures.turns = turns_ - turns_at_start_;
            figures.attacks = attacks_ - attacks_at_start_;
            figures.orders = orders_ - orders_at_start_;
            figures.suborders = suborders_ - suborders_at_start_;
            halvex::app::quit_flag = true;
        }
    }

    std::shared_ptr<main_node_t> node() const
    {
        return b_ ? std::dynamic_pointer_cast<main_node_t>(b_->main.lock()) : nullptr;
    }

    bool idle_player_turn() const
    {
        const auto n = node();
        return n && n->attached() && n->player_turn && b_->main_is_idle() && b_->get_player_unit();
    }

    // The enemies beside the player, shown as the turn driver's spawns are, every actor with a
    // ring aura; the enemies' decision replaced by the plain attack toward the player.
    bool fill_floor()
    {
        system_t& b = *battle_;
        const auto player = b.get_player_unit();
        attack_ = ::find_skillinf_by_key(plain_attack);
        if (!attack_) return fail("no plain attack in the sample skills"), false;
        const auto wanted = std::int32_t(units_wanted - int(b.units.size()));
        const auto made =
            b.population().spawn_wandering_enemies({player->area_[0], player->area_[1]}, 4, wanted, true, 0.0);
        act::order_list_t orders;
        for (const auto& u : made) {
            auto order = std::make_shared<act::add_unit_actor_t>(u);
            order->word = 1;
            order->unit = act::unit_id_t(player->id);
            orders.push_back(std::move(order));
        }
        act::playback_state_t playback;
        act::play_orders(orders, *b.interface, playback);
        halvex::Interface::interface_t& iface = *b.interface;
        int i = 0;
        for (const auto& [id, u] : b.units) {
            iface.primary_lane().push(iface.set_aura(id, auras[i++ % std::size(auras)], 1.0f, true));
            iface.primary_lane().push(iface.set_footer_hp(id, 0, u->max_hp(), footer_share * u->max_hp()));
        }
        find_effect_ids();
        if (int(b.units.size()) != units_wanted) return fail("the floor did not take every unit"), false;
        const auto n = node();
        deciding_ =
            std::make_unique<deciding_services_t>(*n, [this, player](turn_context_t& context, unit::unit_t& unit) {
                if (const std::int32_t dir = unit::direction_toward(unit, *player); dir >= 0) unit.dir = dir;
                logic::use_t use(attack_);
                ++attacks_;
                const std::size_t before = context.orders->size();
                const bool acted = logic::run_unit_action(*context.orders, unit, use, nullptr, nullptr, false) != 0;
                for (std::size_t i = before; i < context.orders->size(); ++i)
                    if (const auto* action = dynamic_cast<const act::action_t*>((*context.orders)[i].get()))
                        suborders_ += long(action->suborders.size());
                turn_orders_ = std::max(turn_orders_, long(context.orders->size()));
                return acted ? 1 : -1;
            });
        n->set_turn_services(deciding_.get());
        return true;
    }

    // The effect ids that make live effects (many ids still dispatch into empty catalogue
    // slots and make nothing).
    void find_effect_ids()
    {
        auto& port = halvex::core::effect_port();
        for (int id = 1; id <= last_effect_id; ++id) {
            const unsigned before = port.live_count();
            halvex::core::EffectRequest request;
            request.id = id;
            request.position = {0.0f, -1000.0f, 0.0f};
            port.dispatch(request);
            if (port.live_count() > before) effect_ids_.push_back(id);
        }
    }

    // Untimed: effects over the units' actors until `effects_wanted_` live.
    void top_up_effects()
    {
        auto& port = halvex::core::effect_port();
        if (effect_ids_.empty()) return;
        const auto* implement = battle_->interface->implement;
        std::vector<std::array<float, 3>> points;
        for (const auto& [id, u] : battle_->units)
            if (const auto actor = implement ? implement->find_actor(id) : nullptr; actor && actor->puppet)
                points.push_back(
                    {actor->puppet->impl().world.x, actor->puppet->impl().world.y, actor->puppet->impl().world.z});
        for (int tries = 0; !points.empty() && tries < 64 && int(port.live_count()) < effects_wanted_; ++tries) {
            const auto& at = points[std::size_t(next_effect_) % points.size()];
            halvex::core::EffectRequest request;
            request.id = effect_ids_[std::size_t(next_effect_) % effect_ids_.size()];
            request.position = at;
            port.dispatch(request);
            ++next_effect_;
        }
    }

    // Untimed: a strike burst over every unit's actor.
    void strike_every_unit()
    {
        auto& port = halvex::core::effect_port();
        const auto* implement = battle_->interface->implement;
        int n = 0;
        for (const auto& [id, u] : battle_->units) {
            const auto actor = implement ? implement->find_actor(id) : nullptr;
            if (!actor || !actor->puppet) continue;
            halvex::core::EffectRequest request;
            request.id = 321 + n++ % 3;
            request.position = {actor->puppet->impl().world.x, actor->puppet->impl().world.y + 1.0f,
                                actor->puppet->impl().world.z};
            port.dispatch(request);
        }
    }

    // Untimed: on an idle player turn every unit is healed and the player strikes.
    void take_turns()
    {
        if (!idle_player_turn()) {
            pressed_ = false;
            return;
        }
        if (pressed_ && ++waited_ < 30) return;
        for (const auto& [id, u] : battle_->units)
            u->set_hp(u->max_hp(), false, u->max_hp());
        press("Return");
        orders_ += turn_orders_;
        turn_orders_ = 0;
        pressed_ = true;
        waited_ = 0;
        ++turns_;
    }

    // The node's own services with every enemy's decision given by the benchmark.
    class deciding_services_t final : public main_node_t::services_t {
    public:
        using decide_t = std::function<std::int32_t(turn_context_t&, unit::unit_t&)>;
        deciding_services_t(main_node_t& node, decide_t decide) : services_t(node), decide_(std::move(decide)) {}
        std::int32_t decide(turn_context_t& context, unit::unit_t& unit, std::int32_t, std::int32_t, bool, bool,
                            bool) override
        {
            return decide_(context, unit);
        }

    private:
        decide_t decide_;
    };

    bool busy_, strikes_;
    int effects_wanted_;
    std::unique_ptr<deciding_services_t> deciding_;
    std::shared_ptr<system_t> b_, battle_;
    const halvex::info::skillinf_t* attack_ = nullptr;
    std::vector<int> effect_ids_;
    int next_effect_ = 0;
    int frame_ = 0, idle_frames_ = 0, warming_ = 0, measuring_ = 0, waited_ = 0;
    int turns_ = 0, turns_at_start_ = 0, attacks_ = 0, attacks_at_start_ = 0;
    // The turn's order list as the last enemy's decision left it.
    long turn_orders_ = 0, orders_ = 0, orders_at_start_ = 0, suborders_ = 0, suborders_at_start_ = 0;
    bool pressed_ = false;
    double cpu_mark_ = 0, wall_mark_ = 0;
    std::uint64_t allocation_mark_ = 0;
};

// The child: the program run with the frame hook, its figures written to `out`.
[[noreturn]] void run_child(int mode, int effects, int out, const fs::path& root)
{
#ifdef BENCH_ALLOC_CALLERS
    const int kept_stdout = dup(1); // the callers are printed to it at the end
#endif
    bench_battle::enter_headless_program(root);
    frame_run_t run(mode, effects);
    halvex::app::register_subsystems();
    halvex::app::add_frame_hook(
        halvex::app::frame_slot::after_present,
        [&run](const halvex::app::frame_args_t&) {
            run.after_frame();
            return true;
        },
        INT_MAX);
    const char* argv[] = {"vellory", "scene=dungeon", "--data", BENCH_PROGRAM_DIR, "--frames", "100000"};
#ifdef BENCH_ALLOC_CALLERS
    bench::callers::clear();
#endif
    const int code = halvex::app::run_program(int(std::size(argv)), argv);
#ifdef BENCH_ALLOC_CALLERS
    bench::callers::set_recording(false);
    std::fflush(stdout);
    dup2(kept_stdout, 1);
    std::printf("%s dungeon frame, %d frames measured:\n",
                mode == 2 ? "striking"
                : mode    ? "busy"
                          : "idle",
                run.figures.frames);
    bench::callers::print(bench::callers::summarise({}), run.figures.frames, 40);
#endif
    if (code != 0 && !run.figures.error[0])
        std::snprintf(run.figures.error, sizeof run.figures.error, "the program ended with %d", code);
    if (!run.figures.error[0] && run.figures.frames < measured_frames)
        std::snprintf(run.figures.error, sizeof run.figures.error, "only %d frames were measured", run.figures.frames);
    const ssize_t written = write(out, &run.figures, sizeof run.figures);
    _exit(written == ssize_t(sizeof run.figures) ? 0 : 1);
}

bool run_dungeon(int mode, int effects, figures_t& figures)
{
    const fs::path root = fs::temp_directory_path() / ("vellory_frame_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_ends[0]);
        run_child(mode, effects, pipe_ends[1], root);
    }
    close(pipe_ends[1]);
    const ssize_t got = read(pipe_ends[0], &figures, sizeof figures);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    fs::remove_all(root);
    if (got != ssize_t(sizeof figures)) {
        std::snprintf(figures.error, sizeof figures.error, "the program gave no figures (status %d)", status);
        return false;
    }
    return !figures.error[0];
}

void BM_DungeonFrame(benchmark::State& state)
{
    figures_t f;
    for (auto _ : state) {
        if (!run_dungeon(int(state.range(0)), int(state.range(1)), f)) {
            state.SkipWithError(f.error);
            return;
        }
        state.SetIterationTime(f.cpu_ms / f.frames / 1e3);
    }
    const double n = f.frames;
    state.counters["cpu_ms"] = f.cpu_ms / n;
    state.counters["worst_cpu_ms"] = f.worst_cpu_ms;
    state.counters["wall_ms"] = f.wall_ms / n;
    state.counters["allocs_per_frame"] = f.allocations / n;
    state.counters["allocating_share"] = f.allocating_frames / n;
    state.counters["effects"] = f.effects / n;
    state.counters["worst_effects"] = f.worst_effects;
    state.counters["units"] = f.units;
    state.counters["turns_per_frame"] = f.turns / n;
    state.counters["attacks_per_frame"] = f.attacks / n;
    state.counters["orders_per_turn"] = f.turns ? double(f.orders) / f.turns : 0.0;
    state.counters["suborders_per_turn"] = f.turns ? double(f.suborders) / f.turns : 0.0;
    state.counters["goal_cpu_ms"] = 4.0;
}
// The busy frame at 200 live effects is the one the goal is for; 50 and 800 give the cost of a
// live effect.
BENCHMARK(BM_DungeonFrame)
    ->ArgNames({"busy", "effects"})
    ->Args({0, 0})
    ->Args({1, 50})
    ->Args({1, 200})
    ->Args({1, 800})
    ->Args({2, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
