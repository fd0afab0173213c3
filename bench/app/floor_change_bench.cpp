// The floor change in the real program: `vellory scene=dungeon` headless on the sample data, its
// floors playing one after another (nobody plays them, so each ends itself), every frame timed
// from the end of the frame before to the end of its present. A floor change is the frames from
// the end of one floor to its successor's tenth frame; its cost is the longest of them, on the
// main thread's CPU clock and on the wall clock (goal: at most 50 ms on the main thread). The
// first floor's is reported apart, and so is the start-up before the first frame, which the first
// floor's figure leaves out (nothing shows yet while the program starts). Each floor's longest
// frame is printed with its end on the monotonic clock (`perf record -k CLOCK_MONOTONIC`, then
// `perf report --time` over that frame profiles it alone).
#include "app/hooks.h"
#include "app/main/subsystems.h"
#include "app/shell.h"
#include "battle/system/system.h"
#include "bench/app/program_run.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace {

double clock_ms(clockid_t id)
{
    timespec t{};
    clock_gettime(id, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// One frame: its times, and which floor played at its end (minus the last one's between floors).
struct frame_t {
    double cpu_ms, wall_ms;
    int floor;
    double end_ms; // on the monotonic clock, to find the frame in a profile taken on that clock
};

// What the child hands back: the floor changes' costs after the first.
struct changes_t {
    int code = -1;
    int floors = 0;
    double startup_cpu_ms = 0, startup_wall_ms = 0;
    double first_cpu_ms = 0, first_wall_ms = 0;
    static constexpr int most = 64;
    int changes = 0;
    double cpu_ms[most] = {}, wall_ms[most] = {};
};

changes_t run_floors(unsigned frames)
{
    static std::vector<frame_t> timed;
    static double cpu_mark, wall_mark;
    static const void* last_node;
    static int floor;
    static bool started;
    static double startup_cpu, startup_wall;
    timed.clear();
    timed.reserve(frames * 3);
    cpu_mark = clock_ms(CLOCK_THREAD_CPUTIME_ID);
    wall_mark = clock_ms(CLOCK_MONOTONIC);
    last_node = nullptr;
    floor = 0;
    started = false;
    bench::reset_shell();
    halvex::app::register_subsystems();
    // The first frame's start ends the start-up.
    halvex::app::add_frame_hook(
        halvex::app::frame_slot::device_check,
        [](const halvex::app::frame_args_t&) {
            if (started) return true;
            started = true;
            const double cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID), wall = clock_ms(CLOCK_MONOTONIC);
            startup_cpu = cpu - cpu_mark;
            startup_wall = wall - wall_mark;
            cpu_mark = cpu;
            wall_mark = wall;
            return true;
        },
        -(1 << 30));
    halvex::app::add_frame_hook(
        halvex::app::frame_slot::after_present,
        [](const halvex::app::frame_args_t&) {
            const double cpu = clock_ms(CLOCK_THREAD_CPUTIME_ID), wall = clock_ms(CLOCK_MONOTONIC);
            // A floor plays while the battle has its main node; a new node, or one after a
            // frame without, is the next floor.
            const auto battle = halvex::battle::current_battle();
            const auto node = battle ? battle->main.lock() : nullptr;
            if (node && node.get() != last_node) ++floor;
            last_node = node.get();
            timed.push_back({cpu - cpu_mark, wall - wall_mark, node ? floor : -floor, wall});
            cpu_mark = clock_ms(CLOCK_THREAD_CPUTIME_ID);
            wall_mark = clock_ms(CLOCK_MONOTONIC);
            return true;
        },
        1 << 30);
    const std::string frame_count = std::to_string(frames);
    const char* argv[] = {"vellory", "--frames", frame_count.c_str(), "--data", HALVEX_DATA_DIR, "scene=dungeon"};
    changes_t out;
    out.code = halvex::app::run_program(int(std::size(argv)), argv);
    out.floors = floor;
    out.startup_cpu_ms = startup_cpu;
    out.startup_wall_ms = startup_wall;
    std::printf("start-up: %.1f ms on the main thread, %.1f ms wall, before the first frame\n", startup_cpu,
                startup_wall);
    // A floor's record is negative on the frames after it ended, before the next one began.
    constexpr int frames_into_floor = 10;
    std::size_t i = 0;
    for (int k = 1; k <= floor; ++k) {
        double cpu = 0, wall = 0, end = 0, longest_wall = 0;
        const auto take = [&](const frame_t& f) {
            if (f.cpu_ms > cpu) end = f.end_ms, longest_wall = f.wall_ms;
            cpu = std::max(cpu, f.cpu_ms);
            wall = std::max(wall, f.wall_ms);
        };
        for (; i < timed.size() && timed[i].floor != k; ++i)
            take(timed[i]);
        for (int into = 0; i < timed.size() && timed[i].floor == k && into < frames_into_floor; ++i, ++into)
            take(timed[i]);
        while (i < timed.size() && timed[i].floor == k)
            ++i;
        std::printf("floor %d: its longest frame took %.1f ms on the main thread, %.1f ms wall, from %.3f s to "
                    "%.3f s monotonic\n",
                    k, cpu, longest_wall, (end - longest_wall) / 1e3, end / 1e3);
        if (k == 1) {
            out.first_cpu_ms = cpu;
            out.first_wall_ms = wall;
        } else if (out.changes < changes_t::most) {
            out.cpu_ms[out.changes] = cpu;
            out.wall_ms[out.changes] = wall;
            ++out.changes;
        }
    }
    return out;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_FloorChange(benchmark::State& state)
{
    const std::string home = bench::make_user_folders();
    if (home.empty()) return state.SkipWithError("no temporary folder");
    changes_t c;
    for (auto _ : state)
        c = bench::run_in_child<changes_t>([&] { return run_floors(unsigned(state.range(0))); });
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (c.code != 0 || c.changes == 0) {
        const std::string why = "no floor change was timed: exit code " + std::to_string(c.code) + ", " +
                                std::to_string(c.floors) + " floors";
        return state.SkipWithError(why.c_str());
    }
    const std::vector<double> cpu(c.cpu_ms, c.cpu_ms + c.changes), wall(c.wall_ms, c.wall_ms + c.changes);
    state.counters["changes"] = c.changes;
    state.counters["startup_cpu_ms"] = c.startup_cpu_ms;
    state.counters["startup_wall_ms"] = c.startup_wall_ms;
    state.counters["first_cpu_ms"] = c.first_cpu_ms;
    state.counters["first_wall_ms"] = c.first_wall_ms;
    state.counters["median_cpu_ms"] = median(cpu);
    state.counters["worst_cpu_ms"] = *std::max_element(cpu.begin(), cpu.end());
    state.counters["median_wall_ms"] = median(wall);
    state.counters["worst_wall_ms"] = *std::max_element(wall.begin(), wall.end());
    state.counters["goal_cpu_ms"] = 50;
}
BENCHMARK(BM_FloorChange)->Arg(1500)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
