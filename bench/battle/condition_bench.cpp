// Conditions and the DP gauge over the sample tables, side by side with their plain forms:
// - `step_unit_conditions` (with its presentation into a turn's order list) for 60 units of ten
//   conditions each, beside a plain walk that counts every table down by one; goal ≤ 3×.
// - 10,000 `apply_condition` calls, each change shown through the action sink into one action,
//   beside as many inserts into a plain map.
// - `gain_dp` over a full deviltry table (the sample rows and 256 more skills, one DP
//   requirement each), beside one skill lookup.
// - The turn upkeep of the same 60 units (the player's upkeep, and each enemy's turn start:
//   disguise, conditions, the HP tally with its effects and regeneration), beside the condition
//   step alone; goal ≤ 2×. Every unit is healed untimed before each round.
#include "battle/act/action.h"
#include "battle/data/party_record.h"
#include "battle/info/records.h"
#include "battle/info/tables.h"
#include "battle/logic/conditions/condition_sinks.h"
#include "battle/logic/conditions/condition_step.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/results/dp_gauge.h"
#include "battle/logic/turn/npc_upkeep.h"
#include "battle/logic/turn/player_upkeep.h"
#include "turn_scene.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {
using namespace halvex::battle;
namespace fs = std::filesystem;

constexpr int scene_units = 60, applies = 10'000, extra_deviltry_skills = 256;
// Ten sample conditions without handling of their own (no hug, form, disguise or wear-down).
constexpr std::int32_t condition_ids[] = {0x24000001, 0x24000002, 0x24000004, 0x24000006, 0x24000008,
                                          0x2400000A, 0x2400000B, 0x24000010, 0x24000012, 0x2400002D};
// Long enough that no condition ends while the benchmark runs.
constexpr int long_turns = 1'000'000;
// Above every sample skill id, so the appended records keep the table sorted.
constexpr std::int32_t first_extra_skill = 0x22900000;
constexpr std::size_t skill_record = 88, deviltry_record = 28;

// Appends `count` records from `make` to an FLD1 file, fixing its header.
template <class Make> void append_records(const fs::path& file, std::size_t record_size, int count, Make make)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (bytes.size() < 16) return;
    std::uint32_t header[4];
    std::memcpy(header, bytes.data(), sizeof header);
    if (header[2] != record_size) return;
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> record(record_size);
        make(i, record);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    header[1] = std::uint32_t(bytes.size());
    header[3] += std::uint32_t(count);
    std::memcpy(bytes.data(), header, sizeof header);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
template <class V> void put(std::vector<std::uint8_t>& record, std::size_t offset, V v)
{
    std::memcpy(record.data() + offset, &v, sizeof v);
}

// The sample tables, with 256 more deviltry skills whose DP requirements climb by 4.
void prepare_folder()
{
    static const bool done = [] {
        const fs::path folder = fs::path(BENCH_BINARY_DIR) / "condition_program";
        bench_battle::prepare_folder(folder, BENCH_DATA_DIR, {"info", "config", "floor", "text"});
        append_records(folder / "data" / "btSkill.dat", skill_record, extra_deviltry_skills, [](int i, auto& r) {
            put(r, 0, first_extra_skill + i);
            put(r, 6, std::int16_t(4 * (i + 1)));
        });
        append_records(folder / "data" / "btDeviltry.dat", deviltry_record, extra_deviltry_skills, [](int i, auto& r) {
            put(r, 0, first_extra_skill + i);
            put(r, 10, std::uint16_t(10 * (i + 1)));
            put(r, 12, std::int32_t(1));
        });
        return true;
    }();
    (void)done;
}

struct condition_scene_t : bench_battle::scene_t {
    condition_scene_t() : bench_battle::scene_t(prepare_folder, scene_units, 0)
    {
        for (std::int32_t id : condition_ids)
            if (const auto* c = halvex::info::find_conditioninf(id)) conditions.push_back(c);
        for (const auto& [key, u] : b->units)
            all.push_back(u);
    }
    bool ready(benchmark::State& state) const
    {
        if (!bench_battle::scene_t::ready(state, scene_units)) return false;
        if (conditions.size() != std::size(condition_ids)) {
            state.SkipWithError("a sample condition is missing");
            return false;
        }
        return true;
    }
    void give_all()
    {
        for (const auto& u : all) {
            u->clear_conditions();
            for (const auto* c : conditions)
                u->add_condition(*c, long_turns);
        }
    }
    std::vector<const halvex::info::conditioninf_t*> conditions;
    std::vector<std::shared_ptr<unit::unit_t>> all;
};

