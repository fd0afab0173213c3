// The item descriptions' passive lines: the lines of 50 items with 10 passive records each
// (texts looked up, names filled in, repeats dropped) beside one plain walk over the same
// records, as a ratio; the formatting should weigh most. And a frame of the sample shop's list
// with the balloon of a focused item shown, beside the same frame without it.
#include "app/process.h"
#include "battle/data/passives.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/describe/item_description.h"
#include "camp/describe/passive_lines.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/menu_node.h"
#include "camp/util/row_values.h"
#include "graphics/device/application.h"
#include "hvlib/any.h"
#include "menu/layer/grid_menu.h"
#include "menu/widget/menu.h"
#include "shop_camp.h"
#include "side_by_side.h"

#include <benchmark/benchmark.h>
#include <limits>
#include <vector>

namespace {

using namespace halvex;

constexpr int item_count = 50, records_per_item = 10;

struct described_items_t {
    std::vector<info::passiveinf_t> records;
    std::vector<data::passive_set_t> sets;
    battle::bt_text_table_t texts;
};

// Items whose records cycle through the self-contained kinds with values that give lines.
const described_items_t& described_items()
{
    static const described_items_t items = [] {
        described_items_t d;
        const std::int32_t kinds[] = {21, 9, 63, 72, 10, 15, 13, 79, 63, 72};
        d.records.resize(std::size_t(item_count * records_per_item));
        for (int i = 0; i < item_count; ++i)
            for (int k = 0; k < records_per_item; ++k) {
                info::passiveinf_t& r = d.records[std::size_t(i * records_per_item + k)];
                r.set<std::int32_t>(0, 0x21000100 + i);
                r.set<std::int32_t>(12, kinds[k]);
                r.set<std::int32_t>(16, k < 8 ? std::numeric_limits<std::int32_t>::min() : 0x21000001 + i % 5);
                r.set<std::int32_t>(20, 1);
                r.set<float>(32, 0.5f);
                r.set<float>(36, k % 2 ? -0.5f : 0.5f);
            }
        d.sets.resize(item_count);
        for (const info::passiveinf_t& r : d.records)
            d.sets[std::size_t(r.key() - 0x21000100)].emplace(info::passive(r.kind()),
                                                              std::pair{data::passive_t{r.key(), 1, &r}, 1u});
        const std::pair<int, const char*> lines[] = {
            {295, "anything"},       {306, "Hums"},    {314, "Sees traps"}, {315, "Less hunger"}, {316, "More hunger"},
            {319, "More XP"},        {320, "Less XP"}, {321, "Strikes %s"}, {322, "Spares %s"},   {323, "Hurt by %s"},
            {324, "Guards from %s"}, {325, "Slow"},    {326, "Fast"},       {334, "Wakeful"},
        };
        for (const auto& [id, text] : lines)
            d.texts.set(0, id, {text});
        for (int n = 0; n < 5; ++n)
            d.texts.set(1, 0x21000001 + n, {"Item " + std::to_string(n)});
        return d;
    }();
    return items;
}

using camp_bench::report_side_by_side;

void passive_lines_against_one_walk(benchmark::State& state)
{
    const described_items_t& items = described_items();
    battle::set_bt_text_source(&items.texts);
    const camp::passive_describer_t describer;
    constexpr int n = 20;
    double lines_seconds = 0, walk_seconds = 0;
    std::size_t lines = 0;
    std::int64_t visited = 0;
    for (auto _ : state) {
        lines_seconds += script_bench::seconds_for(n, [&] {
            for (const data::passive_set_t& set : items.sets)
                lines += describer.describe(set).size();
        });
        // The same records walked kind by kind, doing nothing with them.
        walk_seconds += script_bench::seconds_for(n, [&] {
            for (const data::passive_set_t& set : items.sets)
                for (const std::int32_t kind : {21, 9, 63, 72, 10, 15, 13, 79})
                    data::passive_any_if(&set, nullptr, nullptr, kind, [&](const info::passiveinf_t& r) {
                        visited += r.kind();
                        return false;
                    });
        });
    }
    battle::set_bt_text_source(nullptr);
    benchmark::DoNotOptimize(visited);
    const double runs = double(state.iterations()) * n;
    report_side_by_side(state, runs, {"lines_us", lines_seconds}, {"walk_us", walk_seconds});
    state.counters["lines_per_item"] = double(lines) / (runs * item_count);
}
BENCHMARK(passive_lines_against_one_walk)->Unit(benchmark::kMillisecond);

// The balloon's passive text of the same items (the lines with their counts, the gain and
// condition formatters installed, joined) beside the self-contained lines alone; goal: at most
// twice.
void item_passive_text_against_lines(benchmark::State& state)
{
    const described_items_t& items = described_items();
    battle::set_bt_text_source(&items.texts);
    const camp::passive_describer_t& full = camp::item_passive_describer();
    const camp::passive_describer_t lines_only;
    constexpr int n = 20;
    double text_seconds = 0, lines_seconds = 0;
    std::size_t size = 0;
    for (auto _ : state) {
        text_seconds += script_bench::seconds_for(n, [&] {
            for (const data::passive_set_t& set : items.sets) {
                const auto counted = full.describe_counted(set);
                size += camp::joined_passive_text(counted.lines, counted.counts).size();
            }
        });
        lines_seconds += script_bench::seconds_for(n, [&] {
            for (const data::passive_set_t& set : items.sets)
                size += lines_only.describe(set).size();
        });
    }
    battle::set_bt_text_source(nullptr);
    benchmark::DoNotOptimize(size);
    report_side_by_side(state, double(state.iterations()) * n, {"text_us", text_seconds}, {"lines_us", lines_seconds});
}
BENCHMARK(item_passive_text_against_lines)->Unit(benchmark::kMillisecond);

// The widget index of the first row of an item in a list, or -1.
int row_of(widget::menu::menu_t& widget, std::int32_t id)
{
    for (int i = 0; i < widget.item_count(); ++i)
        if (const any::CAny* value = widget.user_data_at(i))
            if (const camp::item_row_t* row = camp::item_row(*value))
                if (const auto* item = dynamic_cast<const camp::item_data_t*>(row->first.get());
                    item && item->item.id == id)
                    return i;
    return -1;
}

void shop_list_frame_with_and_without_balloon(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    const camp_bench::shop_camp_t started = camp_bench::start_shop_camp(state, camp::shop_create(0, {1, 2}));
    if (!started) return;
    CProcess* camp = started.process;
    const std::shared_ptr<camp::menu_node_t>& command = started.command;
    const auto& menus = camp::menu_nodes_with_widget();
    inputter::state_t input;
    command->on_decide(input, nullptr, any::CAny(std::int64_t(60)), false);
    const std::shared_ptr<camp::menu_node_t> list = menus.back().lock();
    // The cave map of the sample shop lists four passive lines.
    const int row = list && list->widget ? row_of(*list->widget, 0x21000080) : -1;
    if (row < 0) {
        state.SkipWithError("the shop's list has no cave map");
        return;
    }
    for (int i = 0; i < 10; ++i) {
        camp->Update(1.0 / 60.0);
        camp->Draw();
    }
    constexpr int n = 100;
    double with_seconds = 0, without_seconds = 0;
    IDirect3DDevice9* device = d3d_application()->device;
    const auto frame = [&] {
        camp->Update(1.0 / 60.0);
        camp->Draw();
        device->Present(nullptr, nullptr, nullptr, nullptr);
    };
    std::size_t shown = 0;
    for (auto _ : state) {
        // The value column is the one a list's cursor stays on.
        list->widget_cursor_moved({int(list->widget->grid()->GetColumnCount()) - 1, row});
        shown = list->description_widgets.size();
        with_seconds += script_bench::seconds_for(n, frame);
        list->release_description_widgets();
        without_seconds += script_bench::seconds_for(n, frame);
    }
    const double frames = double(state.iterations()) * n;
    state.counters["with_balloon_us"] = with_seconds / frames * 1e6;
    state.counters["without_us"] = without_seconds / frames * 1e6;
    state.counters["balloons_shown"] = double(shown);
    state.counters["balloon_extra_us"] = (with_seconds - without_seconds) / frames * 1e6;
    command->close_all();
    camp->Update(1.0 / 60.0);
}
BENCHMARK(shop_list_frame_with_and_without_balloon)->Unit(benchmark::kMillisecond);

} // namespace
