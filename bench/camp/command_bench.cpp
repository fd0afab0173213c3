// The facility command menu, side by side in one run: rebuilding each facility's command list
// as the framework refreshes it (the facility lists its rows, the menu adds them, the dungeon's
// leave row becomes the close button), and the dungeon camp's, beside creating a widget menu
// and filling it with the same rows directly. Goal: within 2 times the direct fill.
// Reported per facility: microseconds a rebuild of each side and the ratio.
#include "battle/camp_io/camp_io.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/command/command_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace halvex;

constexpr int rebuilds = 200;

struct dungeon_view_io_t : camp::camp_io_t {
    bool in_dungeon() override { return true; }
};

struct facility_case_t {
    const char* name;
    std::function<std::shared_ptr<camp::facilitator_t>()> make;
    bool dungeon = false;
};

const facility_case_t facility_cases[] = {
    {"shop", [] { return camp::shop_create(0, {}); }},
    {"exchange shop", [] { return camp::shop_create(1, {}); }},
    {"refinery", [] { return std::make_shared<camp::refinery_t>(); }},
    {"storage", [] { return std::make_shared<camp::storage_t>(); }},
    {"delivery", [] { return std::make_shared<camp::delivery_t>(); }},
    {"barn", [] { return std::make_shared<camp::barn_t>(); }},
    {"camp", [] { return camp::camp_create(0); }},
    {"dungeon camp", [] { return camp::camp_create(1); }, true},
};

// One row as the built list holds it.
struct seen_row_t {
    std::string text;
    std::int64_t value = 0;
    std::uint32_t colour = 0;
};

void command_list_against_direct_rows(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    const facility_case_t& c = facility_cases[state.range(0)];
    state.SetLabel(c.name);
    std::shared_ptr<camp::io_t> io = c.dungeon ? std::make_shared<dungeon_view_io_t>()
                                               : std::shared_ptr<camp::io_t>(std::make_shared<camp::camp_io_t>());
    if (camp::start_camp(io, c.make()) != 1) {
        state.SkipWithError("the camp did not start");
        return;
    }
    const auto& menus = camp::menu_nodes_with_widget();
    const auto command = std::dynamic_pointer_cast<camp::command_menu_t>(menus.empty() ? nullptr : menus.back().lock());
    if (!command || !command->widget) {
        state.SkipWithError("the facility opened no command list");
        return;
    }
    std::vector<seen_row_t> rows;
    command->widget->for_each_row([&](any::CAny& value, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
        // The widget pads a row's text; the direct side pads it again from the bare text.
        std::string text = item.text;
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        rows.push_back({text, value.int64_value(), item.colours[0]});
        return true;
    });
    const bool button = command->widget->button() != nullptr;

    double built = 0, direct = 0;
    for (auto _ : state) {
        built += script_bench::seconds_for(rebuilds, [&] { command->refresh_layout(); });
        direct += script_bench::seconds_for(rebuilds, [&] {
            auto widget = widget::menu::menu_t::create(0, 25, false, {70.0f, 133.0f},
                                                       std::numeric_limits<float>::quiet_NaN(), -1, {-1, -1});
            for (const seen_row_t& row : rows)
                widget->add_text_row(row.text, any::CAny(row.value), row.colour, 0);
            if (button) widget->make_button(any::CAny(std::int64_t(camp::command_id::leave)));
            benchmark::DoNotOptimize(widget->item_count());
        });
    }
    state.counters["rows"] = double(rows.size());
    camp_bench::report_side_by_side(state, double(state.iterations()) * rebuilds, {"command_list_us", built},
                                    {"direct_rows_us", direct});
    // The camp ends, so that the next case can open its own.
    command->close_all();
    if (CProcess* camp = top_process()) camp->Update(1.0 / 60.0);
}
BENCHMARK(command_list_against_direct_rows)
    ->DenseRange(0, int(std::size(facility_cases)) - 1)
    ->Unit(benchmark::kMillisecond);

} // namespace