void BM_StepUnitConditionsWithPresentation(benchmark::State& state)
{
    condition_scene_t s;
    if (!s.ready(state)) return;
    s.give_all();
    act::order_list_t list;
    for (auto _ : state) {
        for (const auto& u : s.all)
            logic::step_unit_conditions(*u, list, nullptr, false);
        benchmark::DoNotOptimize(list.size());
        list.clear();
    }
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_StepUnitConditionsWithPresentation)->Unit(benchmark::kMicrosecond);

void BM_PlainWalkOfConditionTables(benchmark::State& state)
{
    condition_scene_t s;
    if (!s.ready(state)) return;
    s.give_all();
    for (auto _ : state) {
        for (const auto& u : s.all)
            for (auto& [key, entry] : u->conditions_mut())
                entry.remaining -= 1;
        benchmark::ClobberMemory();
    }
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_PlainWalkOfConditionTables)->Unit(benchmark::kMicrosecond);

// Every enemy in turn takes the next condition from the player; the tables start empty.
void BM_ApplyConditionWithActionSink(benchmark::State& state)
{
    condition_scene_t s;
    if (!s.ready(state)) return;
    const halvex::info::skillinf_t row{};
    std::int64_t suborders = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (const auto& u : s.all)
            u->clear_conditions();
        auto action = act::make_action(act::user_t(*s.player, false, false), 0, false, nullptr, 0, row, nullptr);
        state.ResumeTiming();
        for (int i = 0; i < applies; ++i) {
            unit::unit_t& target = *s.all[std::size_t(i) % s.all.size()];
            const auto& condition = *s.conditions[std::size_t(i / int(s.all.size())) % s.conditions.size()];
            const logic::applied_condition_t applied =
                logic::apply_condition(*s.player, target, condition, 0, logic::record_duration, 0);
            logic::make_unit_action_suborders_cb(*action, target, applied.ids_before, target.held_conditions(),
                                                 {condition.key()});
        }
        suborders += std::int64_t(action->suborders.size());
        state.PauseTiming();
        action.reset();
        state.ResumeTiming();
    }
    state.counters["suborders"] = benchmark::Counter(double(suborders), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ApplyConditionWithActionSink)->Unit(benchmark::kMicrosecond);

void BM_PlainMapInserts(benchmark::State& state)
{
    for (auto _ : state) {
        std::map<std::int32_t, std::int32_t> tables;
        for (int i = 0; i < applies; ++i)
            tables[(i % scene_units) * 16 + (i / scene_units) % int(std::size(condition_ids))] = long_turns;
        benchmark::DoNotOptimize(tables.size());
    }
}
BENCHMARK(BM_PlainMapInserts)->Unit(benchmark::kMicrosecond);

// Each gain starts from an empty gauge and reaches the middle of the table.
void BM_GainDpOverFullDeviltryTable(benchmark::State& state)
{
    condition_scene_t s;
    if (!s.ready(state)) return;
    std::int64_t listed = 0;
    for (auto _ : state) {
        halvex::data::party_record()->edit().gauge = 0.0f;
        const logic::dp_result_t r = logic::gain_dp(*s.player, 500);
        listed += std::int64_t(r.ids.size());
    }
    state.counters["rows"] = double(halvex::info::deviltry_table().size());
    state.counters["skills_listed"] = benchmark::Counter(double(listed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GainDpOverFullDeviltryTable)->Unit(benchmark::kMicrosecond);

void BM_OneSkillLookup(benchmark::State& state)
{
    condition_scene_t s;
    if (!s.ready(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(find_skillinf_by_key(first_extra_skill + extra_deviltry_skills / 2));
}
BENCHMARK(BM_OneSkillLookup);

void BM_TurnUpkeepOfSixtyUnits(benchmark::State& state)
{
    condition_scene_t s;
    if (!s.ready(state)) return;
    s.give_all();
    act::order_list_t list;
    for (auto _ : state) {
        state.PauseTiming();
        s.heal();
        list.clear();
        state.ResumeTiming();
        for (const auto& u : s.all) {
            if (u == s.player)
                logic::player_turn_upkeep(*u, list, nullptr);
            else
                logic::emit_on_enemy(*u, list, nullptr, 0);
        }
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_TurnUpkeepOfSixtyUnits)->Unit(benchmark::kMicrosecond);

} // namespace
