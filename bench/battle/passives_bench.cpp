// Passive sets over a full bag: rebuilding the active player's set after the inventory
// changed, and the sets of four party members, over bags of 10, 40 (a full bag) and 160 entries;
// one dungeon turn's worth of passive queries (1,000 passive_collect and
// passive_any_if calls) against walking the same multimap directly (goal: at most 2×), over the
// same bags; rolling 30, 120 and 480 floor pieces; the whole reset of the game globals with
// every hook of the later modules registered as a no-op, after bags of 10, 40 and 160 entries
// and their passive sets were made. Each of these prints its growth.
#include "base/file.h"
#include "base/log.h"
#include "base/path.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory_limits.h"
#include "battle/data/item_generation.h"
#include "battle/data/passives.h"
#include "battle/data/reset.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "bench/common/growth.h"
#include "fld_records.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace halvex::data;
using bench::put;

constexpr std::int32_t first_kind = 0x21000001;
constexpr int kinds = 60; // 20 weapons, 20 armour, 20 accessories
constexpr int full_bag = 40;
constexpr int passive_kinds = 150;

std::wstring folder()
{
    return halvex::paths::temp_folder() + L"\\battle-passives-bench";
}

void write_records(const char* name, std::size_t size, const std::vector<bench::record_t>& records)
{
    bench::write_fld_records(folder(), name, size, records);
}

std::vector<std::uint8_t> passive(std::int32_t id, std::int32_t kind, std::int32_t target)
{
    std::vector<std::uint8_t> r(48);
    put(r, 0, id);
    put(r, 12, kind);
    put(r, 16, target);
    put(r, 32, 1.0f);
    return r;
}

void make_files()
{
    static const bool made = [] {
        bench::use_program_folder(folder());
        std::vector<std::vector<std::uint8_t>> units, passives;
        for (int i = 0; i < kinds; ++i) {
            std::vector<std::uint8_t> r(76);
            put(r, 0, first_kind + i);
            put(r, 12, std::int32_t(7 + i / 20));
            put(r, 24, std::int32_t(1));
            put(r, 44, 5.0f);
            r[68] = 0x09 | (i % 7 == 0 ? 0x20 : 0); // two slots; some reach other members
            r[69] = i % 5 == 0 ? 0x04 : 0;          // some share kind 61 with the party
            units.push_back(r);
            for (int k = 0; k < 4; ++k)
                passives.push_back(passive(first_kind + i, (i * 13 + k * 37) % passive_kinds, 0x24000001 + k));
            passives.back()[44] = 2;
        }
        for (std::int32_t base : {0x24010001, 0x24010002, 0x24000001, 0x24000002, 0x24000003, 0x24000004, 0x24000005,
                                  0x24000006, 0x24000008})
            for (std::int32_t bit : {0x800000, 0x400000})
                passives.push_back(passive(base | bit, 3, base));
        for (std::int32_t member : {10, 20, 30, 40})
            passives.push_back(passive(member, 1, 0));
        passives.push_back(passive(0x2C000001, 61, 0));
        std::sort(passives.begin(), passives.end(), [](const auto& a, const auto& b) {
            std::int32_t x, y;
            std::memcpy(&x, a.data(), 4);
            std::memcpy(&y, b.data(), 4);
            return x < y;
        });
        write_records("btUnit", 76, units);
        write_records("btPassive", 48, passives);
        return true;
    }();
    (void)made;
}

// A full bag: every member wears a weapon, an armour and an accessory; the rest is carried.
void fill_bag(int bag_size = full_bag)
{
    make_files();
    reset_game_globals();
    set_signed_variable(active_player, 10);
    auto& bag = game_records().items.edit().items;
    for (int i = 0; i < bag_size; ++i) {
        item_t item = item_t::make(info_table_find(first_kind + (i * 7) % kinds), 0);
        item.extra[0] = 3 + i % 7;
        item.extra[1] = i % 3 == 0 ? 5 : 0;
        if (i < 12) item.count = 10 * (1 + i / 3);
        bag.push_back(item);
    }
    invalidate_inventory();
}

