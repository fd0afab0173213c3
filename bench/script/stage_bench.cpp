// The scenario stage: one frame of AdvanceLayers plus DrawScenarioScene with 40 layers of
// four running actions each against one such layer (goal: the ratio at or below 40, and the
// 40-layer frame's share of a 60 Hz frame reported); the backlog over 20,000 entries against
// 20: opening, a scroll step, a thumb drag (the jump it resolves to) and the re-render of
// the screen (goal: each ratio at or below 2). Both also sweep their sizes: 10, 40 and 160
// layers; logs of 1,250, 5,000 and 20,000 entries.
#include "base/archive/archive.h"
#include "base/log.h"
#include "base/path.h"
#include "base/text.h"
#include "bench/common/growth.h"
#include "bench/script/bench_timing.h"
#include "graphics/device/application.h"
#include "platform/win32/file.h"
#include "script/backlog/backlog_view.h"
#include "script/message/message_log.h"
#include "script/process/page_commands.h"
#include "script/stage/layer_actions.h"
#include "script/stage/scene.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using script_bench::seconds_for;

using namespace halvex::script;

bool set_up_stage()
{
    static const bool ready = [] {
        log_enabled = false;
        if (!d3d_application() && !D3DApplication::Create(nullptr, 1280, 720)) return false;
        const std::string bin = HALVEX_BENCH_BIN_DIR;
        halvex::paths::set_program_folder(platform::wide_from_utf8(bin));
        halvex::archive::mount_folder(platform::wide_from_utf8(bin));
        install_scenario();
        ResetScenario(true);
        return true;
    }();
    return ready;
}

// `count` fill layers, each moving, fading, scaling and tinting in parallel for a long time.
void make_layers(int count)
{
    ReleaseLayers(nullptr);
    for (int i = 0; i < count; ++i) {
        const std::string name = "L" + std::to_string(i);
        CreateLayer(name.c_str(), 0xFFFFFFFF, i, 100, 100);
        const double x = (i % 10) * 0.1, y = (i / 10) * 0.2;
        ScriptCmdEffect(2, x + 0.05, y + 0.05, 0, 0, 0, 0, name.c_str(), -1e6, 0);
        ScriptCmdEffect(4, 0.5, 0, 0, 0, 0, 0, name.c_str(), -1e6, 0);
        ScriptCmdEffect(5, 1.5, 1.5, 0, 0, 0, 0, name.c_str(), -1e6, 0);
        ScriptCmdEffect(16, 0, 0, 255, 40, 160, 220, name.c_str(), -1e6, 0);
        ScriptCmdEffect(0, 0, 0, 0, 0, 0, 0, name.c_str(), 0, 0);
    }
    AdvanceLayers(0.0);
}

double layer_frame_seconds(int count, int n)
{
    make_layers(count);
    IDirect3DDevice9* device = d3d_application()->device;
    return seconds_for(n, [&] {
        AdvanceLayers(1.0 / 60.0);
        DrawScenarioScene(1.0f);
        device->Present(nullptr, nullptr, nullptr, nullptr);
    });
}

void layers_forty_against_one(benchmark::State& state)
{
    if (!set_up_stage()) {
        state.SkipWithError("no headless device");
        return;
    }
    constexpr int n = 100;
    double one = 0, forty = 0;
    for (auto _ : state) {
        one += layer_frame_seconds(1, n);
        forty += layer_frame_seconds(40, n);
    }
    const double frames = double(state.iterations()) * n;
    state.counters["one_layer_us"] = one / frames * 1e6;
    state.counters["forty_layers_us"] = forty / frames * 1e6;
    state.counters["ratio"] = forty / one;
    state.counters["share_of_60hz"] = forty / frames * 60.0;
    ReleaseLayers(nullptr);
}
BENCHMARK(layers_forty_against_one)->Unit(benchmark::kMillisecond);

