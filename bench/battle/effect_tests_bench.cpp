// The AI's tests of effect rows over the sample tables, through the evaluator's memo and
// called directly, side by side: 60 units (the player and 59 enemies) and 10 rows of one kind,
// the attack's test and the recovery's worth. Each unit sits in two neighbouring direction
// groups, as a unit in reach of two facings does, so the memo answers it the second time.
// The deciding unit is the first enemy; the enemies' HP is spread from empty to full so that
// the recovery test reaches its draw for some and stops at the threshold for others.
#include "battle/info/records.h"
#include "battle/logic/judging/attack_check.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/logic/judging/repair_worth.h"
#include "turn_scene.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {
using namespace halvex::battle;

constexpr int scene_units = 60, rows = 10, directions = 8;

void prepare_folder()
{
    static const bool done = [] {
        bench_battle::prepare_folder(std::filesystem::path(BENCH_BINARY_DIR) / "effect_tests_program", BENCH_DATA_DIR,
                                     {"info", "config", "floor", "text"});
        return true;
    }();
    (void)done;
}

// Attack rows, half of them hold-breaking (byte 84 bit 7); recovery rows alternate between the
// unit's own HP (10) and the other unit's (23).
std::vector<halvex::info::skillinf_t> make_rows(std::int32_t kind)
{
    std::vector<halvex::info::skillinf_t> out(rows);
    for (int i = 0; i < rows; ++i) {
        halvex::info::skillinf_t& r = out[std::size_t(i)];
        r.set(0, 0x22000300 + i);
        r.set(28, kind);
        if (kind == 2 && i % 2) r.raw[84] |= 0x80;
        if (kind == 3) r.set(36, i % 2 ? 23 : 10);
    }
    return out;
}

struct effect_scene_t : bench_battle::scene_t {
    effect_scene_t() : bench_battle::scene_t(prepare_folder, scene_units, 0)
    {
        for (const auto& [key, u] : b->units)
            all.push_back(u);
        const auto foes = enemies();
        for (std::size_t i = 0; i < foes.size(); ++i)
            foes[i]->set_hp_limited(foes[i]->max_hp() * double(i) / double(foes.size()), false);
        if (!foes.empty()) self = foes.front();
        groups.resize(directions);
        for (int d = 0; d < directions; ++d)
            groups[std::size_t(d)].direction = d;
        for (std::size_t i = 0; i < all.size(); ++i) {
            groups[i % directions].targets.push_back(all[i]);
            groups[(i + 1) % directions].targets.push_back(all[i]);
        }
    }
    bool ready(benchmark::State& state) const { return self && bench_battle::scene_t::ready(state, scene_units); }
    // Every row through a fresh memo, as the AI weighs one skill.
    void through_memo(const std::vector<halvex::info::skillinf_t>& rows_of_kind, logic::evaluator_t evaluator)
    {
        for (const auto& row : rows_of_kind) {
            logic::memo_t memo;
            logic::direction_set_t marked;
            for (auto& g : groups)
                g.count = 0;
            benchmark::DoNotOptimize(logic::evaluate_effect_groups(*self, groups, row, memo, evaluator, &marked, true));
        }
    }

    std::vector<std::shared_ptr<unit::unit_t>> all;
    std::shared_ptr<unit::unit_t> self;
    std::vector<logic::direction_group_t> groups;
};

void BM_AttackTestThroughMemo(benchmark::State& state)
{
    effect_scene_t s;
    if (!s.ready(state)) return;
    const auto attack_rows = make_rows(2);
    const logic::evaluator_t evaluator = logic::evaluator_for_kind(2);
    for (auto _ : state)
        s.through_memo(attack_rows, evaluator);
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_AttackTestThroughMemo)->Unit(benchmark::kMicrosecond);

void BM_AttackTestDirect(benchmark::State& state)
{
    effect_scene_t s;
    if (!s.ready(state)) return;
    const auto attack_rows = make_rows(2);
    for (auto _ : state)
        for (const auto& row : attack_rows)
            for (const auto& u : s.all)
                benchmark::DoNotOptimize(logic::attack_ai_check(*s.self, *u, row, 0));
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_AttackTestDirect)->Unit(benchmark::kMicrosecond);

void BM_RecoveryWorthThroughMemo(benchmark::State& state)
{
    effect_scene_t s;
    if (!s.ready(state)) return;
    const auto repair_rows = make_rows(3);
    const logic::evaluator_t evaluator = logic::evaluator_for_kind(3);
    for (auto _ : state)
        s.through_memo(repair_rows, evaluator);
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_RecoveryWorthThroughMemo)->Unit(benchmark::kMicrosecond);

void BM_RecoveryWorthDirect(benchmark::State& state)
{
    effect_scene_t s;
    if (!s.ready(state)) return;
    const auto repair_rows = make_rows(3);
    for (auto _ : state)
        for (const auto& row : repair_rows)
            for (const auto& u : s.all)
                benchmark::DoNotOptimize(logic::repair_worth_verdict(row, *s.self, *u));
    state.counters["units"] = double(s.all.size());
}
BENCHMARK(BM_RecoveryWorthDirect)->Unit(benchmark::kMicrosecond);

} // namespace
