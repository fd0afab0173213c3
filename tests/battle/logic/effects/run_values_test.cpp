// The run-wide values a use changes: the hunger counter, the queue of handed-over skills and
// the player's two vitality bonuses with their bounds and lines.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/effect_row_fixture.h"
#include "battle/logic/effects/run_values.h"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

namespace {

using namespace conditions;
using ::testing::ElementsAre;

constexpr std::int32_t handed_skill = 0x22000420, other_handed_skill = 0x22000421;
constexpr float none_value = std::numeric_limits<float>::quiet_NaN();

halvex::info::skillinf_t vital_row(std::int32_t whole, float real)
{
    halvex::info::skillinf_t row{};
    row.set(0, 0x22000430);
    row.set(28, 80);
    row.set(32, whole);
    row.set(52, real);
    return row;
}
halvex::info::skillinf_t handover_row(std::int32_t skill, std::int32_t value)
{
    halvex::info::skillinf_t row{};
    row.set(0, 0x22000431);
    row.set(28, 84);
    row.set(32, skill);
    row.set(36, value);
    return row;
}

class run_values_test : public effect_row_fixture {
protected:
    void more_tables() override
    {
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, handed_skill), record_builder(88).i32(0, other_handed_skill)});
        texts.set(1, player_kind, {"Hero"});
        for (int id : {309, 310, 311, 312})
            texts.set(2, id, {"L" + std::to_string(id) + " <unit> <num>"});
    }
    static halvex::data::dungeon_run_value_t& run() { return halvex::data::dungeon_run_record()->edit(); }
    outcome_t vital(const std::shared_ptr<units::unit_t>& target, std::int32_t whole, float real)
    {
        return hit_and_apply(action_of<logic::append_vital_t>(player_here(), vital_row(whole, real)), target);
    }
    void hand_over(std::int32_t skill, std::int32_t value)
    {
        action_of<logic::handover_t>(player_here(), handover_row(skill, value)).after_compute({}, 2);
    }
};

TEST_F(run_values_test, ARealChangeNeedsAWholePart)
{
    struct case_t {
        const char* name;
        float real;
        double bonus_after;
        std::vector<std::string> lines;
    } cases[] = {
        {"a half counts as none", 0.5f, 10.0, {}},
        {"so does -0.7", -0.7f, 10.0, {}},
        {"NaN is none", none_value, 10.0, {}},
        {"a rise logs its whole part", 3.5f, 13.5, {"L309 [80ffff]Hero[] 3"}},
        {"a fall logs its size", -2.5f, 7.5, {"L310 [80ffff]Hero[] 2"}},
    };
    const auto player = player_here();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        run().vitality_bonus = 10.0;
        const outcome_t out = vital(player, 0, c.real);
        EXPECT_TRUE(out.applied);
        EXPECT_DOUBLE_EQ(run().vitality_bonus, c.bonus_after);
        EXPECT_EQ(log_lines(), c.lines);
        EXPECT_EQ(suborders_of<act::show_hp_t>().size(), c.lines.size()) << "the HP is shown with each real change";
    }
}

TEST_F(run_values_test, BothBonusesStopAtTheirBounds)
{
    const auto player = player_here();
    run().vitality_bonus = 99990.0;
    run().second_vitality_bonus = 99990;
    vital(player, 50, 50.0f);
    EXPECT_DOUBLE_EQ(run().vitality_bonus, 99999.0);
    EXPECT_EQ(run().second_vitality_bonus, 99999);
    EXPECT_THAT(log_lines(), ElementsAre("L309 [80ffff]Hero[] 50", "L311 [80ffff]Hero[] 50"));

    use_act.reset();
    run().vitality_bonus = -99990.0;
    run().second_vitality_bonus = -99990;
    vital(player, INT32_MIN + 1, -3.0e9f);
    EXPECT_DOUBLE_EQ(run().vitality_bonus, -99999.0);
    EXPECT_EQ(run().second_vitality_bonus, -99999) << "no wrap-around of the sum";
    ASSERT_EQ(log_lines().size(), 2u);
    EXPECT_THAT(log_lines()[1], ::testing::StartsWith("L312 "));
}

