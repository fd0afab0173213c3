// The withdraw list over a storage of 300 entries (40 kinds of items and equipment) on the
// headless camp of the storage: rebuilding the list as a decide's answer does (the fill of all
// rows, then the focused row's description), beside creating a widget menu and adding 300
// plain text rows to it; and sorting the list from its sort row (the organiser, the rebuild and
// the sort row's highlight), from the same unsorted storage each time. Goal: the rebuild under
// 2 ms. Reported: microseconds per call, and the rebuild as a multiple of the plain rows.
#include "app/process.h"
#include "battle/data/item_selection.h"
#include "battle/info/records.h"
#include "battle/text/bt_text.h"
#include "bench/script/bench_timing.h"
#include "bench/script/headless_scenario.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/itemlike/itemlike.h"
#include "camp/node/menu_node.h"
#include "camp/storage/storage.h"
#include "core/inputter/node.h"
#include "hvlib/any.h"
#include "menu/widget/menu.h"

#include <benchmark/benchmark.h>
#include <deque>
#include <limits>
#include <string>

namespace {

using namespace halvex;

constexpr int storage_entry_count = 300;
constexpr int storage_kind_count = 40;

// Item kinds in memory with their names, and a storage of entries over them.
class storage_scene_t {
public:
    storage_scene_t()
    {
        for (int k = 0; k < storage_kind_count; ++k) {
            info::unitinf_t& r = kinds_.emplace_back();
            const std::int32_t type = 6 + k % 5;
            const std::int32_t id = (type << 24) | k;
            r.set<std::int32_t>(0, id);
            r.set<std::int32_t>(12, type);
            r.set<std::int32_t>(20, 10 + 7 * k);
            r.set<std::int32_t>(24, type == 6 ? 99 : 1);
            r.set<std::int32_t>(64, (k * 17) % storage_kind_count);
            r.set<std::uint8_t>(68, 1);
            const std::string name = std::string("Item ") + char('A' + (k * 7) % 26) + std::to_string(k);
            texts_.set(1, id, {name, name, name, name});
        }
        texts_.set(0, 63, {"Withdraw"});
        texts_.set(0, 202, {"%s  Bag %u/%u"});
        texts_.set(0, 66, {"Sort"});
        texts_.set(0, 58, {"Back"});
        battle::set_bt_text_source(&texts_);
        for (int i = 0; i < storage_entry_count; ++i) {
            const info::unitinf_t& r = kinds_[std::size_t((i * 13) % storage_kind_count)];
            data::item_t e;
            e.id = r.i32(0);
            e.info = &r;
            e.flags = data::item_t::name_known;
            if (r.type() >= 7 && r.type() <= 9) {
                e.flags |= data::item_t::equipment;
                e.value = std::uint32_t(i % 4);
            } else {
                e.count = 1 + i % 7;
            }
            unsorted.items.push_back(e);
        }
        unsorted.limit = 400;
    }

    data::inventory_t unsorted;

private:
    std::deque<info::unitinf_t> kinds_;
    battle::bt_text_table_t texts_;
};

void storage_list_rebuild_against_plain_rows(benchmark::State& state)
{
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    static storage_scene_t scene;
    data::storage_items() = scene.unsorted;
    data::bag_items().limit = 20;
    if (!camp::camp_io_create(std::make_shared<camp::storage_t>())) {
        state.SkipWithError("the camp did not start");
        return;
    }
    const auto& menus = camp::menu_nodes_with_widget();
    const std::shared_ptr<camp::menu_node_t> command = menus.empty() ? nullptr : menus.back().lock();
    if (!command) {
        state.SkipWithError("the storage opened no command list");
        return;
    }
    inputter::state_t input;
    if (!camp::open_itemlike_submenu(*command, std::make_unique<camp::withdraw_menu_t::plugin_t>(command->io), input,
                                     camp::query_decide_handler)) {
        state.SkipWithError("the withdraw list did not open");
        return;
    }
    const auto list = std::dynamic_pointer_cast<camp::itemlike_menu_t>(menus.back().lock());
    if (!list || !list->widget || list->widget->item_count() < storage_entry_count) {
        state.SkipWithError("the withdraw list is not the top menu");
        return;
    }

    constexpr int n = 50;
    double rebuild = 0, plain = 0, sort = 0;
    int sorts = 0, rows = 0;
    for (auto _ : state) {
        // The sorts below merge the partial stacks: every round starts from the same storage.
        data::storage_items() = scene.unsorted;
        rebuild += script_bench::seconds_for(n, [&] { list->refresh_layout(); });
        rows = list->widget ? list->widget->item_count() : 0;
        plain += script_bench::seconds_for(n, [&] {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            auto widget = widget::menu::menu_t::create(0, 20, true, {nan, nan}, 337.0f, 15, {0, 0});
            for (int i = 0; i < storage_entry_count; ++i)
                widget->add_text_row("row", any::CAny(i), 0xFFFFFFFF, 0);
            benchmark::DoNotOptimize(widget->item_count());
        });
        for (int i = 0; i < 5; ++i) {
            data::storage_items() = scene.unsorted;
            sort += script_bench::seconds_for(1, [&] {
                inputter::state_t decide;
                list->on_decide(decide, nullptr, any::CAny(camp::itemlike_row::sort), false);
            });
            ++sorts;
        }
    }
    const double calls = double(state.iterations()) * n;
    state.counters["rebuild_us"] = rebuild / calls * 1e6;
    state.counters["plain_rows_us"] = plain / calls * 1e6;
    state.counters["rebuild_per_plain"] = plain > 0 ? rebuild / plain : 0.0;
    state.counters["sort_row_us"] = sorts ? sort / sorts * 1e6 : 0.0;
    state.counters["rows"] = rows;
    // The camp ends, so that the next benchmark can open its own.
    command->close_all();
    if (CProcess* camp = top_process()) camp->Update(1.0 / 60.0);
}
BENCHMARK(storage_list_rebuild_against_plain_rows)->Unit(benchmark::kMillisecond);

} // namespace
