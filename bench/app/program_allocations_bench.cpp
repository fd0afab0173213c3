// The whole program headless, with every subsystem registered as its entry point does, counting
// the heap allocations of a frame in steady state and who made them: on the sample's first page
// (typed out, waiting for a click), on a dungeon floor while it plays and in the camp's menu.
// Our code's figure is the goal, none on any counted frame (a scene with one fails); a
// library's (the GL driver's) is listed apart. The field's drawing is marked. --frames counts
// the log's clock, which stands while a dungeon turn is shown: a run shows at least that many
// frames, and the counted frames end well before.
#include "app/hooks.h"
#include "app/main/subsystems.h"
#include "app/shell.h"
#include "base/clock.h"
#include "battle/system/system.h"
#include "bench/app/program_run.h"
#include "bench/common/alloc_callers.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Set by a scene that failed, so that the run exits non-zero.
bool scene_failed = false;

// The drawing of the field, which is reworked on its own: listed, and counted apart.
const std::vector<std::string> field_functions = {"CFieldMap::Render", "DrawObjectMeshes", "skin_mesh",
                                                  "CModel::RenderAll"};

// What a child's run sends back.
struct counts_t {
    int code = -1;
    unsigned seen = 0, counted = 0;
    std::uint64_t ours = 0, field = 0, libraries = 0;
};

// Runs the program for `frames` frames of the log's clock with `extra` arguments and prints who
// allocated; `counted(frame)`, asked at the end of each frame, tells whether the next frame is
// counted.
counts_t run_program_counted(const char* scene, unsigned frames, const std::vector<std::string>& extra,
                             std::function<bool(unsigned)> counted)
{
    static unsigned counted_frames, seen_frames, total;
    static std::function<bool(unsigned)> count_next;
    counted_frames = seen_frames = 0;
    total = frames;
    count_next = std::move(counted);
    bench::reset_shell();
    halvex::app::register_subsystems();
    // Last in the last slot, so a counted frame covers every slot of it.
    halvex::app::add_frame_hook(
        halvex::app::frame_slot::after_present,
        [](const halvex::app::frame_args_t&) {
            ++seen_frames;
            // The program's exit after its last frame is no frame. The log's clock never runs
            // ahead of the frames shown, so the last frame is at least this far off.
            constexpr unsigned end_margin = 30;
            const bool next = seen_frames + end_margin < total && count_next(seen_frames);
            if (next) ++counted_frames;
            bench::callers::set_recording(next);
            return true;
        },
        1 << 30);
    bench::callers::clear();
    const std::string frame_count = std::to_string(frames);
    std::vector<const char*> argv = {"vellory", "--frames", frame_count.c_str(), "--data", HALVEX_DATA_DIR};
    for (const std::string& a : extra)
        argv.push_back(a.c_str());
    counts_t out;
    out.code = halvex::app::run_program(int(argv.size()), argv.data());
    bench::callers::set_recording(false);
    out.seen = seen_frames;
    out.counted = counted_frames;
    if (out.counted == 0) return out;
    const bench::callers::summary_t summary = bench::callers::summarise(field_functions);
    std::printf("%s, %u frames counted:\n", scene, counted_frames);
    bench::callers::print(summary, counted_frames, 12);
    out.ours = summary.ours;
    out.field = summary.marked;
    out.libraries = summary.libraries;
    return out;
}

// Each run in a process of its own: the script engine keeps the last run's state, and the
// program is run as it starts, once.
void run_counted(benchmark::State& state, const char* scene, unsigned frames, const std::vector<std::string>& extra,
                 std::function<bool(unsigned)> counted)
{
    const std::string home = bench::make_user_folders();
    if (home.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    counts_t counts;
    for (auto _ : state)
        counts = bench::run_in_child<counts_t>(
            [&] { return run_program_counted(scene, frames, extra, std::move(counted)); });
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (counts.code != 0 || counts.seen < frames || counts.counted == 0) {
        const std::string why = "the program did not run its frames: exit code " + std::to_string(counts.code) + ", " +
                                std::to_string(counts.seen) + " of " + std::to_string(frames) + " frames, " +
                                std::to_string(counts.counted) + " counted";
        state.SkipWithError(why.c_str());
        scene_failed = true;
        return;
    }
    const double n = counts.counted;
    state.counters["frames"] = n;
    state.counters["ours/frame"] = double(counts.ours) / n;
    state.counters["field/frame"] = double(counts.field) / n;
    state.counters["ours_but_field/frame"] = double(counts.ours - counts.field) / n;
    state.counters["libraries/frame"] = double(counts.libraries) / n;
    // The goal is none at all: one allocation of ours on a counted frame fails the scene.
    if (counts.ours != 0) {
        const std::string why = std::to_string(counts.ours) + " allocations of our own on " +
                                std::to_string(counts.counted) + " counted frames, expected none";
        state.SkipWithError(why.c_str());
        scene_failed = true;
    }
}

// The first page is typed out well before frame 300 and then waits for a click.
void BM_FirstPageAllocations(benchmark::State& state)
{
    run_counted(state, "first page", 900, {}, [](unsigned frame) { return frame >= 300; });
}
BENCHMARK(BM_FirstPageAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// The camp's menu is open and idle well before frame 300.
void BM_CampAllocations(benchmark::State& state)
{
    run_counted(state, "camp", 900, {"scene=camp"}, [](unsigned frame) { return frame >= 300; });
}
BENCHMARK(BM_CampAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// Floors play one after another; a floor's frames count from a second after it starts playing
// (its opening events are over) until a quarter second before a floor nobody plays ends itself
// (three seconds of the player's turn).
void BM_DungeonFloorAllocations(benchmark::State& state)
{
    static unsigned playing;
    playing = 0;
    run_counted(state, "dungeon floors", 1500, {"scene=dungeon"}, [](unsigned) {
        const auto battle = halvex::battle::current_battle();
        const auto loop = battle ? battle->main.lock() : nullptr;
        playing = loop ? playing + 1 : 0;
        return playing > 60 && playing < 165;
    });
}
BENCHMARK(BM_DungeonFloorAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return scene_failed ? 1 : 0;
}
