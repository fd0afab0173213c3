// How a unit judges an effect row over direction groups of candidates, with the memo and the
// direction set, and the two rolls before a unit acts.
#include "battle/btConfig/bt_config.h"
#include "battle/info/records.h"
#include "battle/logic/core/executor_streams.h"
#include "battle/logic/core/use.h"
#include "battle/logic/judging/evaluation.h"
#include "battle/unit/unit_fixture.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
using halvex::info::skillinf_t;

constexpr std::int32_t confused_decider_kind = 505, steady_decider_kind = 506;

// The evaluator answers by the target's unit id and records whom it was asked about, with
// the deciding unit's direction at the time.
struct evaluator_calls_t {
    std::map<std::int32_t, std::int32_t> answers;
    std::vector<std::pair<std::int32_t, std::int32_t>> asked; // {unit id, facing}
};
evaluator_calls_t* evaluator_calls = nullptr;
std::int32_t recording_evaluator(unit_t& self, unit_t& target, const skillinf_t&, std::int32_t)
{
    evaluator_calls->asked.push_back({target.id, self.dir});
    const auto it = evaluator_calls->answers.find(target.id);
    return it == evaluator_calls->answers.end() ? logic::verdict::neither : it->second;
}

class evaluation_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        evaluator_calls = &record;
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100, 2), kind_row(valet_kind, 0, 40),
                     kind_row(confused_decider_kind, 1, 10), kind_row(steady_decider_kind, 1, 10)});
        write_table("btPassive", 48,
                    {passive(confused_decider_kind, 26), passive(confused_decider_kind, 132),
                     passive(steady_decider_kind, 132)});
    }
    void TearDown() override
    {
        evaluator_calls = nullptr;
        unit_fixture::TearDown();
    }
    skillinf_t effect(std::uint32_t filter = 0)
    {
        skillinf_t r{};
        r.set(72, filter);
        return r;
    }
    evaluator_calls_t record;
};

TEST_F(evaluation_test, GroupsCountMarkAndRememberEachUnitOnce)
{
    auto self = enemy(enemy_kind);
    self->dir = 5;
    const auto a = enemy(enemy_kind), b = enemy(enemy_kind), c = enemy(enemy_kind);
    record.answers = {{a->id, logic::verdict::counts}, {b->id, logic::verdict::marks}, {c->id, 7}};
    std::vector<logic::direction_group_t> groups = {{0, 0, {a, b}}, {2, 0, {c, a}}, {4, 0, {nullptr}}};
    logic::memo_t memo;
    logic::direction_set_t directions;
    const skillinf_t row = effect();
    EXPECT_TRUE(logic::evaluate_effect_groups(*self, groups, row, memo, recording_evaluator, &directions, false));
    EXPECT_EQ(groups[0].count, 1);
    EXPECT_EQ(groups[1].count, 1) << "the memo's answer for a counts again";
    EXPECT_EQ(groups[2].count, 0);
    EXPECT_EQ(directions, (logic::direction_set_t{0}));
    // a was judged once, facing its first group's direction.
    const std::vector<std::pair<std::int32_t, std::int32_t>> asked = {{a->id, 0}, {b->id, 0}, {c->id, 2}};
    EXPECT_EQ(record.asked, asked);
    EXPECT_EQ(self->dir, 5) << "turned back";
    EXPECT_EQ(memo.size(), 3u);
}

TEST_F(evaluation_test, RejectedTargetsLeaveNoTrace)
{
    auto self = enemy(enemy_kind);
    const auto a = enemy(enemy_kind), b = enemy(enemy_kind);
    std::vector<logic::direction_group_t> groups = {{1, 0, {a}}, {3, 0, {b}}};
    logic::memo_t memo;
    logic::direction_set_t directions;
    const skillinf_t players_only = effect(0x03);
    EXPECT_FALSE(
        logic::evaluate_effect_groups(*self, groups, players_only, memo, recording_evaluator, &directions, false));
    EXPECT_EQ(groups[0].count + groups[1].count, 0);
    EXPECT_TRUE(directions.empty());
    EXPECT_TRUE(record.asked.empty());
    EXPECT_TRUE(memo.empty());
    std::vector<logic::direction_group_t> none;
    self->dir = 6;
    EXPECT_FALSE(logic::evaluate_effect_groups(*self, none, players_only, memo, recording_evaluator, nullptr, false));
    EXPECT_EQ(self->dir, 6);
}

