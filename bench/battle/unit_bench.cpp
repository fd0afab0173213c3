// Unit passive queries on units with 50, 200 and 800 passive entries: 10^5 calls each of
// has_passive, collect_passives, has_passive_if (a sum over every record of a kind) and max_hp,
// side by side with one plain walk over the same entries doing the same work.
#include "battle/info/records.h"
#include "battle/unit/unit.h"
#include "bench/common/growth.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <vector>

namespace {
using namespace halvex::battle::unit;
namespace data = halvex::data;
namespace info = halvex::info;

constexpr int calls = 100000;
constexpr int kinds = 8;

// A unit whose passive sources and conditions are given directly (no tables, no battle).
class bench_unit_t : public unit_t {
public:
    explicit bench_unit_t(const spawn_args_t& args) : unit_t(args) {}
    int level() const override { return 5; }
    int best_level() const override { return 5; }
    int level_cap() const override { return 100; }
    data::level_change_t set_level(int) override { return {}; }
    data::level_change_t add_exp(int) override { return {}; }
    void clamp_exp(int) override {}
    double hp() const override { return 10; }
    bool set_hp(double, bool, double) override { return false; }
    sight_t sight() const override { return {}; }
    unit_stats_t equipment_bonus_for(const unit_stats_t&) const override { return {}; }
    void add_equipment_bonus(unit_stats_t&, const unit_stats_t&) const override {}
    const data::passive_set_t* passive_sources() const override { return &sources; }
    data::conditions_t& conditions_mut() override { return table; }
    const data::conditions_t& conditions() const override { return table; }

    data::passive_set_t sources;
    data::conditions_t table;
};

struct fixture_t {
    std::vector<info::passiveinf_t> records;
    info::unitinf_t race{};
    std::shared_ptr<bench_unit_t> unit;
    // The same entries as a flat list: {kind, record, count}.
    struct flat_t {
        std::int32_t kind;
        const info::passiveinf_t* record;
        unsigned count;
    };
    std::vector<flat_t> flat;

    explicit fixture_t(int n) : records(std::size_t(n))
    {
        race.set(0, 500);
        race.set(44, 100.0f);
        std::int32_t counter = 1;
        const std::uint32_t seed[4] = {1, 2, 3, 4};
        unit = std::make_shared<bench_unit_t>(spawn_args_t(nullptr, counter, &race, {0, 0}, 0, 0x0100, seed));
        for (int i = 0; i < n; ++i) {
            info::passiveinf_t& r = records[std::size_t(i)];
            r = {};
            const std::int32_t kind = 1 + i % kinds;
            r.set(0, 0x24000000 + i);
            r.set(12, kind);
            r.set(16, i % 4);
            r.set(32, 1.0f);
            const unsigned count = 1 + unsigned(i % 2);
            // Two thirds are own entries, one third conditions.
            if (i % 3 != 2) {
                unit->sources.emplace(info::passive(kind), std::pair{data::passive_t{r.key(), 0, &r}, count});
                flat.push_back({kind, &r, count});
            } else {
                data::condition_entry_t e;
                e.order = kind;
                e.condition_id = r.key();
                e.passive = &r;
                unit->table.emplace(kind, e);
                flat.push_back({kind, &r, 1});
            }
        }
    }
};

void BM_has_passive(benchmark::State& state)
{
    fixture_t f(int(state.range(0)));
    static bench::growth_t growth;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(f.unit->has_passive(1 + i % (kinds + 2)));
    growth.report_since(state, double(state.range(0)), start);
}

void BM_collect_passives(benchmark::State& state)
{
    fixture_t f(int(state.range(0)));
    static bench::growth_t growth;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(f.unit->collect_passives(1 + i % kinds));
    growth.report_since(state, double(state.range(0)), start);
}

void BM_has_passive_if_sum(benchmark::State& state)
{
    fixture_t f(int(state.range(0)));
    static bench::growth_t growth;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < calls; ++i) {
            double sum = 0;
            f.unit->has_passive_if(1 + i % kinds, [&](const info::passiveinf_t& r) {
                sum += r.f32(32);
                return false;
            });
            benchmark::DoNotOptimize(sum);
        }
    growth.report_since(state, double(state.range(0)), start);
}

void BM_max_hp(benchmark::State& state)
{
    fixture_t f(int(state.range(0)));
    static bench::growth_t growth;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < calls; ++i)
            benchmark::DoNotOptimize(f.unit->max_hp());
    growth.report_since(state, double(state.range(0)), start);
}

// The baseline: one plain walk over the entries per call, summing the kind's values.
void BM_plain_walk(benchmark::State& state)
{
    fixture_t f(int(state.range(0)));
    static bench::growth_t growth;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int i = 0; i < calls; ++i) {
            const std::int32_t kind = 1 + i % kinds;
            double sum = 0;
            for (const auto& e : f.flat)
                if (e.kind == kind) sum += double(e.record->f32(32)) * e.count;
            benchmark::DoNotOptimize(sum);
        }
    growth.report_since(state, double(state.range(0)), start);
}
} // namespace

BENCHMARK(BM_has_passive)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_collect_passives)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_has_passive_if_sum)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_max_hp)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_plain_walk)->Apply(bench::sweep<50>)->Unit(benchmark::kMillisecond);
