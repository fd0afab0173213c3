// The condition, inflict, balloon and copy actions, and the passive-driven conditions.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/conditions/condition_actions.h"
#include "battle/logic/conditions/condition_display.h"
#include "battle/logic/executor/effect_factory.h"
#include "battle/logic/giving_fixture.h"
#include "battle/logic/passives/passive_conditions.h"
#include "battle/logic/passives/passive_predicates_conditions.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {
using namespace giving;
constexpr float unset = std::numeric_limits<float>::quiet_NaN();

info::skillinf_t condition_skill(std::int32_t condition_id, float near_chance, float far_chance)
{
    record_builder r(88);
    r.i32(0, 0x22000300).i32(28, 4).i32(32, condition_id).i32(36, INT_MIN).i32(40, INT_MIN).i32(44, INT_MIN);
    r.f32(52, near_chance).f32(56, far_chance).f32(60, unset);
    info::skillinf_t row{};
    const auto bytes = r.bytes();
    std::copy(bytes.begin(), bytes.end(), row.raw);
    return row;
}

class condition_actions_test : public conditions_test {
protected:
    std::size_t mark_suborders() const
    {
        std::size_t n = 0;
        for (const auto& so : use_act->suborders)
            n += dynamic_cast<const act::actor_condition_so*>(so.get()) != nullptr;
        return n;
    }
    void stand(unit_t& u, std::int32_t x, std::int32_t z) { u.set_area({x, z, x + 1, z + 1}); }
};

TEST_F(condition_actions_test, TheChanceDependsOnDistanceAndNaNLeavesItToResistance)
{
    stand(*hero, 5, 5);
    logic::fighter_t target(foe);
    struct case_t {
        const char* name;
        float near_chance, far_chance;
        std::int32_t x, z, verdict;
    };
    const case_t cases[] = {
        {"both unset: the resistance roll alone", unset, unset, 9, 9, 0},
        {"near only, far away: still the near chance", 0.0f, unset, 9, 9, -1},
        {"diagonal neighbour reads the near chance", 1.0f, 0.0f, 6, 6, 0},
        {"two cells away reads the far chance", 1.0f, 0.0f, 7, 5, -1},
        {"150 always takes hold", 150.0f, 0.0f, 5, 6, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const info::skillinf_t skill = condition_skill(rival_a, c.near_chance, c.far_chance);
        logic::condition_t action(use_act.get(), user.get(), nullptr, nullptr, &skill, nullptr);
        stand(*foe, c.x, c.z);
        EXPECT_EQ(action.fixed_chance(target, cond(rival_a)), c.verdict);
    }
}

TEST_F(condition_actions_test, AConditionTakesHoldOnAHitAndAResistedOneLeavesNoEffect)
{
    stand(*hero, 5, 5);
    stand(*foe, 5, 6);
    logic::fighter_t target(foe);
    const info::skillinf_t skill = condition_skill(rival_a, 150.0f, unset);
    logic::condition_t action(use_act.get(), user.get(), nullptr, nullptr, &skill, nullptr);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    s.hit_state = action.is_hit(target) ? 2 : 0;
    EXPECT_TRUE(action.apply(s, target));
    EXPECT_TRUE(foe->holds_condition(rival_a));

    auto resister = enemy(resisting_kind, 1, enemy_flag, battle.get());
    stand(*resister, 5, 4);
    logic::fighter_t immune(resister);
    const info::skillinf_t resisted_skill = condition_skill(resisted, 150.0f, unset);
    logic::condition_t second(use_act.get(), user.get(), nullptr, nullptr, &resisted_skill, nullptr);
    act::subject_t& r = logic::subject_of(*use_act, *resister);
    r.hit_state = 0;
    std::int32_t outcome = 0;
    EXPECT_FALSE(second.deliver(r, outcome, immune, true, {})) << "a single passive 3 value of 1.0 is immunity";
    EXPECT_EQ(outcome, 1) << "a missed outcome becomes no effect";
    EXPECT_FALSE(second.apply(r, immune)) << "a target that was not hit gets nothing";
}

TEST_F(condition_actions_test, AnInflictOnATargetTheAttackMissedDoesNothing)
{
    logic::fighter_t target(foe);
    logic::inflict_t action(use_act.get(), user.get(), nullptr, nullptr, logic::synthetic_effect_record(28), nullptr);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    for (const std::int32_t outcome : {0, 1}) {
        s.hit_state = outcome;
        EXPECT_FALSE(action.apply(s, target));
    }
}

TEST_F(condition_actions_test, ABalloonShowsTheUserOnlyWhenItsRowAsks)
{
    logic::fighter_t target(foe);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    for (const std::int32_t word : {0, 1}) {
        SCOPED_TRACE(word);
        use_act->suborders.clear();
        info::skillinf_t row6{};
        row6.set(28, 6);
        row6.set(32, word);
        logic::balloon_t balloon(use_act.get(), user.get(), nullptr, nullptr, &row6, nullptr);
        EXPECT_TRUE(balloon.apply(s, target));
        EXPECT_EQ(mark_suborders(), word ? 2u : 1u);
    }
}

TEST_F(condition_actions_test, CopiesAreRefusedOnTheUserAndAnswerTrueWithNothingToCopy)
{
    logic::fighter_t target(foe);
    info::skillinf_t row61{};
    row61.set(28, 61);
    logic::copy_conditions_t copy(use_act.get(), user.get(), nullptr, nullptr, &row61, nullptr);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    s.hit_state = 2;
    act::subject_t& self = logic::subject_of(*use_act, *hero);
    self.hit_state = 2;
    EXPECT_FALSE(copy.apply(self, *user)) << "copying onto the user itself";
    EXPECT_TRUE(copy.apply(s, target)) << "nothing copyable still answers true";
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(logic::copy_ai_check(*hero, *foe, row61, 0), 2);
}

TEST_F(condition_actions_test, ACopyGivesTheTargetTheConditionsItMayTakeAndShowsEach)
{
    hero->add_condition(cond(copyable), 3);
    hero->add_condition(cond(rival_a), 3);
    logic::fighter_t target(foe);
    info::skillinf_t row61{};
    row61.set(28, 61);
    EXPECT_EQ(logic::copy_ai_check(*hero, *foe, row61, 0), 0) << "a copyable condition the target lacks";
    logic::copy_conditions_t copy(use_act.get(), user.get(), nullptr, nullptr, &row61, nullptr);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    s.hit_state = 2;
    EXPECT_TRUE(copy.apply(s, target));
    EXPECT_EQ(foe->held_conditions(), std::vector<std::int32_t>{copyable}) << "only the other-side copy bit counts";
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].now, std::vector<std::int32_t>{copyable});
    EXPECT_EQ(logic::copy_ai_check(*hero, *foe, row61, 0), 2) << "nothing left to copy";
}

