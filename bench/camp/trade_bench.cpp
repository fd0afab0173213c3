// Opening the shop-sells list of a shop with 100 stock items over the sample data: the list's
// build and fill (the header, a row per item with its held count and price, the cancel row)
// from the command menu, and its close. Reported: microseconds per opening.
#include "app/process.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/menu_node.h"
#include "camp/trade/sell_menu.h"
#include "camp/util/pre_shared_creator.h"
#include "menu/widget/menu.h"
#include "shop_camp.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using namespace halvex;

constexpr int stock_count = 100;

// Stock of plain items and equipment with prices, made in memory.
std::vector<info::unitinf_t> make_stock_infos()
{
    std::vector<info::unitinf_t> infos(stock_count);
    for (int k = 0; k < stock_count; ++k) {
        info::unitinf_t& r = infos[std::size_t(k)];
        const std::int32_t type = 6 + k % 4;
        r.set<std::int32_t>(0, (type << 24) | 0x900000 | k);
        r.set<std::int32_t>(12, type);
        r.set<std::int32_t>(20, 5 + k);             // the base value in tens
        r.set<std::int32_t>(24, type == 6 ? 9 : 1); // the stack limit
        r.set<std::int32_t>(64, k);                 // the sort key
        r.set<std::uint8_t>(68, 1);                 // the name is known
    }
    return infos;
}

void open_shop_sells_list_of_100_items(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    static const std::vector<info::unitinf_t> infos = make_stock_infos();
    const auto shop = camp::shop_create(0, {});
    for (const info::unitinf_t& info : infos)
        shop->stock.push_back(&info);
    data::bag_items().limit = 40;
    data::bag_items().items = {data::item_t::make(&infos[0], 2), data::item_t::make(&infos[4], 2)};
    const camp_bench::shop_camp_t started = camp_bench::start_shop_camp(state, shop);
    if (!started) return;
    CProcess* camp = started.process;
    const std::shared_ptr<camp::menu_node_t>& command = started.command;

    constexpr int n = 50;
    double seconds = 0;
    int rows = 0;
    for (auto _ : state) {
        seconds += script_bench::seconds_for(n, [&] {
            const auto list = camp::make_pre_shared_object<camp::itemlike_menu_t>(
                command->system, command->path, camp::make_sell_plugin(*command, 0), camp::query_decide_handler);
            rows = list->widget ? list->widget->item_count() : 0;
            list->kill();
        });
        camp->Update(1.0 / 60.0);
    }
    state.counters["open_us"] = seconds / (double(state.iterations()) * n) * 1e6;
    state.counters["rows"] = rows;
    command->close_all();
    camp->Update(1.0 / 60.0);
}
BENCHMARK(open_shop_sells_list_of_100_items)->Unit(benchmark::kMillisecond);

} // namespace
