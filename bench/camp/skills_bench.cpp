// The record menu's second view over 1,000 remembered catalogue entries (its rows built and
// sorted by their readings as wide strings) beside std::stable_sort of the same reading keys;
// the skill list's 100 rows with the balloon description of each beside the rows alone, on the
// sample camp over a headless device; a dungeon shortcut key (the binding test, the slot's key read, the shortcuts
// list's row made and its item used through the game state) beside reading the block's entry directly. Reported:
// microseconds a run of each side and their ratio.
#include "app/process.h"
#include "base/text.h"
#include "battle/camp_io/camp_io.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/keycfg/keycfg.h"
#include "battle/text/bt_text.h"
#include "bench/common/growth.h"
#include "bench/script/headless_scenario.h"
#include "camp/entry/entry.h"
#include "camp/facility/facilities.h"
#include "camp/record/record_menu.h"
#include "camp/skills/shortcut_slots.h"
#include "camp/skills/shortcuts_menu.h"
#include "camp/skills/skill_menus.h"
#include "camp/system/system.h"
#include "graphics/input/di_application.h"
#include "platform/input/dinput.h"
#include "side_by_side.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace halvex;
using bench::seconds_since;
using clock_type = std::chrono::steady_clock;

constexpr int catalogue_size = 1000;
constexpr std::int32_t herb = 0x02000001;

// Names and readings of the catalogue numbers 1 to 1,000, in an order unlike the numbers'.
struct catalogue_texts_t {
    catalogue_texts_t()
    {
        for (int n = 1; n <= catalogue_size; ++n) {
            const std::string reading = "r" + std::to_string((n * 7919) % catalogue_size);
            texts.set(9, n, {"name" + std::to_string(n), "", reading});
            readings.push_back(reading);
        }
    }
    battle::bt_text_table_t texts;
    std::vector<std::string> readings;
};

void record_view_over_a_large_catalogue(benchmark::State& state)
{
    static catalogue_texts_t catalogue;
    battle::set_bt_text_source(&catalogue.texts);
    auto& records = data::game_records().build.edit();
    records.clear();
    for (int n = 1; n <= catalogue_size; ++n)
        records[n] = data::play_record_t{};
    data::game_records().dvalet.edit() = {};
    camp::camp_io_t io;
    double view = 0, plain = 0, runs = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        camp::record_menu_t::plugin_t plugin(&io, true);
        benchmark::DoNotOptimize(plugin.rows.size());
        view += seconds_since(start);
        start = clock_type::now();
        std::vector<std::wstring> keys;
        keys.reserve(catalogue.readings.size());
        for (const std::string& r : catalogue.readings)
            keys.push_back(to_wide(r));
        std::stable_sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
        plain += seconds_since(start);
        ++runs;
    }
    camp_bench::report_side_by_side(state, runs, {"view_us", view}, {"stable_sort_us", plain});
    data::game_records().build.edit() = {};
    battle::set_bt_text_source(nullptr);
}
BENCHMARK(record_view_over_a_large_catalogue)->Unit(benchmark::kMicrosecond);

void skill_list_with_its_descriptions(benchmark::State& state)
{
    constexpr int skill_count = 100;
    if (!script_bench::set_up_scenario(BENCH_SAMPLE_FOLDER)) {
        state.SkipWithError("no headless device or sample data");
        return;
    }
    if (!camp::camp_io_create(camp::camp_create(0)) || !top_process()) {
        state.SkipWithError("the camp did not start");
        return;
    }
    CProcess* camp = top_process();
    camp->Update(1.0 / 60.0);
    camp::system_t* system = camp::running_system();
    if (!system || !system->balloon_viewer) {
        state.SkipWithError("the camp has no balloon viewer");
        return;
    }
    const std::int32_t ids[] = {0x10000050, 0x10000070, 0x10000071, 0x10000072, 0x14000001};
    double described = 0, alone = 0, runs = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        {
            std::vector<camp::skill_menu_t::data_t> rows;
            rows.reserve(skill_count);
            for (int i = 0; i < skill_count; ++i)
                rows.emplace_back(system->io_raw, ids[i % 5]);
            benchmark::DoNotOptimize(rows.data());
        }
        alone += seconds_since(start);
        start = clock_type::now();
        {
            std::vector<camp::skill_menu_t::data_t> rows;
            rows.reserve(skill_count);
            camp::description_list_t parts;
            for (int i = 0; i < skill_count; ++i) {
                rows.emplace_back(system->io_raw, ids[i % 5]);
                rows.back().describe(parts, false);
            }
            benchmark::DoNotOptimize(parts.data());
        }
        described += seconds_since(start);
        ++runs;
    }
    camp_bench::report_side_by_side(state, runs, {"described_us", described}, {"rows_us", alone});
}
BENCHMARK(skill_list_with_its_descriptions)->Unit(benchmark::kMicrosecond);

// The dungeon's answer to a use, without a floor to play it on.
struct counting_io_t : camp::camp_io_t {
    bool in_dungeon() override { return true; }
    std::int32_t usable_state(std::int32_t) override { return 1; }
    std::int32_t use_item(std::int32_t, const camp::input_t*, std::int32_t, std::int32_t) override
    {
        ++uses;
        return close_all;
    }
    int uses = 0;
};

void shortcut_key_in_the_dungeon(benchmark::State& state)
{
    data::key_config() = data::KEYCFG::make_defaults();
    data::set_signed_variable(data::active_player, 10);
    data::item_t item;
    item.id = herb;
    item.count = 3;
    item.flags = data::item_t::name_known;
    data::bag_items().items = {item};
    camp::set_shortcut_at(10, 0, {std::uint32_t(herb), 0});
    DIApplication& di = di_application();
    di.keyboard_state[DIK_1] = 0x80;
    di.keyboard_prev[DIK_1] = 0;
    counting_io_t io;
    double key = 0, direct = 0, runs = 0;
    for (auto _ : state) {
        auto start = clock_type::now();
        const int slot = camp::shortcut_slot_pressed();
        const camp::shortcut_key_t k = camp::shortcut_at(10, slot);
        const std::size_t at = data::bag_items().find_for_shortcut(std::int32_t(k.first), 0, 10);
        camp::shortcuts_menu_t::have_data_t row(&io, &data::bag_items(), std::int32_t(at), camp::slot_number(slot));
        benchmark::DoNotOptimize(row.text());
        inputter::state_t input;
        if (row.action() == camp::shortcuts_menu_t::use) io.use_item(row.index, &input, 0, 0);
        key += seconds_since(start);
        start = clock_type::now();
        benchmark::DoNotOptimize(data::game_records().shortcut.ensure_decoded()[0][0]);
        direct += seconds_since(start);
        ++runs;
    }
    camp_bench::report_side_by_side(state, runs, {"key_us", key}, {"block_us", direct});
    di.keyboard_state[DIK_1] = 0;
    data::bag_items().items.clear();
    data::game_records().shortcut.edit() = {};
}
BENCHMARK(shortcut_key_in_the_dungeon)->Unit(benchmark::kMicrosecond);

} // namespace
