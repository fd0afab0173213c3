// What follows 200 units on screen each frame, beside the plain projections it is built on,
// all timed in the same rounds (the fastest round of each side counts):
// - Every unit has a condition icon, an emotion mark and an HP footer (one in five of a
//   special class, most of those with its number), drawn from the sample pictures on the headless device.
//   A frame is the core's draw pass over these 600 nodes: each places itself over its unit
//   from the current camera, then draws its pictures and text. Units standing still, and
//   units that all move a few pixels every frame, so that every node places itself anew.
// - The same pass under a root alpha of 0: the placing and the walk of the nodes alone, the
//   pictures and texts finding themselves invisible before any device call.
// - The plain side projects each unit's position once with D3DXVec3Project, the current
//   camera's view-projection as the world matrix, as the decorations do (they project nine
//   points a unit: four each for the icon and the mark, one for the footer).
// Reported: microseconds per frame of each, the placing against the projections, and the
// allocations per drawn frame once warm (the device's present stays out of the timing).
#include "bench/common/alloc_counter.h"
#include "core/core.h"
#include "hud_scene.h"
#include "interface/actor/decorations.h"
#include "menu/layer/scopes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

// Named, so that the unity batch keeps these helpers apart from the other benchmarks'.
namespace decorations_bench {

using namespace hud_bench;

constexpr block_t block{20, 10, 2};
constexpr int frames = 30;
// A fifth of a cell: a few pixels on screen.
constexpr float step = 1.0f;

// Mostly plain units, whose footers show while the battle text option is on; one in five of
// the special classes that always show their HP, and the numbered ones their number too.
std::int32_t display_class_of(int i)
{
    constexpr std::int32_t specials[] = {6, 7, 8, 9, 12};
    return i % 5 == 0 ? specials[(i / 5) % 5] : 3;
}

void BM_DecorationsBesideProjections(benchmark::State& state)
{
    const bool moving = state.range(0) != 0;
    const scene_t scene(block);
    if (const char* fault = scene.fault()) return state.SkipWithError(fault);
    IDirect3DDevice9* d = scene.device();
    halvex::core::core_t core;
    const auto implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, nullptr, nullptr);
    std::vector<iface::actor_ptr> units;
    std::vector<std::shared_ptr<iface::manpu_t>> marks;
    for (int i = 0; i < block.count(); ++i) {
        const auto unit = make_unit(*implement, 0x1000 + i, display_class_of(i), block.unit_point(i));
        unit->set_conditions({1400 + i % 8}, {});
        marks.push_back(iface::make_manpu(core, unit, {1404}, 1.0f)); // the emotion aura's usual size
        iface::set_footer_hp(*unit, 0, 200, 40 + i % 160);
        units.push_back(unit);
    }
    // The icons' and marks' first pictures, and the footers shown.
    halvex::advancer::input_gate_t gate;
    gate.dt = halvex::core::core_t::sub_step_seconds;
    core.advancers.advance_all(gate);
    halvex::inputter::state_t input;
    core.inputters.input_all(input);

    float shift = step;
    const auto frame = [&](double alpha) {
        if (moving) {
            for (const auto& unit : units)
                unit->puppet->impl().position.x += shift;
            shift = -shift;
        }
        halvex::draw::state_t root;
        root.alpha = alpha;
        d->BeginScene();
        {
            menu2::draw_scope_t scope;
            core.draws.draw_all(root);
        }
        d->EndScene();
    };
    // The first frames build the footers' parts and load the pictures and glyphs.
    for (int k = 0; k < 10; ++k) {
        frame(1.0);
        d->Present(nullptr, nullptr, nullptr, nullptr);
    }
    std::size_t shown = 0;
    for (const auto& unit : units)
        shown += iface::condition_icons(*unit)->alpha() > 0.0 && iface::footer_of(*unit)->alpha() > 0.0;
    if (shown != units.size()) return state.SkipWithError("some units are off screen");

    const halvex::core::current_camera_t& camera = halvex::core::current_camera();
    std::vector<D3DXVECTOR3> points, screen(std::size_t(block.count()));
    for (const auto& unit : units)
        points.push_back(unit->puppet->impl().position);
    double drawn = 1e9, placed = 1e9, projected = 1e9;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        double seconds = 0;
        std::uint64_t counted = 0;
        for (int k = 0; k < frames; ++k) {
            const bench::allocation_scope_t scope;
            const auto start = clock_type::now();
            frame(1.0);
            seconds += seconds_since(start);
            counted += scope.count();
            d->Present(nullptr, nullptr, nullptr, nullptr);
        }
        drawn = std::min(drawn, seconds / frames);
        allocations = std::max(allocations, counted);

        auto start = clock_type::now();
        for (int k = 0; k < frames; ++k)
            frame(0.0);
        placed = std::min(placed, seconds_since(start) / frames);

        start = clock_type::now();
        for (int k = 0; k < frames; ++k) {
            for (std::size_t i = 0; i < points.size(); ++i)
                D3DXVec3Project(&screen[i], &points[i], &camera.viewport, nullptr, nullptr, &camera.view_projection);
            benchmark::DoNotOptimize(screen.data());
            benchmark::ClobberMemory();
        }
        projected = std::min(projected, seconds_since(start) / frames);
    }
    state.counters["drawn_us"] = drawn * 1e6;
    state.counters["placed_us"] = placed * 1e6;
    state.counters["projections_us"] = projected * 1e6;
    state.counters["placed_over_projections"] = placed / projected;
    state.counters["drawn_share_of_4ms_frame"] = drawn / 0.004;
    state.counters["allocations_per_frame"] = double(allocations) / frames;
}
BENCHMARK(BM_DecorationsBesideProjections)
    ->ArgName("moving")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace decorations_bench