TEST_F(condition_actions_test, MarkedConditionsAreAnsweredWithOneLine)
{
    auto answering = enemy(answering_kind, 1, enemy_flag, battle.get());
    logic::fighter_t target(answering);
    target.marked_condition = rival_a;
    target.marked_count = 2;
    logic::bad_condition_t bad(use_act.get(), user.get(), nullptr, nullptr, logic::synthetic_effect_record(60),
                               nullptr);
    bad.after_compute({&target}, 2);
    std::vector<std::string> lines;
    for (const auto& so : use_act->suborders)
        if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(so.get())) lines.push_back(log->text.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().substr(0, 3), "269") << "two marked conditions";
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("269", 0) == 0; }), 1)
        << "one answer line for all the conditions given";
    EXPECT_EQ(changes.size(), 3u) << "three passive 114 entries, three changes";
    EXPECT_TRUE(answering->holds_condition(rival_a));
    EXPECT_TRUE(answering->holds_condition(fixed));
    EXPECT_EQ(mark_suborders(), 1u);
}

TEST_F(condition_actions_test, NoHugNoHugConditions)
{
    logic::hug_condition_t hug(use_act.get(), user.get(), nullptr, nullptr, logic::synthetic_effect_record(64),
                               nullptr);
    hug.after_compute({user.get()}, 2);
    EXPECT_TRUE(changes.empty());
    EXPECT_TRUE(use_act->suborders.empty());
}

// The records of kinds 114 and 120 one by one: a missing condition gives nothing, the first
// that takes uses up the held line, and a hug's gift marks an unmarked hit state only.
TEST_F(condition_actions_test, AnswerAndHugRecordsGiveTheirConditions)
{
    logic::bad_condition_t bad(use_act.get(), user.get(), nullptr, nullptr, logic::synthetic_effect_record(60),
                               nullptr);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    logic::fighter_t target(foe);
    info::passiveinf_t missing{}, present{};
    missing.set(16, 0x24000999);
    present.set(16, rival_a);

    act::text_t line("answer");
    bool given = false;
    const logic::passive::condition_answer_t answer{bad, s, target, line, given};
    EXPECT_FALSE(answer(missing));
    EXPECT_FALSE(given);
    EXPECT_EQ(line.str(), "answer") << "the line waits for a condition that takes";
    EXPECT_FALSE(answer(present)) << "a visitor: the walk goes on";
    EXPECT_TRUE(given);
    EXPECT_TRUE(line.str().empty());
    EXPECT_TRUE(foe->holds_condition(rival_a));

    const struct {
        const char* name;
        std::int32_t condition, hit_state_before, hit_state_after;
        bool given;
    } cases[] = {
        {"a missing condition", 0x24000999, 0, 0, false},
        {"an unmarked hit state becomes a hit", fixed, 0, 2, true},
        {"a marked one stays", fixed, 3, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        info::passiveinf_t record{};
        record.set(16, c.condition);
        std::int32_t hit_state = c.hit_state_before;
        bool gave = false;
        EXPECT_FALSE((logic::passive::hug_answer_t{bad, s, target, hit_state, gave}(record)));
        EXPECT_EQ(hit_state, c.hit_state_after);
        EXPECT_EQ(gave, c.given);
    }
}

} // namespace
