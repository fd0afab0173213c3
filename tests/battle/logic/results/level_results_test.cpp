// Level results: the level lines, the skills a new level makes available for the unit and the
// other playable races, and the learners' flashes.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/passives/passive_predicates_log.h"
#include "battle/logic/results/level_results.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t own_skill = 0x22000501, older_skill = 0x22000502, other_master_skill = 0x22000503,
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
                     record_builder(88).i32(0, other_master_skill), record_builder(88).i32(0, third_skill)});
        // Race 10 learns its skill at 3 and knew the older one from 1; race 20 learns at 2; race
        // 30 at 2.
        write_table("btMaster", 128,
                    {master_row(10, {{own_skill, 3, 99}, {older_skill, 1, 99}}),
                     master_row(20, {{other_master_skill, 2, 99}}), master_row(30, {{third_skill, 2, 99}})});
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

// Two category skills both characters learn at level 2: the first makes the player's combined
// skill (passives 145 and 146), the second has no such entries.
constexpr std::int32_t shared_skill = 0x13000001, lone_skill = 0x13000002, combined_skill = 0x22000505;
constexpr std::int32_t party_passives = 0x2C000001; // the passives every party member has

class combined_skill_test : public level_results_test {
protected:
    void write_tables() override
    {
        level_results_test::write_tables();
        write_table("btSkill", 88,
                    {record_builder(88).i32(0, shared_skill), record_builder(88).i32(0, lone_skill),
                     record_builder(88).i32(0, combined_skill)});
        write_table("btMaster", 128,
                    {master_row(10, {{shared_skill, 2, 99}, {lone_skill, 2, 99}}),
                     master_row(20, {{shared_skill, 2, 99}, {lone_skill, 2, 99}})});
        write_table("btPassive", 48,
                    {passive(party_passives, 145, shared_skill).i32(20, 7),
                     passive(party_passives, 146, combined_skill).i32(20, 0x10007),
                     passive(party_passives, 146, older_skill).i32(20, 8)});
        texts.set(1, 10, {"Ren"});
        texts.set(1, 20, {"Aki"});
        texts.set(1, combined_skill, {"Twin Blade"});
        texts.set(1, shared_skill, {"Shared"});
        texts.set(1, lone_skill, {"Lone"});
        texts.set(2, 3, {"up <unit>"});
        texts.set(2, 5, {"learns <unit> <skill>"});
        texts.set(2, combined_text, {"together <unit> <str> <skill>"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        level_results_test::TearDown();
    }
    static constexpr int combined_text = 328;
    halvex::battle::bt_text_table_t texts;
};

TEST_F(combined_skill_test, ASkillBothCharactersLearnGivesThePlayersCombinedLineInstead)
{
    const logic::level_lines_t out = logic::level_result_lines(*hero, {2, 1, 3}, 0);
    std::vector<std::string> lines;
    for (const auto& l : out.lines)
        lines.push_back(l.str());
    // The shared skill: one combined line for the matching passive 146 entry (low 16 bits 7)
    // and none per character; the lone skill: one line per character, in race order.
    const std::vector<std::string> expected = {
        "up [80ffff]Ren[]",
        "together [80ffff]Ren[] Aki [ff80ff]Twin Blade[]",
        "learns [80ffff]Ren[] [ff80ff]Lone[]",
        "learns [80ffff]Aki[] [ff80ff]Lone[]",
    };
    EXPECT_EQ(lines, expected);
}

// The passive walk of kind 145 by itself: a record of the skill walks the kind-146 records of
// its key, and the first of them that logs ends that walk.
TEST_F(combined_skill_test, Kind145WalksTheKind146RecordsOfItsKey)
{
    const std::int32_t smaller = 10, larger = 20;
    const struct {
        const char* name;
        std::int32_t skill;
        bool answer;
        std::vector<std::string> lines;
    } cases[] = {
        {"the shared skill", shared_skill, true, {"together [80ffff]Ren[] Aki [ff80ff]Twin Blade[]"}},
        {"a skill no record names", lone_skill, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<halvex::battle::act::text_t> out;
        EXPECT_EQ(hero->has_passive_if(145, logic::passive::combined_skill_t{*hero, c.skill, smaller, larger, out}),
                  c.answer);
        std::vector<std::string> lines;
        for (const auto& l : out)
            lines.push_back(l.str());
        EXPECT_EQ(lines, c.lines);
    }

    halvex::info::passiveinf_t first{}, other{};
    first.set(16, combined_skill);
    first.set(20, 0x30007);
    other.set(20, 8);
    std::vector<halvex::battle::act::text_t> out;
    const std::int32_t key = 0x7;
    const logic::passive::combined_line_t line{key, smaller, larger, out};
    EXPECT_FALSE(line(other)) << "another key";
    EXPECT_TRUE(line(first)) << "the high half of the key is not compared";
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].str(), "together [80ffff]Ren[] Aki [ff80ff]Twin Blade[]");
}

} // namespace
