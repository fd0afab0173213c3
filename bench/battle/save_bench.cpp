// The battle's state record of a floor with 40 units and 200 floor objects: writing it beside
// writing as many plain integers with the same writer, and rebuilding its units and floor
// objects (the floor build excluded) beside the save; and how that rebuild grows with the
// number of units and objects (10, 40, 160 and 320). The save runs at every automatic save point;
// it runs over 10, 40 and 160 units with five floor objects each and prints its growth.
#include "base/log.h"
#include "base/path.h"
#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/system/battle_state.h"
#include "battle/system/floor_load.h"
#include "battle/system/system.h"
#include "bench/common/growth.h"
#include "hvlib/hvdl/document.h"
#include "platform/win32/file.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;
using bytes_t = std::vector<std::uint8_t>;

constexpr int unit_count = 40, object_count = 200;

void prepare_folder()
{
    static const bool done = [] {
        log_enabled = false;
        const fs::path folder = fs::path(BENCH_BINARY_DIR) / "save_program";
        fs::create_directories(folder / "data");
        const fs::path built = fs::path(BENCH_DATA_DIR);
        for (const char* area : {"info", "floor", "config", "text"})
            for (const auto& entry : fs::directory_iterator(built / area))
                if (entry.path().extension() == ".dat")
                    fs::copy_file(entry.path(), folder / "data" / entry.path().filename(),
                                  fs::copy_options::overwrite_existing);
        halvex::paths::set_program_folder(platform::wide_from_utf8(folder.string()));
        return true;
    }();
    (void)done;
}

std::shared_ptr<system_t> fresh_battle()
{
    halvex::data::reset_game_globals();
    btl_init_floor(0x25000003, 0, 0, false);
    btl_initialize(true, false);
    auto b = current_battle();
    b->load_stratum(false);
    return b;
}

// The player, units - 1 enemies and `objects` items on the floor's room cells.
std::shared_ptr<system_t> populated_battle(int units = unit_count, int objects = object_count)
{
    prepare_folder();
    auto b = fresh_battle();
    b->set_player(10, {INT_MIN, INT_MIN}, 4);
    const auto& floor = *b->floor_holder.floor;
    std::vector<unit::cell_t> cells;
    for (std::int32_t z = 0; z < floor.height; ++z)
        for (std::int32_t x = 0; x < floor.width; ++x)
            if (floor.area_at_index(x + z * floor.width) >= 0) cells.push_back({x, z});
    const auto* slime = info_table_find(101);
    const auto* herb = info_table_find(0x21000001);
    for (int i = 0; i < units - 1; ++i)
        b->add_enemy_unit({.info = slime,
                           .cell = cells[std::size_t(i * 7) % cells.size()],
                           .dir = i % 8,
                           .boss = i % 13 == 0,
                           .no_actor = true});
    halvex::data::item_t item;
    item.id = 0x21000001;
    item.count = 1;
    for (int i = 0; i < objects; ++i)
        b->add_floor_item(herb, cells[std::size_t(i * 3) % cells.size()], 0, item, nullptr);
    return b;
}

bytes_t save(system_t& b)
{
    auto root = hvdl_writer_t::open_root_object();
    write_battle_state(b, root);
    return root.finish();
}

std::size_t scalar_count(const hvdl_node_t& node)
{
    if (!node.is_array() && !node.is_object()) return 1;
    std::size_t n = 0;
    for (std::size_t i = 0; i < node.size(); ++i)
        n += scalar_count(node[i]) + (node.is_object() ? 1 : 0); // a member's key is a value too
    return n;
}

// The saved state of a populated battle.
bytes_t saved_battle(int units, int objects)
{
    const auto b = populated_battle(units, objects);
    bytes_t bytes = save(*b);
    btl_release();
    return bytes;
}

// A new battle with the saved floor rebuilt, ready for its units and objects.
std::shared_ptr<system_t> battle_with_restored_floor(const hvdl_node_t& root)
{
    halvex::data::reset_game_globals();
    btl_init_floor(0x25000003, 0, 0, false);
    btl_initialize(false, false);
    auto b = current_battle();
    restore_battle_floor(*b, root);
    return b;
}

void BM_SaveBattle(benchmark::State& state)
{
    static bench::growth_t growth;
    const int units = int(state.range(0));
    const auto b = populated_battle(units, units * object_count / unit_count);
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const bytes_t out = save(*b);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    growth.report_since(state, double(b->units.size() + b->lowers.entries.size()), start);
    state.counters["units"] = double(b->units.size());
    state.counters["objects"] = double(b->lowers.entries.size());
    state.counters["bytes"] = double(bytes);
    btl_release();
}
BENCHMARK(BM_SaveBattle)->Apply(bench::sweep<10>)->Unit(benchmark::kMicrosecond);

void BM_WriteAsManyPlainValues(benchmark::State& state)
{
    std::size_t values = 0;
    {
        const auto b = populated_battle();
        const bytes_t saved = save(*b);
        values = scalar_count(hvdl_deserialize(saved).root);
        btl_release();
    }
    for (auto _ : state) {
        auto root = hvdl_writer_t::open_root_array();
        for (std::size_t i = 0; i < values; ++i)
            root.put_int(std::int32_t(i * 2654435761u));
        const bytes_t out = root.finish();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["values"] = double(values);
}
BENCHMARK(BM_WriteAsManyPlainValues)->Unit(benchmark::kMicrosecond);

void BM_RestoreBattleWithoutTheFloorBuild(benchmark::State& state)
{
    const bytes_t saved = saved_battle(unit_count, object_count);
    const hvdl_result_t doc = hvdl_deserialize(saved);
    std::size_t units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto b = battle_with_restored_floor(doc.root);
        state.ResumeTiming();
        restore_battle_objects(*b, doc.root);
        units = b->units.size();
        state.PauseTiming();
        btl_release();
        state.ResumeTiming();
    }
    state.counters["units"] = double(units);
}
BENCHMARK(BM_RestoreBattleWithoutTheFloorBuild)->Unit(benchmark::kMicrosecond);

// How the rebuild of units and floor objects grows: floors of 10, 40, 160 and 320 units with as
// many objects, without the floor build. Goal: 320 within 40 times 10 (32 would be linear).
void BM_RestoreGrowthByUnits(benchmark::State& state)
{
    static bench::growth_t growth;
    const int n = int(state.range(0));
    const bytes_t saved = saved_battle(n, n);
    const hvdl_result_t doc = hvdl_deserialize(saved);
    // One restore's rebuild, in seconds; the best of the runs keeps the machine's noise out.
    double best = 1e9;
    std::size_t restored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto b = battle_with_restored_floor(doc.root);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        restore_battle_objects(*b, doc.root);
        best = std::min(best, bench::seconds_since(start));
        state.PauseTiming();
        restored = b->units.size() + b->lowers.entries.size();
        btl_release();
        state.ResumeTiming();
    }
    state.counters["restored"] = double(restored);
    state.counters["rebuild_us"] = best * 1e6;
    growth.report(state, double(n), best);
}
BENCHMARK(BM_RestoreGrowthByUnits)->Apply(bench::sweep<10>)->Arg(320)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
