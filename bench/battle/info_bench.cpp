// The info tables at realistic sizes (2,000 units, 2,000 skills, 10,000 passives, nine dropped
// tables of 1,000): the reset and the lazy reload of every table against reading the same
// files raw (goal: at most 2×); organizing a storage of 75, 300 and 1,200 partial stacks against
// one pass over it (the restart-from-the-front loop is cubic at worst); the candidates of a floor and
// the deviltry skills over 200 rows. The reload, the candidates and the deviltry skills run over
// tables of one, four and sixteen times those sizes and print the growth.
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/reset.h"
#include "battle/info/dropped.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "bench/common/fld_writer.h"
#include "bench/common/growth.h"
#include "hvlib/hvdl/writer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace halvex::info;

constexpr int item_kinds = 10;
constexpr std::int32_t first_item = 0x21000001;

std::wstring folder()
{
    return halvex::paths::temp_folder() + L"\\battle-info-bench";
}

// Records of `size` bytes with ids in shuffled order; `fill` writes the rest of record i.
template <class Fill> void write_table(const char* name, std::size_t size, std::uint32_t count, Fill fill)
{
    bench_fld::write_table(
        folder() + L"\\data", name, size, count,
        [count](std::uint32_t i) { return static_cast<std::int32_t>((i * 7919u) % count); }, fill);
}

using bench_fld::put;

const char* const dropped_names[] = {"btDropped",        "btDroppedkaeraz1",  "btDroppedkaeraz2",
                                     "btDroppedkodoku1", "btDroppedveryeasy", "btDroppedeasy",
                                     "btDroppednormal",  "btDroppedhard",     "btDroppednightmare"};

// Writes the tables at `scale` times their realistic sizes, unless that scale was written last.
void make_files(int scale = 1)
{
    static int written = 0;
    if (written == scale) return;
    written = scale;
    const auto n = [scale](std::uint32_t count) { return count * std::uint32_t(scale); };
    {
        log_enabled = false;
        halvex::paths::set_program_folder(folder());
        create_folders(folder() + L"\\data");
        write_table("btUnit", 76, n(2000), [](std::uint8_t* r, std::uint32_t i, std::int32_t id) {
            if (i < item_kinds) { // the stackable kinds of the storage
                put(r, 0, first_item + std::int32_t(i));
                put(r, 12, std::int32_t(6));
                put(r, 24, std::int32_t(99));
                r[68] = 1;
            }
            (void)id;
        });
        write_table("btSkill", 88, n(2000), [](std::uint8_t* r, std::uint32_t i, std::int32_t) {
            put(r, 6, std::int16_t(i % 12));
            r[80] = i % 17 == 0 ? 0x20 : 0;
        });
        write_table("btPassive", 48, n(10000), [](std::uint8_t* r, std::uint32_t i, std::int32_t id) {
            put(r, 0, id / 5);
            put(r, 12, std::int32_t(i % 70));
        });
        for (const char* name : dropped_names)
            write_table(name, 36, n(1000), [](std::uint8_t* r, std::uint32_t i, std::int32_t id) {
                put(r, 0, std::uint32_t(0x21000000 + id) | (i % 9 == 0 ? 0x01000000u : 0u));
                put(r, 4, std::int16_t(1 + i % 5));
                put(r, 6, std::int16_t(30));
                put(r, 8, std::int32_t(1 + i % 4));
                put(r, 16, std::int16_t(i % 10));
                put(r, 18, std::int16_t(10 + i % 20));
                put(r, 20, std::int16_t(i % 100));
                put(r, 22, std::int16_t(50));
                r[32] = 0xFF;
            });
        // The small tables, and a configuration that passes its checks.
        const struct {
            const char* name;
            std::size_t size;
        } small[] = {{"btFloor", 168},      {"btCondition", 54}, {"btCapture", 32}, {"btMaze", 136},
                     {"btDifficulty", 212}, {"btExchange", 20},  {"btShop", 20},    {"btMaster", 128},
                     {"btRemover", 8},      {"btGrow", 72},      {"btRaceNo", 12},  {"btLevel", 12},
                     {"btExpansion", 4}};
        for (const auto& table : small)
            write_table(table.name, table.size, 100, [](std::uint8_t*, std::uint32_t, std::int32_t) {});
        auto config = hvdl_writer_t::open_root_array();
        for (int id = 0; id < 256; ++id)
            id >= 240 ? config.put_uint(halvex::battle::bt_config_marker) : config.put_int(0);
        const std::vector<std::uint8_t> config_bytes = config.finish();
        SaveBuffer((folder() + L"\\data\\btConfig.dat").c_str(), config_bytes.data(),
                   static_cast<DWORD>(config_bytes.size()), false);
        write_table("btDeviltry", 28, n(200), [](std::uint8_t* r, std::uint32_t i, std::int32_t id) {
            put(r, 0, id * 10); // skill ids 0, 10, … found in btSkill
            put(r, 6, std::uint16_t(i % 50));
            put(r, 10, std::uint16_t(i % 7));
            put(r, 12, std::int32_t(1));
        });
    }
}