// A frame of 10, 40 and 160 such layers.
void layers_by_count(benchmark::State& state)
{
    if (!set_up_stage()) {
        state.SkipWithError("no headless device");
        return;
    }
    static bench::growth_t growth;
    constexpr int n = 50;
    double total = 0;
    for (auto _ : state)
        total += layer_frame_seconds(int(state.range(0)), n);
    const double frame = total / (double(state.iterations()) * n);
    state.counters["frame_us"] = frame * 1e6;
    growth.report(state, double(state.range(0)), frame);
    ReleaseLayers(nullptr);
}
BENCHMARK(layers_by_count)->Apply(bench::sweep<10>)->Unit(benchmark::kMillisecond);

void fill_log(int entries)
{
    CMessageLog& log = GetMessageLog();
    DestroyBacklogView();
    log.Clear();
    const std::string text =
        to_multibyte(to_wide("港の灯りが消える前に、船の荷物を全部確かめておかなくちゃ。", -1, 65001));
    for (int i = 0; i < entries; ++i)
        ScriptCmdMessage(log, text.c_str(), "name", i % 3 == 0 ? "v01_01" : nullptr, nullptr);
}

struct backlog_times_t {
    double open = 0, step = 0, drag = 0, render = 0;
};

backlog_times_t backlog_seconds(int entries, int n)
{
    fill_log(entries);
    backlog_times_t t;
    t.open = seconds_for(n, [] {
        OpenBacklogView(false);
        DestroyBacklogView();
    });
    OpenBacklogView(false);
    CBacklogView* view = backlog_view();
    bool up = true;
    t.step = seconds_for(n, [&] {
        benchmark::DoNotOptimize(up ? ScrollBacklogUp(1) : ScrollBacklogDown(1));
        up = !up;
    });
    int i = 0;
    t.drag = seconds_for(n, [&] { ScrollBacklogTo(view->max_top() * (++i % 7) / 7); });
    IDirect3DDevice9* device = d3d_application()->device;
    t.render = seconds_for(n, [&] {
        DrawBacklogView();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    });
    DestroyBacklogView();
    return t;
}

void backlog_twenty_thousand_against_twenty(benchmark::State& state)
{
    if (!set_up_stage()) {
        state.SkipWithError("no headless device");
        return;
    }
    constexpr int n = 50;
    backlog_times_t small, large;
    for (auto _ : state) {
        const backlog_times_t a = backlog_seconds(20, n);
        const backlog_times_t b = backlog_seconds(20000, n);
        small.open += a.open, small.step += a.step, small.drag += a.drag, small.render += a.render;
        large.open += b.open, large.step += b.step, large.drag += b.drag, large.render += b.render;
    }
    const double calls = double(state.iterations()) * n;
    state.counters["open_us"] = large.open / calls * 1e6;
    state.counters["open_ratio"] = large.open / small.open;
    state.counters["step_us"] = large.step / calls * 1e6;
    state.counters["step_ratio"] = large.step / small.step;
    state.counters["drag_us"] = large.drag / calls * 1e6;
    state.counters["drag_ratio"] = large.drag / small.drag;
    state.counters["render_us"] = large.render / calls * 1e6;
    state.counters["render_ratio"] = large.render / small.render;
    GetMessageLog().Clear();
}
BENCHMARK(backlog_twenty_thousand_against_twenty)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same four over logs of 1,250, 5,000 and 20,000 entries: the growth of their sum.
void backlog_by_entries(benchmark::State& state)
{
    if (!set_up_stage()) {
        state.SkipWithError("no headless device");
        return;
    }
    static bench::growth_t growth;
    constexpr int n = 50;
    backlog_times_t sum;
    for (auto _ : state) {
        const backlog_times_t t = backlog_seconds(int(state.range(0)), n);
        sum.open += t.open, sum.step += t.step, sum.drag += t.drag, sum.render += t.render;
    }
    const double calls = double(state.iterations()) * n;
    state.counters["open_us"] = sum.open / calls * 1e6;
    state.counters["step_us"] = sum.step / calls * 1e6;
    state.counters["drag_us"] = sum.drag / calls * 1e6;
    state.counters["render_us"] = sum.render / calls * 1e6;
    growth.report(state, double(state.range(0)), (sum.open + sum.step + sum.drag + sum.render) / calls);
    GetMessageLog().Clear();
}
BENCHMARK(backlog_by_entries)->Apply(bench::sweep<1250>)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
