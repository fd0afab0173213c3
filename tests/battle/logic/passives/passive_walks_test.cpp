#include "battle/data/generators.h"
#include "battle/data/indexed_variables.h"
#include "battle/info/tables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/core/use.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/passives/passive_predicates_conditions.h"
#include "battle/logic/passives/passive_predicates_support.h"
#include "battle/logic/passives/passive_walks.h"
#include "battle/unit/appearance.h"

#include <gtest/gtest.h>
#include <vector>

using namespace halvex::battle;
using logic::SUPPORT::hit_support_passive_t;

namespace {

constexpr std::int32_t holder = 590, plain = 591, any_side_foe_kind = 592, sure_skill = 0x22000050,
                       other_skill = 0x22000051;
// Conditions that carry the passives, one record of a kind each (a unit kind's records would
// need their skill learnt).
constexpr std::int32_t no_skill_147 = 0x24000060, missing_147 = 0x24000061, helper_147 = 0x24000062,
                       helper_148 = 0x24000063, other_148 = 0x24000064;

// The passive order of four entries, given as the index each position ends up holding.
std::vector<int> passive_order_of_four()
{
    halvex::info::passiveinf_t records[4]{};
    std::vector<hit_support_passive_t> entries;
    for (const auto& r : records)
        entries.push_back({&r});
    logic::shuffle_passive_entries(entries);
    std::vector<int> order;
    for (const auto& e : entries)
        order.push_back(int(e.record - records));
    return order;
}

void seed_variables(std::int32_t high, std::int32_t low)
{
    halvex::data::set_signed_variable(10, high);
    halvex::data::set_signed_variable(11, low);
    halvex::data::forget_shared_generator();
}

class PassiveWalksTest : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        seed_variables(0, 0);
        halvex::data::clear_keyed_generators();
        decision_serial = 1;
        write_table("btUnit", 76,
                    {units::kind_row(units::player_kind, 0, 30, 1).i32(4, 11), units::kind_row(holder, 1, 100),
                     units::kind_row(plain, 1, 100), units::kind_row(any_side_foe_kind, 1, 100).u8(70, 0x02)});
        // Weight 1.0 always wins its roll; flag bit 2 says a record names no skill.
        write_table("btPassive", 48,
                    {units::passive(logic::disguise_condition, 7),
                     units::passive(no_skill_147, 147, 0, 1.0f).i32(8, sure_skill).u8(44, 0x04),
                     units::passive(missing_147, 147, 0, 1.0f).i32(8, 0x22000999),
                     units::passive(helper_147, 147, 0, 1.0f).i32(8, other_skill),
                     units::passive(helper_148, 148, 0, 1.0f).i32(8, sure_skill),
                     units::passive(helper_148, 149, 0, 0.0f).i32(8, sure_skill),
                     units::passive(other_148, 148, 0, 1.0f).i32(8, other_skill)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, logic::disguise_condition), record_builder(54).i32(0, no_skill_147),
                     record_builder(54).i32(0, missing_147), record_builder(54).i32(0, helper_147),
                     record_builder(54).i32(0, helper_148), record_builder(54).i32(0, other_148)});
        write_table("btSkill", 88, {record_builder(88).i32(0, sure_skill), record_builder(88).i32(0, other_skill)});
        make_battle();
    }
    std::shared_ptr<units::unit_t> holding(std::shared_ptr<units::unit_t> u, std::vector<std::int32_t> conditions)
    {
        for (const std::int32_t id : conditions)
            EXPECT_TRUE(u->add_condition(condition(id), 5).changed);
        return u;
    }
    void TearDown() override
    {
        seed_variables(0, 0);
        decision_serial = 0;
        logic_battle_fixture::TearDown();
    }
};

