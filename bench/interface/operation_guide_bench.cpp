// The operation guide on the headless device with the sample archive's battle texts: a draw
// of a panel whose cells are cached (measured texts, glyphs on the sheet), beside its first
// draw, which takes every cell's key text, measures it and renders its glyphs, timed on a new
// panel (with new fonts) each round.
// Reported: milliseconds per draw (the fastest round counts).
#include "base/archive/archive.h"
#include "base/path.h"
#include "base/text.h"
#include "battle/keycfg/keycfg.h"
#include "bench/common/growth.h"
#include "graphics/device/application.h"
#include "interface/hud/operation_guide.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <limits>
#include <memory>

namespace {
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// The sample archive mounted once and a 1280 × 720 headless device while it lives.
class guide_scene_t {
public:
    guide_scene_t()
    {
        static const bool opened = [] {
            const std::wstring folder = to_wide(BENCH_SAMPLE_FOLDER);
            halvex::paths::set_program_folder(folder);
            return halvex::archive::mount(folder + L"\\data.pak");
        }();
        halvex::data::key_config() = halvex::data::KEYCFG::make_defaults();
        app_ = opened ? D3DApplication::Create(nullptr, 1280, 720) : nullptr;
    }
    ~guide_scene_t()
    {
        if (app_) D3DApplication::Release();
    }
    bool ready() const { return app_ != nullptr; }

private:
    D3DApplication* app_ = nullptr;
};

void BM_DrawingTheGuideFromItsCache(benchmark::State& state)
{
    const guide_scene_t scene;
    if (!scene.ready()) {
        state.SkipWithError("no sample archive or headless device");
        return;
    }
    halvex::Interface::manual_draw_t panel(nan, 0.0);
    panel.draw(); // fills the cache and the glyph sheet
    double best = 1e9;
    for (auto _ : state) {
        const auto start = clock_type::now();
        panel.draw();
        best = std::min(best, seconds_since(start));
    }
    state.counters["draw_ms"] = best * 1e3;
}
BENCHMARK(BM_DrawingTheGuideFromItsCache)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_FirstDrawOfANewGuide(benchmark::State& state)
{
    const guide_scene_t scene;
    if (!scene.ready()) {
        state.SkipWithError("no sample archive or headless device");
        return;
    }
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        auto panel = std::make_unique<halvex::Interface::manual_draw_t>(nan, 0.0);
        state.ResumeTiming();
        const auto start = clock_type::now();
        panel->draw();
        best = std::min(best, seconds_since(start));
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
    state.counters["first_draw_ms"] = best * 1e3;
}
BENCHMARK(BM_FirstDrawOfANewGuide)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