TEST_F(evaluation_test, PlayerFirstPutsOnlyThePlayerAhead)
{
    auto self = enemy(enemy_kind);
    const std::shared_ptr<unit_t> e1 = enemy(enemy_kind), v = valet(), p = player(), e2 = enemy(enemy_kind);
    std::vector<logic::direction_group_t> groups = {{0, 0, {e1, v, p, e2}}, {1, 0, {e1}}};
    logic::memo_t memo;
    logic::evaluate_effect_groups(*self, groups, effect(), memo, recording_evaluator, nullptr, true);
    std::vector<std::int32_t> order;
    for (const auto& [id, dir] : record.asked)
        order.push_back(id);
    EXPECT_EQ(order, (std::vector<std::int32_t>{p->id, e1->id, v->id, e2->id}));
    EXPECT_EQ(groups[0].targets[0], e1) << "the group's own list keeps its order";
}

TEST_F(evaluation_test, CheckOneTarget)
{
    auto self = enemy(enemy_kind);
    self->dir = 3;
    const auto a = enemy(enemy_kind), b = enemy(enemy_kind), c = enemy(enemy_kind);
    record.answers = {
        {a->id, logic::verdict::counts}, {b->id, logic::verdict::marks}, {c->id, logic::verdict::not_candidate}};
    logic::memo_t memo;
    logic::direction_set_t directions;
    bool no_effect = false;
    const skillinf_t row = effect();
    EXPECT_FALSE(logic::check_effect_target(*self, c, row, memo, recording_evaluator, &directions, no_effect));
    EXPECT_FALSE(no_effect);
    EXPECT_TRUE(directions.empty());
    EXPECT_TRUE(logic::check_effect_target(*self, b, row, memo, recording_evaluator, &directions, no_effect));
    EXPECT_EQ(directions, (logic::direction_set_t{3}));
    EXPECT_FALSE(no_effect);
    EXPECT_TRUE(logic::check_effect_target(*self, a, row, memo, recording_evaluator, &directions, no_effect));
    EXPECT_TRUE(no_effect);
}

TEST_F(evaluation_test, PreActionRolls)
{
    skillinf_t plain{}, other{};
    plain.set(84, 1u << 7);
    struct case_t {
        const char* name;
        double chance;
        bool player, override_row;
        const skillinf_t* skill;
        std::int32_t kind;
        bool has_132, confused, draws;
    };
    const std::vector<case_t> cases = {
        {"a sure chance needs no draw", 1.0, false, false, &other, confused_decider_kind, true, true, false},
        {"a zero chance never succeeds", 0.0, false, false, &other, confused_decider_kind, true, false, false},
        {"a real chance draws", 0.5, false, false, &other, confused_decider_kind, true, false, true},
        {"without passive 26 nothing is drawn", 0.5, false, false, &other, steady_decider_kind, true, false, false},
        {"the player's plain use rolls", 1.0, true, false, &plain, confused_decider_kind, true, true, false},
        {"the player's other use does not", 1.0, true, false, &other, confused_decider_kind, false, false, false},
        {"nor one with an override row", 1.0, true, true, &plain, confused_decider_kind, false, false, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_config({{31, c.chance}});
        bt_config_unload();
        auto u = enemy(c.kind);
        if (c.player) u->flags = 0x0001;
        logic::use_t use(c.skill);
        if (c.override_row) use.override_skill = &other;
        std::uint32_t& stream = logic::stream_state(logic::pre_action_stream);
        stream = 4242u;
        const logic::pre_rolls_t rolls = logic::pre_action_rolls(*u, use);
        EXPECT_EQ(rolls.has_passive_132, c.has_132);
        std::uint32_t copy = 4242u;
        const bool drawn_win = c.draws && xorshift32_canonical(copy) < c.chance;
        EXPECT_EQ(rolls.passive_26_roll, c.confused || drawn_win);
        EXPECT_EQ(stream != 4242u, c.draws);
    }
}

} // namespace
