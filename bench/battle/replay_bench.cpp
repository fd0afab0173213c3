// The played dungeon replayed: the program runs headless on the sample data with the committed
// key log of the first dungeon (tests/fixtures/battle/input/first-dungeon.log) and writes the
// logic time of every battle turn (--turn-times). The benchmark reports the mean and the worst
// turn beside the goal of 1 ms a turn; the frames in between (drawing, waiting for the
// presentation) are not counted.
#include "headless_program.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
namespace fs = std::filesystem;

constexpr double goal_us = 1000.0;

// The turn times of one headless run; empty when the program failed.
std::vector<double> replay_turn_times()
{
    const fs::path root = fs::temp_directory_path() / ("vellory_replay_bench_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const std::string times = (root / "times.txt").string();
    const pid_t pid = fork();
    if (pid == 0) {
        bench_battle::enter_headless_program(root);
        std::freopen("/dev/null", "w", stderr);
        const std::string log = BENCH_SOURCE_DIR "/tests/fixtures/battle/input/first-dungeon.log";
        execl(VELLORY_PROGRAM, VELLORY_PROGRAM, "scene=dungeon", "--input-log", log.c_str(), "--turn-times",
              times.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<double> out;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        std::ifstream in(times);
        unsigned turn = 0;
        for (double us = 0; in >> turn >> us;)
            out.push_back(us);
    }
    fs::remove_all(root);
    return out;
}

void BM_ReplayLogicPerTurn(benchmark::State& state)
{
    std::vector<double> times;
    for (auto _ : state) {
        times = replay_turn_times();
        if (times.empty()) {
            state.SkipWithError("the program did not replay the log (is the sample data built?)");
            return;
        }
        double sum = 0;
        for (const double us : times)
            sum += us;
        state.SetIterationTime(sum / 1e6);
    }
    double sum = 0;
    for (const double us : times)
        sum += us;
    const double mean = sum / double(times.size());
    const double worst = *std::max_element(times.begin(), times.end());
    state.counters["turns"] = double(times.size());
    state.counters["mean_us"] = mean;
    state.counters["worst_us"] = worst;
    state.counters["worst_of_goal"] = worst / goal_us;
}
BENCHMARK(BM_ReplayLogicPerTurn)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