TEST(PassiveOrder, TheShuffleDrawsAsWorkedOutByHand)
{
    const struct {
        const char* name;
        std::int32_t high, low;
        std::vector<int> order;
    } cases[] = {
        // Words 123456789 and 362436069: the draws 1669642254 mod 2 = 0 (swap 1 and 0),
        // 1620079358 mod 3 = 2 and 153365915 mod 4 = 3 (both stay).
        {"both variables 0", 0, 0, {1, 0, 2, 3}},
        // State 7 << 32 | 5: 1284153669 mod 2 = 1 stays, 1008551239 mod 3 = 1 swaps 2 and 1,
        // 1032244749 mod 4 = 1 swaps 3 and 1.
        {"variables 7 and 5", 7, 5, {0, 3, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seed_variables(c.high, c.low);
        EXPECT_EQ(passive_order_of_four(), c.order);
    }
    seed_variables(0, 0);
}

TEST(PassiveOrder, EqualSeedVariablesShuffleAlikeAndOneEntryDrawsNothing)
{
    seed_variables(-3, 99);
    const std::vector<int> first = passive_order_of_four(), second = passive_order_of_four();
    seed_variables(-3, 99);
    EXPECT_EQ(passive_order_of_four(), first);
    EXPECT_EQ(passive_order_of_four(), second) << "the generator advances alike";

    const xorshift64_t before = logic::passive_order_generator();
    halvex::info::passiveinf_t one{};
    std::vector<hit_support_passive_t> single{{&one}};
    logic::shuffle_passive_entries(single);
    EXPECT_EQ(logic::passive_order_generator().words[0], before.words[0]) << "a single record is not shuffled";
    EXPECT_EQ(logic::passive_order_generator().words[1], before.words[1]);
    seed_variables(0, 0);
}

TEST_F(PassiveWalksTest, AUnitWithoutTheKindCollectsNothingAndMatchesNothing)
{
    const auto u = foe(plain, {3, 3});
    int offered = 0;
    EXPECT_TRUE(logic::collect_passive_entries_default(*u, 148).empty());
    EXPECT_FALSE(logic::any_passive_matches(*u, 148, [&](auto...) { return ++offered, true; }));
    EXPECT_EQ(offered, 0);
}

TEST_F(PassiveWalksTest, OnlyRecordsWithAnExistingSkillAreOfferedWithTheUnitsSide)
{
    const auto p = holding(hero({5, 5}), {no_skill_147, missing_147, helper_147});
    std::vector<std::int32_t> offered;
    std::int32_t side = -1;
    EXPECT_FALSE(
        logic::any_passive_matches(*p, 147, [&](std::int32_t s, const auto&, const auto& skill, const auto& support) {
            side = s;
            offered.push_back(skill.id());
            EXPECT_EQ(support.record->i32(8), skill.id());
            return false;
        }));
    EXPECT_EQ(offered, std::vector<std::int32_t>{other_skill}) << "not the record without a skill, nor a missing one";
    EXPECT_EQ(side, 20) << "unit kind 10";
}

TEST_F(PassiveWalksTest, ASkillRollsOncePerDecisionAndNotAtAllWithTheRollsOff)
{
    const auto u = holding(foe(holder, {3, 3}), {helper_148, other_148});
    EXPECT_EQ(logic::collect_passive_entries_default(*u, 148).size(), 2u);
    EXPECT_TRUE(logic::collect_passive_entries_default(*u, 148).empty()) << "both skills rolled in this decision";
    ++decision_serial;
    EXPECT_TRUE(logic::collect_passive_entries_default(*u, 149).empty()) << "weight 0 never wins";
    EXPECT_EQ(logic::collect_passive_entries_default(*u, 148).size(), 2u) << "a new decision rolls again";
    ++decision_serial;
    logic::logic_state(*battle).passive_rolls_on = false;
    EXPECT_TRUE(logic::collect_passive_entries_default(*u, 148).empty());
}

// A use the executor's entry started keeps no zone entry (nothing would run it), though its
// record matches; any other use queues its entry for the turn driver.
TEST_F(PassiveWalksTest, ZoneEntriesGoToTheListTheRecordSelects)
{
    const auto u = holding(foe(holder, {3, 3}), {helper_148, other_148});
    logic::use_t started(find_skillinf_by_key(sure_skill), 0);
    started.started = true;
    EXPECT_TRUE(logic::passive_applies_to_zone(*u, 148, started)) << "the record matches";
    EXPECT_TRUE(logic::logic_state(*battle).reaction_queue.empty()) << "a started use's entry is not kept";

    ++decision_serial;
    logic::use_t planned(find_skillinf_by_key(sure_skill), 0);
    EXPECT_TRUE(logic::passive_applies_to_zone(*u, 148, planned));
    ASSERT_EQ(logic::logic_state(*battle).reaction_queue.size(), 1u) << "the first matching record only";
    const halvex::battle::reaction_t& entry = *logic::logic_state(*battle).reaction_queue.front();
    EXPECT_EQ(entry.actor.lock(), u);
    EXPECT_EQ(entry.target.lock(), u);
    ASSERT_NE(entry.skill, nullptr);
    EXPECT_EQ(entry.extra, logic::passive::support_line);
    logic::logic_state(*battle).reaction_queue.clear();

    ++decision_serial;
    const auto p = holding(hero({5, 5}), {no_skill_147, missing_147, helper_147});
    EXPECT_TRUE(logic::passive_147_applies(*p));
    ASSERT_EQ(logic::logic_state(*battle).reaction_queue.size(), 1u) << "passive 147 uses the first list";
    EXPECT_EQ(logic::logic_state(*battle).reaction_queue.front()->skill->id(), other_skill);
    EXPECT_FALSE(logic::passive_147_applies(*foe(plain, {8, 8})));
}

TEST_F(PassiveWalksTest, TheSituationalWeight)
{
    const auto u = holding(foe(holder, {5, 5}), {helper_148});
    const struct {
        const char* name;
        std::int32_t p0, p1, p2;
        bool pinch;
        std::vector<units::cell_t> neighbours;
        std::int32_t neighbour_flags;
        double weight;
    } cases[] = {
        {"all 100: the base", 100, 100, 100, true, {{5, 6}, {6, 6}, {4, 4}}, 0x0100, 2.0},
        {"in a pinch", 50, 100, 100, true, {}, 0x0100, 1.0},
        {"not in a pinch", 50, 100, 100, false, {}, 0x0100, 2.0},
        {"two at distance 3: not crowded", 100, 300, 100, false, {{8, 5}, {2, 2}}, 0x0100, 2.0},
        {"a third one: crowded", 100, 300, 100, false, {{8, 5}, {2, 2}, {5, 8}}, 0x0100, 6.0},
        {"distance 4 does not count", 100, 300, 100, false, {{9, 5}, {1, 1}, {5, 8}}, 0x0100, 2.0},
        {"a special one at once", 100, 300, 100, false, {{8, 8}}, 0x0500, 6.0},
        {"no bogey", 100, 100, 10, false, {}, 0x0100, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<units::unit_t>> others;
        for (const units::cell_t cell : c.neighbours)
            others.push_back(place(enemy(plain, 1, c.neighbour_flags, battle.get()), cell));
        u->set_hp(c.pinch ? 1.0 : u->max_hp(), false, u->max_hp());
        logic::situational_weight_t w{battle.get(), u.get(), c.p0, c.p1, c.p2, 2.0};
        EXPECT_DOUBLE_EQ(logic::situational_weight(w), c.weight);
        u->set_hp(u->max_hp(), false, u->max_hp());
        EXPECT_DOUBLE_EQ(logic::situational_weight(w), c.weight) << "decided once";
        for (const auto& o : others)
            battle->units.erase(o->id);
    }
}

// Three enemy-side units within distance 3 crowd the unit, unless one of them is a unit no
// side test counts as an enemy: an any-side kind, one the AI meddles with, a disguised enemy.
TEST_F(PassiveWalksTest, TheCrowdCountsOnlyUnitsTheSideTestsTakeAsEnemies)
{
    const auto u = foe(holder, {5, 5});
    enum class third_t { plain, any_side, marked, disguised };
    const struct {
        const char* name;
        third_t third;
        double weight;
    } cases[] = {
        {"three plain enemies", third_t::plain, 6.0},
        {"an any-side kind", third_t::any_side, 2.0},
        {"marked by its AI", third_t::marked, 2.0},
        {"disguised", third_t::disguised, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<units::unit_t>> others{foe(plain, {8, 5}), foe(plain, {2, 2})};
        const auto third = foe(c.third == third_t::any_side ? any_side_foe_kind : plain, {5, 8});
        others.push_back(third);
        if (c.third == third_t::marked) logic::ai_of(*third)->meddling = true;
        if (c.third == third_t::disguised)
            EXPECT_TRUE(third->add_condition(condition(logic::disguise_condition), 5).changed);
        logic::situational_weight_t w{battle.get(), u.get(), 100, 300, 100, 2.0};
        EXPECT_DOUBLE_EQ(logic::situational_weight(w), c.weight);
        for (const auto& o : others)
            battle->units.erase(o->id);
    }
}

TEST_F(PassiveWalksTest, ConditionPassivesGiveWhatTheUnitsLack)
{
    const auto u = foe(holder, {3, 3});
    halvex::info::passiveinf_t give_self{}, give_missing{};
    give_self.set(16, helper_148);
    give_missing.set(16, 0x24000999);
    EXPECT_FALSE(logic::passive::self_condition_t{*u}(give_self));
    EXPECT_TRUE(u->holds_condition(helper_148));
    EXPECT_FALSE(logic::passive::self_condition_t{*u}(give_missing)) << "a missing condition gives nothing";

    // Kind 125: every unit of the type, once; the holder already had it.
    const auto a = foe(plain, {6, 6}), b = foe(plain, {8, 8});
    EXPECT_TRUE(b->add_condition(condition(other_148), 5).changed);
    halvex::info::passiveinf_t spread{};
    spread.set(16, plain);
    spread.set(20, other_148);
    std::map<std::int32_t, std::shared_ptr<units::unit_t>> received;
    EXPECT_FALSE((logic::passive::type_condition_t{*battle, *u, received}(spread)));
    EXPECT_TRUE(a->holds_condition(other_148));
    EXPECT_FALSE(u->holds_condition(other_148)) << "another unit type";
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received.begin()->second, a);
}

} // namespace
