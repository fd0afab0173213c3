// Level results: the level lines, the skills a new level makes available for the unit and the
// other playable races, and the learners' flashes.
#include "attack_fixture.h"
#include "battle/act/orders.h"
#include "battle/logic/level_results.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t own_skill = 0x22000501, older_skill = 0x22000502, other_skill = 0x22000503,
                       third_skill = 0x22000504;

// A master row of playable race `id`: {skill, from level, bound} entries.
record_builder master_row(std::int32_t id, std::vector<std::array<std::int32_t, 3>> entries)
{
    record_builder r(128);
    r.i32(0, id);
    std::size_t at = 8;
    for (const auto& [skill, from, to] : entries) {
        r.i32(at, skill).i16(at + 4, std::int16_t(from)).i16(at + 6, std::int16_t(to));
        at += 12;
    }
    return r;
}

class level_results_test : public attack_fixture {
protected:
    void write_tables() override
    {
        write_table("btUnit", 76, {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100)});
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, own_skill), record_builder(88).i32(0, older_skill),
                     record_builder(88).i32(0, other_skill), record_builder(88).i32(0, third_skill)});
        // Race 10 learns its skill at 3 and knew the older one from 1; race 20 learns at 2; race
        // 30 at 2.
        write_table("btMaster", 128,
                    {master_row(10, {{own_skill, 3, 99}, {older_skill, 1, 99}}), master_row(20, {{other_skill, 2, 99}}),
                     master_row(30, {{third_skill, 2, 99}})});
    }
};

TEST_F(level_results_test, LinesFollowTheKindAndTheOtherRaces)
{
    struct case_t {
        const char* name;
        logic::level_result_t result;
        std::size_t lines;
        bool learner;
    } cases[] = {
        {"a level-down: one line, no skills", {-1, 3, 2}, 1, false},
        {"a rise without a new best level learns nothing", {1, 1, 3}, 1, false},
        // The level line, race 10's new skill, race 20's (race 30 is not another playable
        // character of the player's party).
        {"a new best level: own and other race's skills", {2, 1, 3}, 3, true},
        {"no change", {0, 1, 1}, 0, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const logic::level_lines_t out = logic::level_result_lines(*hero, c.result, 0);
        EXPECT_EQ(out.lines.size(), c.lines);
        EXPECT_EQ(out.learners.count(act::unit_id_t(hero->id)), c.learner ? 1u : 0u);
    }
}

TEST_F(level_results_test, AKnownSkillIsNeverAnnouncedAgain)
{
    logic::level_lines_t out;
    logic::category_skills_t category;
    EXPECT_FALSE(logic::learn_skills_between(out, *hero, 10, 3, 4, category));
    EXPECT_TRUE(out.lines.empty());
    EXPECT_TRUE(logic::learn_skills_between(out, *hero, 10, 2, 3, category));
    EXPECT_EQ(out.lines.size(), 1u) << "only the new skill, not the older one";
}

TEST_F(level_results_test, ActionAndTurnFormsRecordTheirOrders)
{
    act_for(*hero, row_with(1.0f));
    const std::size_t before = use_act->suborders.size();
    logic::emit_level_up(*use_act, *hero, {2, 1, 3}, 0, 1);
    // The level-up, three lines, the learner's flash.
    ASSERT_EQ(use_act->suborders.size(), before + 5);
    EXPECT_NE(dynamic_cast<const act::show_levelup_t*>(use_act->suborders[before].get()), nullptr);
    const auto* flash = dynamic_cast<const act::singly_so*>(use_act->suborders.back().get());
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(flash->singly_id, 345);

    act::order_list_t orders;
    logic::emit_level_orders(orders, *hero, {-1, 3, 2}, nullptr, 0, 0);
    ASSERT_EQ(orders.size(), 2u) << "the level change and its line";
    EXPECT_NE(dynamic_cast<const act::change_lv_t*>(orders[0].get()), nullptr);
    orders.clear();
    logic::emit_level_orders(orders, *hero, {0, 1, 1}, nullptr, 0, 0);
    EXPECT_TRUE(orders.empty());
}

} // namespace
