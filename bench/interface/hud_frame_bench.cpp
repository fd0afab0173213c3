// A whole heads-up frame of the dungeon on the headless device with the sample pictures: the
// cockpit with the player's panels, the floor number, three valets behind the DP panel, a
// full battle log (five lines held) and the radar in its corner, over a one-room floor, with
// the markers of 30 units of all the drawn classes, whose footers show their HP. A frame is one sub-step of the core
// (the units' puppets left out: the world is not the HUD) and its draw pass, once the panels
// have slid in and settled. Reported: microseconds per frame, split into the sub-step and the
// draw, the frame's share of the 4 ms budget, and the allocations per frame (goal 0; the
// device's present stays out of both).
#include "battle/floor/floor.h"
#include "bench/common/alloc_counter.h"
#include "core/core.h"
#include "hud_scene.h"
#include "interface/hud/cockpit.h"
#include "interface/hud/dp_drawer.h"
#include "interface/log/dynamic_log.h"
#include "interface/radar/radar.h"
#include "menu/layer/scopes.h"
#include "menu/widget/frame_box.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Named, so that the unity batch keeps these helpers apart from the other benchmarks'.
namespace hud_frame_bench {

using namespace hud_bench;

constexpr block_t block{6, 5, 3};
constexpr int frames = 60;
constexpr double frame_budget_seconds = 0.004;

void BM_HeadsUpFrame(benchmark::State& state)
{
    const scene_t scene(block);
    if (const char* fault = scene.fault()) return state.SkipWithError(fault);
    IDirect3DDevice9* d = scene.device();
    iface::dp_total_slot() = 300;
    {
        // One room filling the 64 × 64 map, walked where the units stand, for the radar picture.
        halvex::stratum::floor_slot_t floor;
        if (!floor.create(nullptr, nullptr, nullptr, halvex::stratum::fixed_map_builder(60, 59)))
            return state.SkipWithError("no floor");
        for (int i = 0; i < block.count(); ++i)
            floor.floor->mark_cell(block.unit_cell(i), 2);
        halvex::core::core_t core;
        const auto implement = halvex::make_pre_shared<iface::implement_t>(core, nullptr, nullptr, &floor, nullptr);
        iface::cockpit_t& cockpit = *implement->cockpit;
        cockpit.set_player(10, 12, {150.0, 3, 42}, {200.0, 5, 99}, 7);
        cockpit.dp_value = 200;
        // Valets of the sample's kinds with portraits, at full, low and half HP, listed in the
        // order they were bound.
        struct valet_t {
            std::int32_t kind_id, unit_id, level;
            double hp;
        };
        for (valet_t valet : {valet_t{536871168, 10, 3, 40}, valet_t{491, 11, 4, 5}, valet_t{20, 12, 5, 20}}) {
            cockpit.add_valet_drawer(valet.kind_id, valet.level, valet.hp, 40, false);
            cockpit.bind_valet_drawer(valet.unit_id, {std::uint32_t(valet.unit_id), false}, valet.kind_id, false);
        }
        const auto held = std::make_shared<int>(0);
        for (std::uint64_t serial = 1; serial <= 5; ++serial) {
            const std::string line = "Mina hits the slime " + std::to_string(serial) + " for 12 damage.";
            cockpit.add_dynamic_log(serial, halvex::basic_string_t<char>(line), held);
        }
        cockpit.set_radar_mode(0);
        std::vector<iface::actor_ptr> units;
        for (int i = 0; i < block.count(); ++i) {
            const std::int32_t display_class = 3 + i % 10; // 3 to 12: every class with a footer and a marker
            const auto unit = make_unit(*implement, 0x1000 + i, display_class, block.unit_point(i));
            core.advancers.remove(&unit->puppet->impl());
            iface::set_footer_hp(*unit, i % 7 == 0 ? 1 : 0, 200, 20 + i * 6);
            units.push_back(unit);
        }

        halvex::core::frame_context_t context;
        context.elapsed = halvex::core::core_t::sub_step_seconds;
        double advanced = 0, drawn = 0;
        const auto frame = [&] {
            auto start = clock_type::now();
            core.update(context);
            advanced = seconds_since(start);
            start = clock_type::now();
            d->BeginScene();
            {
                menu2::draw_scope_t scope;
                core.draw();
            }
            d->EndScene();
            drawn = seconds_since(start);
        };
        // The valets' and the DP panel's slides, the DP count and the gauges take under three
        // seconds; the radar's rings come and go every second.
        for (int k = 0; k < 180; ++k) {
            frame();
            d->Present(nullptr, nullptr, nullptr, nullptr);
        }
        const auto log = cockpit.log.dynamic_log.lock();
        if (!log || log->lines.size() != 5 || !cockpit.find_valet_drawer(12) || !cockpit.radar ||
            cockpit.radar->vertices().empty())
            return state.SkipWithError("the cockpit is not complete");

        double best = 1e9, best_advance = 0, best_draw = 0;
        std::uint64_t allocations = 0;
        for (auto _ : state) {
            double total = 0, total_advance = 0, total_draw = 0;
            std::uint64_t counted = 0;
            for (int k = 0; k < frames; ++k) {
                const bench::allocation_scope_t scope;
                frame();
                counted += scope.count();
                total += advanced + drawn;
                total_advance += advanced;
                total_draw += drawn;
                d->Present(nullptr, nullptr, nullptr, nullptr);
            }
            allocations = std::max(allocations, counted);
            if (total < best) best = total, best_advance = total_advance, best_draw = total_draw;
        }
        state.counters["frame_us"] = best / frames * 1e6;
        state.counters["sub_step_us"] = best_advance / frames * 1e6;
        state.counters["draw_us"] = best_draw / frames * 1e6;
        state.counters["share_of_4ms_frame"] = best / frames / frame_budget_seconds;
        state.counters["allocations_per_frame"] = double(allocations) / frames;
        state.counters["drawn_nodes"] = double(core.draws.live_count());
    } // the cockpit goes before the slots it read are put back
    iface::dp_total_slot().reset();
    halvex::widget::set_frame_backdrop(false);
}
BENCHMARK(BM_HeadsUpFrame)->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace hud_frame_bench