std::size_t touch_every_table()
{
    std::size_t n = unit_table().size() + skill_table().size() + floor_table().size() + passive_table().size() +
                    condition_table().size() + capture_table().size() + maze_table().size() +
                    difficulty_table().size() + exchange_table().size() + shop_table().size() +
                    deviltry_table().size() + master_table().size() + remover_table().size() + grow_table().size() +
                    raceno_table().size() + level_table().size() + expansion_table().size();
    for (std::size_t i = 0; i < std::size_t(dropped_table_id::count); ++i)
        n += dropped_table(dropped_table_id(i)).size();
    return n;
}

template <class F> double seconds(F f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void reset_and_reload_against_raw_reads(benchmark::State& state)
{
    static bench::growth_t growth;
    make_files(int(state.range(0)));
    std::vector<std::string> paths;
    for (const char* name :
         {"btUnit", "btSkill", "btPassive", "btDeviltry", "btConfig", "btFloor", "btCondition", "btCapture", "btMaze",
          "btDifficulty", "btExchange", "btShop", "btMaster", "btRemover", "btGrow", "btLevel", "btExpansion"})
        paths.emplace_back(name);
    for (const char* name : dropped_names)
        paths.emplace_back(name);
    double tables = 0, raw = 0;
    for (auto _ : state) {
        tables += seconds([] {
            halvex::data::reset_game_globals();
            benchmark::DoNotOptimize(touch_every_table());
        });
        raw += seconds([&] {
            for (const std::string& name : paths) {
                const char* path = ResourcePath(resource_path_table, resource_kind::data, name.c_str());
                auto buffer = halvex::load_file(path);
                benchmark::DoNotOptimize(buffer.data());
            }
        });
    }
    const double records = double(touch_every_table());
    state.counters["records"] = records;
    state.counters["reload_to_raw_ratio"] = tables / raw;
    growth.report(state, records, tables / double(state.iterations()));
}
BENCHMARK(reset_and_reload_against_raw_reads)->Apply(bench::sweep<1>)->Unit(benchmark::kMillisecond);

void organize_partial_stacks_against_one_pass(benchmark::State& state)
{
    make_files();
    static bench::growth_t growth;
    const int stacks = int(state.range(0));
    halvex::data::reset_game_globals();
    halvex::data::inventory_t storage;
    for (int i = 0; i < stacks; ++i) {
        halvex::data::item_t item = halvex::data::item_t::make(info_table_find(first_item + i % item_kinds), 0);
        item.count = 1 + i % 3;
        storage.items.push_back(item);
    }
    double organize = 0, one_pass = 0;
    for (auto _ : state) {
        halvex::data::inventory_t copy = storage;
        organize += seconds([&] { copy.organize(); });
        benchmark::DoNotOptimize(copy.items.size());
        one_pass += seconds([&] {
            std::map<std::int32_t, std::int64_t> units;
            for (const auto& item : storage.items)
                units[item.id] += item.count;
            benchmark::DoNotOptimize(units.size());
        });
    }
    state.counters["organize_to_one_pass_ratio"] = organize / one_pass;
    growth.report(state, double(stacks), organize / double(state.iterations()));
}
BENCHMARK(organize_partial_stacks_against_one_pass)->Apply(bench::sweep<75>)->Unit(benchmark::kMillisecond);

void collect_dropped_records_per_floor(benchmark::State& state)
{
    static bench::growth_t growth;
    make_files(int(state.range(0)));
    halvex::data::reset_game_globals();
    touch_every_table();
    std::int32_t floor = 1;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(collect_dropped_records(halvex::data::game_mode(), floor, 0).total);
        floor = floor % 30 + 1;
    }
    growth.report_since(state, double(dropped_table(dropped_table_id(0)).size()), start);
}
BENCHMARK(collect_dropped_records_per_floor)->Apply(bench::sweep<1>)->Unit(benchmark::kMicrosecond);

void deviltry_skills_up_to_over_200_rows(benchmark::State& state)
{
    static bench::growth_t growth;
    make_files(int(state.range(0)));
    halvex::data::reset_game_globals();
    touch_every_table();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(deviltry_skills_up_to(40).skills.size());
    growth.report_since(state, double(deviltry_table().size()), start);
}
BENCHMARK(deviltry_skills_up_to_over_200_rows)->Apply(bench::sweep<1>)->Unit(benchmark::kMicrosecond);

} // namespace
