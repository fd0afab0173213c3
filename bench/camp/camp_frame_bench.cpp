// One frame of the camp over the scenario: the camp's command list with two submenus of three
// rows opened under it, the scenario beneath updated and drawn as the camp's backdrop, against
// one frame of the same scenario page alone. Goal: the camp adds at most 0.5 ms a frame. Both
// frames are presented, so on a software renderer the fill of the frame weighs most.
#include "app/process.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/node/menu_node.h"
#include "camp/util/pre_shared_creator.h"
#include "menu/widget/menu.h"
#include "script/LuaScript/script_flow.h"
#include "script/scenario/scenario_state.h"
#include "script/scenario/text_timeline.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

namespace {

using namespace halvex;

// A submenu of three plain rows that does nothing with them.
class bench_menu_t : public camp::menu_node_t {
public:
    bench_menu_t(const std::shared_ptr<camp::node_t>& self, camp::system_t* system, const camp::path_t& path)
        : menu_node_t(self, system, path)
    {
        build();
    }
    void build() override
    {
        add_default_widget([](widget::menu::menu_t& w, camp::layout_pair_t&) {
            for (int i = 0; i < 3; ++i)
                w.add_text_row("row", any::CAny(i), 0xFFFFFFFF, 0);
        });
    }
    void on_decide(inputter::state_t&, menu2::CMenu2Item*, const any::CAny&, bool) override {}
};

void camp_frame_against_scenario_frame(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    // A page shown and complete, as the scenario stands while the camp is open.
    const std::string dir = (std::filesystem::temp_directory_path() / "halvex-bench-camp").string();
    std::filesystem::create_directories(dir + "/script");
    std::ofstream(dir + "/script/benchcamp.scb", std::ios::binary)
        << "Script(\"benchcamp\", { top = function() _name(\"x\") _text(\"abc\") "
           "_page(1, 0, false) while true do wait() end end })";
    if (ExecScriptLabel((dir + "/script/benchcamp.scb").c_str(), "top") != 1) {
        state.SkipWithError("the page script did not start");
        return;
    }
    CProcess* scenario = top_process();
    for (int i = 0; i < 60; ++i) {
        scenario->Update(1.0 / 60.0);
        scenario->Draw();
    }
    script::CompleteTextEntries();

    // The camp of the scripts over it, its command list and two submenus open.
    if (!camp::camp_io_create(camp::camp_create(0)) || !top_process() || top_process() == scenario) {
        state.SkipWithError("the camp did not start");
        return;
    }
    CProcess* camp = top_process();
    for (int i = 0; i < 10; ++i) {
        camp->Update(1.0 / 60.0);
        camp->Draw();
    }
    const auto& menus = camp::menu_nodes_with_widget();
    std::shared_ptr<camp::menu_node_t> command = menus.empty() ? nullptr : menus.back().lock();
    if (!command) {
        state.SkipWithError("the camp opened no command list");
        return;
    }
    const auto first = camp::make_pre_shared_object<bench_menu_t>(command->system, command->path);
    const auto second = camp::make_pre_shared_object<bench_menu_t>(first->system, first->path);
    for (int i = 0; i < 10; ++i) {
        camp->Update(1.0 / 60.0);
        camp->Draw();
    }

    constexpr int n = 200;
    double camp_frame = 0, scenario_frame = 0;
    IDirect3DDevice9* device = d3d_application()->device;
    for (auto _ : state) {
        camp_frame += script_bench::seconds_for(n, [&] {
            camp->Update(1.0 / 60.0);
            camp->Draw();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
        // The scenario alone: its own update and draw, as when no camp is open.
        scenario_frame += script_bench::seconds_for(n, [&] {
            scenario->Update(1.0 / 60.0);
            scenario->Draw();
            device->Present(nullptr, nullptr, nullptr, nullptr);
        });
    }
    const double frames = double(state.iterations()) * n;
    state.counters["camp_frame_us"] = camp_frame / frames * 1e6;
    state.counters["scenario_frame_us"] = scenario_frame / frames * 1e6;
    state.counters["camp_extra_ms"] = (camp_frame - scenario_frame) / frames * 1e3;
}
BENCHMARK(camp_frame_against_scenario_frame)->Unit(benchmark::kMillisecond);

} // namespace