void rebuild_equipment_cache(benchmark::State& state)
{
    static bench::growth_t growth;
    fill_bag(int(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        invalidate_inventory();
        benchmark::DoNotOptimize(equipment_passive_cache().get());
    }
    growth.report_since(state, double(state.range(0)), start);
}
BENCHMARK(rebuild_equipment_cache)->Apply(bench::sweep<10>);

template <class F> double seconds_for(int n, F f)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i)
        f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// 500 collects and 500 any-if queries over varying kinds, against the same walks by hand.
void turn_of_queries_against_direct_walk(benchmark::State& state)
{
    static bench::growth_t growth;
    fill_bag(int(state.range(0)));
    const passive_set_t& set = *equipment_passive_cache();
    const auto target_is = [](const halvex::info::passiveinf_t& r) { return r.target() == 0x24000004; };
    double through = 0.0, direct = 0.0;
    std::size_t sink = 0;
    for (auto _ : state) {
        through += seconds_for(500, [&, k = 0]() mutable {
            k = (k + 7) % passive_kinds;
            sink += passive_collect(&set, nullptr, nullptr, k).size();
            sink += passive_any_if(&set, nullptr, nullptr, k, target_is);
        });
        direct += seconds_for(500, [&, k = 0]() mutable {
            k = (k + 7) % passive_kinds;
            passive_counts_t counts;
            const auto [first, last] = set.equal_range(halvex::info::passive(k));
            for (auto it = first; it != last; ++it)
                counts[it->second.first.record] += it->second.second;
            sink += counts.size();
            bool any = false;
            for (auto it = first; it != last && !any; ++it)
                any = target_is(*it->second.first.record);
            sink += any;
        });
    }
    benchmark::DoNotOptimize(sink);
    state.counters["ratio"] = through / direct;
    state.counters["set_entries"] = double(set.size());
    growth.report(state, double(state.range(0)), through / double(state.iterations()));
}
BENCHMARK(turn_of_queries_against_direct_walk)->Apply(bench::sweep<10>)->Iterations(200);

void build_four_members(benchmark::State& state)
{
    static bench::growth_t growth;
    fill_bag(int(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (std::int32_t member : {10, 20, 30, 40}) {
            passive_set_t set;
            build_member_passives(set, member);
            benchmark::DoNotOptimize(set.size());
        }
    growth.report_since(state, double(state.range(0)), start);
}
BENCHMARK(build_four_members)->Apply(bench::sweep<10>);

void roll_thirty_pieces(benchmark::State& state)
{
    static bench::growth_t growth;
    const int pieces = int(state.range(0));
    fill_bag();
    halvex::info::floorinf_t floor{};
    floor.set(4, 5);
    floor.set<std::int16_t>(36, -2);
    floor.set<std::int16_t>(38, 3);
    floor.set<std::int16_t>(40, -1);
    floor.set<std::int16_t>(42, 2);
    item_generators_t set = static_item_generators();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < pieces; ++i) {
            item_t piece = item_t::make(info_table_find(first_kind + i % 40), 0);
            piece.roll_equipment(floor, set, 0, 0, 0);
            benchmark::DoNotOptimize(piece.value);
        }
    growth.report_since(state, double(pieces), start);
}
BENCHMARK(roll_thirty_pieces)->Apply(bench::sweep<30>);

// Only the reset is timed: the bag and its passive sets are made again before each.
void reset_with_every_hook(benchmark::State& state)
{
    static bench::growth_t growth;
    make_files();
    for (std::size_t h = 0; h < std::size_t(reset_hook::count); ++h)
        set_reset_hook(reset_hook(h), [] {});
    double best = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        fill_bag(int(state.range(0)));
        benchmark::DoNotOptimize(equipment_passive_cache().get());
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        reset_game_globals();
        best = std::min(best, bench::seconds_since(start));
    }
    growth.report(state, double(state.range(0)), best);
}
BENCHMARK(reset_with_every_hook)->Apply(bench::sweep<10>)->Iterations(1000);

} // namespace
