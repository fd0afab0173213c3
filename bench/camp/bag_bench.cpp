// The bag list of 60 entries rebuilt while a carried item's command menu is open beside it,
// against the same list rebuilt with no menu above it: the command menu's part of a rebuild
// (the list's rows, their names and the cursor restore are the rest). Reported: microseconds
// per rebuild of each and their difference.
#include "app/process.h"
#include "battle/data/game_records.h"
#include "battle/data/item_selection.h"
#include "battle/info/tables.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/bag/belongings_menu.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <benchmark/benchmark.h>

namespace {

using namespace halvex;

constexpr int bag_entry_count = 60;

// 60 entries of the sample's item kinds, stacks and pieces mixed.
bool fill_bag()
{
    std::vector<const info::unitinf_t*> kinds;
    for (std::int32_t id = 0x21000001; id <= 0x21000020; ++id)
        if (const info::unitinf_t* info = info_table_find(id)) kinds.push_back(info);
    if (kinds.empty()) return false;
    auto& bag = data::game_records().items.edit();
    bag.items.clear();
    bag.limit = bag_entry_count;
    for (int i = 0; i < bag_entry_count; ++i) {
        const info::unitinf_t* info = kinds[std::size_t(i) % kinds.size()];
        data::item_t entry = data::item_t::make(info, 2);
        if (!entry.is_equipment()) entry.count = 1 + i % 3;
        bag.items.push_back(entry);
    }
    return true;
}

void bag_list_rebuilt_with_the_command_menu_open(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER) || !fill_bag()) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    if (!camp::camp_io_create(camp::camp_create(0)) || !top_process()) {
        state.SkipWithError("the camp did not start");
        return;
    }
    CProcess* camp = top_process();
    for (int i = 0; i < 5; ++i)
        camp->Update(1.0 / 60.0);
    const auto& menus = camp::menu_nodes_with_widget();
    const std::shared_ptr<camp::menu_node_t> command = menus.empty() ? nullptr : menus.back().lock();
    inputter::state_t input;
    if (!command || !camp::open_bag_list(*command, camp::bag_caption::items, input)) {
        state.SkipWithError("the bag list did not open");
        return;
    }
    const auto list = std::dynamic_pointer_cast<camp::itemlike_menu_t>(menus.back().lock());
    menu2::CMenu2Item* first_item = nullptr;
    any::CAny first_value;
    list->widget->for_each_row([&](any::CAny& v, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
        if (!camp::item_row(v)) return true;
        first_item = &item;
        first_value = v;
        return false;
    });
    if (!first_item) {
        state.SkipWithError("the bag list has no rows");
        return;
    }

    constexpr int n = 50;
    double alone = 0, with_menu = 0;
    for (auto _ : state) {
        alone += script_bench::seconds_for(n, [&] { list->refresh_layout(); });
        inputter::state_t decide;
        decide.accepts_input = 1;
        list->widget->for_each_row([&](any::CAny& v, menu2::CMenu2Item& item, menu2::CMenu2Item*) {
            if (!camp::item_row(v)) return true;
            const auto call = list->widget->on_decide;
            call(decide, &item, &v, false);
            return false;
        });
        const auto commands = std::dynamic_pointer_cast<camp::belongings_menu_t>(menus.back().lock());
        with_menu += script_bench::seconds_for(n, [&] {
            list->refresh_layout();
            if (commands) commands->refresh_layout();
        });
        if (commands) commands->close_to_command_child();
        camp->Update(1.0 / 60.0);
    }
    const double rebuilds = double(state.iterations()) * n;
    state.counters["alone_us"] = alone / rebuilds * 1e6;
    state.counters["with_command_menu_us"] = with_menu / rebuilds * 1e6;
    state.counters["command_menu_share_us"] = (with_menu - alone) / rebuilds * 1e6;
}
BENCHMARK(bag_list_rebuilt_with_the_command_menu_open)->Unit(benchmark::kMillisecond);

} // namespace