TEST_F(run_values_test, ARowWithoutChangesOnlyMarksTheRunRecordChanged)
{
    const auto player = player_here();
    run().second_vitality_bonus = 4;
    halvex::data::dungeon_run_record()->ensure_encoded();
    ASSERT_TRUE(halvex::data::dungeon_run_record()->stored_valid());
    for (std::int32_t whole : {0, INT32_MIN}) {
        SCOPED_TRACE(whole);
        const outcome_t out = vital(player, whole, none_value);
        EXPECT_TRUE(out.applied);
        EXPECT_FALSE(halvex::data::dungeon_run_record()->stored_valid());
        EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().second_vitality_bonus, 4);
        EXPECT_TRUE(use_act->suborders.empty());
        halvex::data::dungeon_run_record()->ensure_encoded();
    }
}

TEST_F(run_values_test, OnlyThePlayerIsHit)
{
    const auto imp = foe_of(enemy_kind);
    const outcome_t out = vital(imp, 5, 5.0f);
    EXPECT_FALSE(out.hit);
    EXPECT_FALSE(out.applied);
    EXPECT_EQ(run().second_vitality_bonus, 0);
    EXPECT_DOUBLE_EQ(run().vitality_bonus, 0.0);
}

TEST_F(run_values_test, ALoweredBonusShowsNoHpAboveTheNewMaximum)
{
    const auto player = player_here();
    const double max_before = player->max_hp();
    player->set_hp(max_before, false, max_before);
    vital(player, 0, -10.0f);
    EXPECT_DOUBLE_EQ(player->max_hp(), max_before - 10.0) << "the maximum follows the bonus";
    EXPECT_DOUBLE_EQ(player->hp_clamped(), player->max_hp());
    const auto shown = suborders_of<act::show_hp_t>();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_DOUBLE_EQ(shown[0]->hp, player->max_hp());
    EXPECT_DOUBLE_EQ(shown[0]->hp_max, player->max_hp());

    use_act.reset();
    vital(player, 0, 10.0f);
    EXPECT_DOUBLE_EQ(player->max_hp(), max_before);
    EXPECT_DOUBLE_EQ(player->hp(), max_before - 10.0) << "a raised bonus heals nothing";
}

TEST_F(run_values_test, HpAboveTheMaximumIsCutBeforeTheBonusRises)
{
    const auto player = player_here();
    const double max_before = player->max_hp();
    player->set_hp(max_before + 5.0, false, max_before); // the player's HP is stored as given
    vital(player, 0, 10.0f);
    EXPECT_DOUBLE_EQ(player->max_hp(), max_before + 10.0);
    EXPECT_DOUBLE_EQ(player->hp(), max_before) << "cut at the maximum it had, then the bonus rose";
}

TEST_F(run_values_test, TheHungerCounterStartsOver)
{
    logic::logic_state(*battle).hunger_counter = 150;
    auto& reset = action_of<logic::reset_hunger_t>(player_here(), vital_row(0, none_value));
    EXPECT_TRUE(reset.before_compute({}));
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 0);
}

TEST_F(run_values_test, HandedOverSkillsQueueByTheirValueAndUnknownOnesNot)
{
    EXPECT_TRUE(logic::logic_state(*battle).pending_skills.entries.empty()) << "a new battle starts with none";
    hand_over(0x22000499, 7);
    EXPECT_TRUE(logic::logic_state(*battle).pending_skills.entries.empty()) << "a skill the table lacks";

    hand_over(handed_skill, 5);
    hand_over(other_handed_skill, 9);
    hand_over(handed_skill, 1);
    ASSERT_EQ(logic::logic_state(*battle).pending_skills.entries.size(), 3u);
    const halvex::battle::pending_skill_t* top = logic::logic_state(*battle).pending_skills.top();
    EXPECT_EQ(top->skill->id(), other_handed_skill);
    EXPECT_EQ(top->value, 9);
    EXPECT_EQ(top->a, 0);
    EXPECT_EQ(top->b, -1);
    EXPECT_FALSE(top->done);

    logic::logic_state(*battle).pending_skills.entries.clear();
    logic::logic_state(*battle).pending_skills.lowest_first = true;
    for (std::int32_t value : {5, 9, 1, 3})
        hand_over(handed_skill, value);
    EXPECT_EQ(logic::logic_state(*battle).pending_skills.top()->value, 1);
}

} // namespace
