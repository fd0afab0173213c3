// The running program, headless: the real start-up, frame driver and exit, with the frame-rate
// overlay. Reports the heap allocations per frame after a warm-up and how much memory the
// frames leave behind.
#include "app/hooks.h"
#include "app/shell.h"
#include "bench/app/program_run.h"
#include "bench/common/alloc_counter.h"
#include "bench/common/growth.h"
#include "graphics/device/application.h"
#include "graphics/font/d3dfont.h"
#include "graphics/shell_hooks.h"
#include "sound/shell_hooks.h"
#include "sprite/shell_hooks.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Resident memory of the process in bytes ("VmRSS" of /proc/self/status).
double resident_bytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib * 1024.0;
        }
    return 0;
}

struct frame_record_t {
    unsigned warm_up = 0;
    unsigned frames = 0, total = 0;
    std::uint64_t allocations_at_warm = 0, allocations_at_end = 0;
    std::int64_t heap_at_warm = 0, heap_at_end = 0;
    double resident_at_warm = 0, resident_at_end = 0;
    std::chrono::steady_clock::time_point warm_time, end_time;
};

// Runs the program for `frames` frames; the first `warm_up` frames are left out of the counts.
void BM_ProgramFrames(benchmark::State& state)
{
    const unsigned frames = unsigned(state.range(0));
    const unsigned warm_up = 120;
    // The user folders point into a temporary folder (removed at the end), never the real home.
    const std::string home = bench::make_user_folders();
    if (home.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    bench::reset_shell();
    halvex::graphic::register_with_shell();
    halvex::sound::register_with_shell();
    halvex::sprite::register_with_shell();
    static frame_record_t record;
    record = frame_record_t{};
    record.warm_up = warm_up;
    record.total = frames;
    // Last in the last slot, so a frame's count covers every slot before it.
    halvex::app::add_frame_hook(
        halvex::app::frame_slot::after_present,
        [](const halvex::app::frame_args_t&) {
            ++record.frames;
            // Reading the memory figure allocates: before the counts at the start, after them at the end.
            if (record.frames == record.warm_up) {
                record.resident_at_warm = resident_bytes();
                record.allocations_at_warm = bench::allocations();
                record.heap_at_warm = bench::live_bytes();
                record.warm_time = std::chrono::steady_clock::now();
            }
            if (record.frames == record.total) {
                record.allocations_at_end = bench::allocations();
                record.heap_at_end = bench::live_bytes();
                record.end_time = std::chrono::steady_clock::now();
                record.resident_at_end = resident_bytes();
            }
            return true;
        },
        1 << 30);

    const std::string frame_count = std::to_string(frames);
    const char* argv[] = {"vellory", "--frames", frame_count.c_str(), "--data", HALVEX_DATA_DIR};
    int code = 0;
    for (auto _ : state)
        code = halvex::app::run_program(5, argv);
    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    if (code != 0 || record.frames != frames || frames <= warm_up) {
        const std::string why = "the program did not run its frames: exit code " + std::to_string(code) + ", " +
                                std::to_string(record.frames) + " of " + std::to_string(frames) + " frames";
        state.SkipWithError(why.c_str());
        return;
    }
    const double measured = double(record.frames - warm_up);
    state.counters["frames"] = record.frames;
    state.counters["allocs/frame"] = double(record.allocations_at_end - record.allocations_at_warm) / measured;
    state.counters["heap_growth_KiB"] = double(record.heap_at_end - record.heap_at_warm) / 1024.0;
    state.counters["rss_warm_MiB"] = record.resident_at_warm / (1024.0 * 1024.0);
    state.counters["rss_end_MiB"] = record.resident_at_end / (1024.0 * 1024.0);
    state.counters["ms/frame"] =
        std::chrono::duration<double, std::milli>(record.end_time - record.warm_time).count() / measured;
}
BENCHMARK(BM_ProgramFrames)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

// 125, 500 and 2,000 of the texts of the graphics benchmark, counting the heap allocations of a
// frame of them once the glyphs are on the sheet.
void BM_TextDrawAllocations(benchmark::State& state)
{
    static bench::growth_t growth;
    const int texts = int(state.range(0));
    D3DApplication* app = D3DApplication::Create(nullptr, 1280, 720);
    D3DFont* font = nullptr;
    if (!app || FAILED(D3D_CreateFont(gothic_font_description(20), 0, &font))) {
        state.SkipWithError("no headless device or font");
        if (app) D3DApplication::Release();
        return;
    }
    font->flags = font_colour_tags;
    IDirect3DDevice9* device = app->device;
    auto frame = [&] {
        device->BeginScene();
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < texts; ++i)
            D3DFont::Draw(font, "HP [FF8080]120[] / 300", float((i * 61) % 1200), float((i * 29) % 700), 0xFFFFFFFF);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    frame();
    std::uint64_t allocations = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bench::allocation_scope_t scope;
        frame();
        allocations += scope.count();
    }
    growth.report_since(state, double(texts), start);
    font->Release();
    D3DApplication::Release();
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
}
BENCHMARK(BM_TextDrawAllocations)->Apply(bench::sweep<125>)->Unit(benchmark::kMillisecond);

} // namespace
