// The barn's party panels and youkon, side by side in one run:
// - a barn frame with the youkon list, the status and youkon panels and the focused row's
//   pop-up, against the barn's command list alone (goal: at most 1 ms more);
// - a grid step (the pending change, the refresh, the previews and the pop-up rebuilt) against
//   `youkon_price` over the same values (goal: under 0.5 ms a step; the ratio printed);
// - collecting the party rows of 300 valets against walking the level records alone (goal: at
//   most twice).
#include "app/process.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/records.h"
#include "battle/data/youkon.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/menu_node.h"
#include "camp/party/distribute_menu.h"
#include "camp/party/party_lists.h"
#include "camp/party/youkon_sub_menu.h"
#include "camp/util/pre_shared_creator.h"
#include "graphics/device/application.h"
#include "hvlib/any.h"
#include "menu/layer/input_event.h"
#include "menu/widget/menu.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>

namespace {

using namespace halvex;
using camp_bench::report_side_by_side;

constexpr std::int32_t sample_valet = 0x20000100, second_valet = 0x20000180;
constexpr std::int32_t first_bench_valet = 0x20000400;
constexpr std::uint32_t bench_valets = 300;

void set_valet(std::int32_t id, std::array<std::int32_t, 4> youkon)
{
    data::valet_record_t record;
    record.unit_id = id;
    record.level = {5, 5, 100};
    std::copy(youkon.begin(), youkon.end(), record.youkon);
    data::game_records().dvalet.edit()[id] = record;
}

// The barn's camp over the headless scenario with two valets; its command list, or null.
CProcess* start_barn(benchmark::State& state, std::shared_ptr<camp::menu_node_t>& command)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return nullptr;
    }
    data::game_records().exist.edit() = {10, 20};
    data::set_signed_variable(data::active_player, 10);
    data::set_signed_variable(data::signed_index::youkon_pool, 100);
    data::set_signed_variable(data::signed_index::money, 1000);
    set_valet(sample_valet, {0, 10, 5, 0});
    set_valet(second_valet, {0, 0, 0, 0});
    CProcess* before = top_process();
    if (!camp::camp_io_create(std::make_shared<camp::barn_t>()) || top_process() == before) {
        state.SkipWithError("the barn did not start");
        return nullptr;
    }
    CProcess* barn = top_process();
    for (int i = 0; i < 5; ++i) {
        barn->Update(1.0 / 60.0);
        barn->Draw();
    }
    const auto& menus = camp::menu_nodes_with_widget();
    command = menus.empty() ? nullptr : menus.back().lock();
    if (!command) state.SkipWithError("the barn opened no command list");
    return command ? barn : nullptr;
}

std::shared_ptr<camp::menu_node_t> top_menu()
{
    const auto& menus = camp::menu_nodes_with_widget();
    for (auto it = menus.rbegin(); it != menus.rend(); ++it)
        if (auto menu = it->lock()) return menu;
    return nullptr;
}

void end_barn(CProcess* barn, const std::shared_ptr<camp::menu_node_t>& command)
{
    if (command) command->close_all();
    for (int i = 0; i < 5 && barn; ++i)
        barn->Update(1.0 / 60.0);
}

void barn_frame_with_the_youkon_list(benchmark::State& state)
{
    std::shared_ptr<camp::menu_node_t> command;
    CProcess* barn = start_barn(state, command);
    if (!barn) return;
    IDirect3DDevice9* device = d3d_application()->device;
    const auto frame = [&] {
        barn->Update(1.0 / 60.0);
        barn->Draw();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    constexpr int n = 100;
    double with_list = 0, commands_only = 0;
    for (auto _ : state) {
        commands_only += script_bench::seconds_for(n, frame);
        inputter::state_t input;
        command->on_decide(input, nullptr, any::CAny(std::int64_t(camp::party_text::youkon_list)), false);
        const auto list = top_menu();
        for (int i = 0; i < 3; ++i)
            frame();
        with_list += script_bench::seconds_for(n, frame);
        if (list && list != command) list->kill();
        for (int i = 0; i < 3; ++i)
            frame();
    }
    const double frames = double(state.iterations()) * n;
    report_side_by_side(state, frames, {"list_frame_us", with_list}, {"commands_frame_us", commands_only});
    state.counters["extra_ms"] = (with_list - commands_only) / frames * 1e3;
    end_barn(barn, command);
}
BENCHMARK(barn_frame_with_the_youkon_list)->Unit(benchmark::kMillisecond);

void grid_step_against_youkon_price(benchmark::State& state)
{
    std::shared_ptr<camp::menu_node_t> command;
    CProcess* barn = start_barn(state, command);
    if (!barn) return;
    const auto grid =
        camp::make_pre_shared_object<camp::distribute_menu_t>(command->system, command->path, sample_valet);
    if (!grid || !grid->widget) {
        state.SkipWithError("no grid");
        end_barn(barn, command);
        return;
    }
    const data::valet_record_t& record = *data::find_valet_record(sample_valet);
    constexpr int n = 100;
    double steps = 0, prices = 0;
    std::int64_t sum = 0;
    for (auto _ : state) {
        steps += script_bench::seconds_for(n, [&] {
            const int line = int(grid->pending[1] >= 20 ? 1 : 0);
            grid->pending[std::size_t(line + 1)] =
                grid->pending[std::size_t(line + 1)] >= 20 ? 0 : grid->pending[std::size_t(line + 1)] + 5;
            grid->refresh_distribute_grid(true);
        });
        prices += script_bench::seconds_for(n, [&] {
            for (int i = 1; i <= 3; ++i)
                sum += data::youkon_price(record, i, record.youkon[i] + grid->pending[std::size_t(i)]);
        });
    }
    benchmark::DoNotOptimize(sum);
    report_side_by_side(state, double(state.iterations()) * n, {"grid_step_us", steps}, {"youkon_price_us", prices});
    grid->kill();
    end_barn(barn, command);
}
BENCHMARK(grid_step_against_youkon_price)->Unit(benchmark::kMillisecond);

void party_rows_against_the_level_walk(benchmark::State& state)
{
    data::game_records().dvalet.edit().clear();
    for (std::uint32_t i = 0; i < bench_valets; ++i)
        set_valet(first_bench_valet + std::int32_t(i), {0, std::int32_t(i % 5), 0, 0});
    constexpr int n = 50;
    double rows = 0, walk = 0;
    std::size_t seen = 0;
    for (auto _ : state) {
        rows += script_bench::seconds_for(n, [&] { seen += camp::collect_party_valets().size(); });
        walk += script_bench::seconds_for(n, [&] {
            for (const auto& [id, record] : data::game_records().dvalet.ensure_decoded())
                if (!record.info_flag) seen += std::size_t(id != 0);
        });
    }
    benchmark::DoNotOptimize(seen);
    report_side_by_side(state, double(state.iterations()) * n, {"party_rows_us", rows}, {"level_walk_us", walk});
    data::game_records().dvalet.edit().clear();
}
BENCHMARK(party_rows_against_the_level_walk)->Unit(benchmark::kMillisecond);

} // namespace
