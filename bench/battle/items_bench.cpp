// The scripts' item operations and the camp's status view: checking and storing a full bag of
// 40 entries (stacks and worn pieces) into a storage that already holds 75, 300 or 1,200, in each
// mode; and the status view of a party member with a compared piece against the unit view alone.
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/camp_io/camp_io.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_selection.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "bench/common/growth.h"
#include "fld_records.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
using namespace halvex::data;
using bench::put;

constexpr std::int32_t first_kind = 0x21000001;
constexpr int piece_kinds = 30; // 10 weapons, 10 armour, 10 accessories
constexpr int plain_kinds = 30;
constexpr int bag_size = 40;
constexpr int default_storage = 300;
constexpr std::int32_t player = 10;

std::wstring folder()
{
    return halvex::paths::temp_folder() + L"\\battle-items-bench";
}

void write_records(const char* name, std::size_t size, const std::vector<bench::record_t>& records)
{
    bench::write_fld_records(folder(), name, size, records);
}

void make_files()
{
    static const bool made = [] {
        bench::use_program_folder(folder());
        std::vector<std::vector<std::uint8_t>> units, passives;
        std::vector<std::uint8_t> unit(76);
        put(unit, 0, player);
        put(unit, 20, std::int32_t(-1)); // wields every weapon class
        put(unit, 44, 30.0f);
        put(unit, 48, 5.0f);
        units.push_back(unit);
        for (int i = 0; i < piece_kinds + plain_kinds; ++i) {
            const bool piece = i < piece_kinds;
            std::vector<std::uint8_t> r(76);
            put(r, 0, first_kind + i);
            put(r, 12, std::int32_t(piece ? 7 + i / 10 : 6));
            put(r, 24, std::int32_t(piece ? 1 : 9));
            put(r, 44, 5.0f);
            r[68] = 0x01 | (piece ? 0x08 : 0);
            r[74] = i % 3 == 0 ? 0x04 : 0; // meant for the storage
            units.push_back(r);
            std::vector<std::uint8_t> p(48);
            put(p, 0, first_kind + i);
            put(p, 12, std::int32_t(1));
            put(p, 16, std::int32_t(1 + i % 3));
            put(p, 32, 2.0f);
            put(p, 36, 0.1f);
            passives.push_back(p);
        }
        write_records("btUnit", 76, units);
        write_records("btPassive", 48, passives);
        return true;
    }();
    (void)made;
}

item_t kind(int i)
{
    return item_t::make(info_table_find(first_kind + i), 0);
}

struct inventories_t {
    inventory_t bag, storage;
};

// A full bag: the player wears a weapon, an armour and an accessory, the rest are pieces with
// appends and stacks of plain items; the storage holds `storage_size` entries of its own.
const inventories_t& starting_inventories(int storage_size = default_storage)
{
    static std::map<int, inventories_t> made;
    if (const auto found = made.find(storage_size); found != made.end()) return found->second;
    const inventories_t start = [storage_size] {
        make_files();
        reset_game_globals();
        inventories_t s;
        s.bag.limit = bag_size;
        for (int i = 0; i < bag_size; ++i) {
            item_t item = kind(i % 2 == 0 ? (i * 7) % piece_kinds : piece_kinds + (i * 11) % plain_kinds);
            if (item.is_equipment()) {
                item.extra[0] = 3 + i % 5;
                item.value = std::uint32_t(i % 4);
                if (i < 6 && i % 2 == 0) item.count = player;
            } else {
                item.count = 1 + i % 5;
            }
            s.bag.items.push_back(item);
        }
        s.storage.limit = storage_size + 2 * bag_size * 5;
        for (int i = 0; i < storage_size; ++i) {
            item_t item = kind((i * 13) % (piece_kinds + plain_kinds));
            if (item.is_equipment()) item.value = std::uint32_t(i % 9);
            item.count = item.is_equipment() ? 0 : 9; // full stacks: nothing merges into them
            s.storage.items.push_back(item);
        }
        return s;
    }();
    return made.emplace(storage_size, start).first->second;
}

void restore(int storage_size = default_storage)
{
    game_records().items.edit() = starting_inventories(storage_size).bag;
    game_records().strage.edit() = starting_inventories(storage_size).storage;
    set_signed_variable(active_player, player);
}

// Arguments: the mode, then the entries already in the storage.
void storage_sweep(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{1, 2, 3}, {75, 300, 1200}});
}

void can_store_all_full_bag(benchmark::State& state)
{
    static std::map<std::int32_t, bench::growth_t> growth; // per mode
    const auto mode = static_cast<std::int32_t>(state.range(0));
    const int storage = int(state.range(1));
    restore(storage);
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(can_store_all(mode));
    growth[mode].report_since(state, double(storage), start);
}
BENCHMARK(can_store_all_full_bag)->Apply(storage_sweep);

void store_all_full_bag(benchmark::State& state)
{
    static std::map<std::int32_t, bench::growth_t> growth; // per mode
    const auto mode = static_cast<std::int32_t>(state.range(0));
    const int storage = int(state.range(1));
    starting_inventories(storage);
    double storing = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restore(storage);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(store_all(mode));
        storing += bench::seconds_since(start);
    }
    growth[mode].report(state, double(storage), storing / double(state.iterations()));
}
BENCHMARK(store_all_full_bag)->Apply(storage_sweep);

void unit_view_alone(benchmark::State& state)
{
    starting_inventories();
    restore();
    const auto io = halvex::camp::camp_io_create();
    halvex::camp::stat_block_t out;
    for (auto _ : state) {
        io->unit_view(out, player);
        benchmark::DoNotOptimize(out.stats[0]);
    }
}
BENCHMARK(unit_view_alone);

void unit_status_view_with_compared_piece(benchmark::State& state)
{
    starting_inventories();
    restore();
    const auto io = halvex::camp::camp_io_create();
    item_t compared = kind(0);
    compared.value = 5;
    halvex::camp::status_view_t view;
    for (auto _ : state) {
        io->unit_status_view(view, player, &compared, true, 0xFF40C040u);
        benchmark::DoNotOptimize(view.differences[1]);
    }
}
BENCHMARK(unit_status_view_with_compared_piece);

} // namespace
