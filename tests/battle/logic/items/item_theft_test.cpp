// Item theft: who may steal from whom, the weighted pick over the party's bag, worn and fixed
// pieces, the replayed theft stream, loot of the player's side and the AI's verdict.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/inventory.h"
#include "battle/data/inventory_limits.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/items/item_theft.h"
#include "battle/text/bt_text.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;
using halvex::data::item_t;

constexpr std::int32_t money_thief_kind = 520;
// Item kinds: the group (+8) decides the weight a thief gives them.
constexpr std::int32_t stolen_herb = 0x21100001, potion = 0x21100002, stolen_sword = 0x21100003,
                       stolen_coin = 0x21100004, pebble = 0x21100005, odd_thing = 0x21100006;
constexpr std::int32_t steal_skill = 0x22000310;

record_builder item_kind(std::int32_t id, std::int32_t type, std::int32_t group)
{
    // Known by name (byte 68 bit 0), stacks of up to 99.
    return record_builder(76).i32(0, id).i32(8, group).i32(12, type).i32(24, 99).i32(28, 1).u8(68, 0x01);
}

item_t stack_of(std::int32_t id, std::int32_t count)
{
    item_t item;
    item.id = id;
    item.info = info_table_find(id);
    item.count = count;
    return item;
}

item_t worn_sword(std::uint32_t extra_flags = 0)
{
    item_t item = stack_of(stolen_sword, units::player_kind);
    item.flags = item_t::equipment | extra_flags;
    return item;
}

class item_theft_test : public attack_fixture {
protected:
    void write_tables() override
    {
        // No drawn category (90); the configured items are the herb and a kind that is no item.
        write_config({{3, 3},
                      {4, 5},
                      {26, 0.2},
                      {90, 0.0},
                      {108, 10000},
                      {121, stolen_herb},
                      {122, 1.0},
                      {123, enemy_kind},
                      {124, 1.0}});
        attack_fixture::write_tables();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100),
                     kind_row(money_thief_kind, 1, 100).u8(0x48, 0x02), kind_row(valet_kind, 0, 40),
                     kind_row(inert_kind, 1, 50).u8(0x46, 0x02), item_kind(stolen_herb, 6, 0x21000030),
                     item_kind(potion, 6, 0x21000040), item_kind(stolen_sword, 7, 0x21000020),
                     item_kind(stolen_coin, 6, 0x21000060), item_kind(pebble, 6, 0x21000099),
                     item_kind(odd_thing, 3, 0x21000030)});
        texts.set(2, 111, {"L111 <item>"});
        texts.set(2, 195, {"L195 <item>"});
        texts.set(2, 225, {"L225 <unit>"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        use_act.reset();
        attack_fixture::TearDown();
    }
    // Runs one kind-37 row from `thief` on `victim`, hit or not; whether it stole anything.
    bool steal(const std::shared_ptr<units::unit_t>& thief, const std::shared_ptr<units::unit_t>& victim)
    {
        logic::steal_t& a = action(thief, victim);
        act::subject_t& s = logic::subject_of(*use_act, *victim);
        s.hit_state = a.is_hit(*target) ? 2 : 1;
        return a.apply(s, *target);
    }
    // A kind-37 action of `thief` aimed at `victim` (the `target` record).
    logic::steal_t& action(const std::shared_ptr<units::unit_t>& thief, const std::shared_ptr<units::unit_t>& victim)
    {
        act_for(*thief, row);
        auto a = std::make_shared<logic::steal_t>(use_act.get(), &record(thief), nullptr, nullptr, &row, nullptr);
        actions.push_back(a);
        target = &record(victim);
        return *a;
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        if (!use_act) return out;
        for (const auto& so : use_act->suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(so.get())) out.push_back(log->text.str());
        return out;
    }
    std::shared_ptr<units::enemy_unit_t> thief(std::int32_t kind_id = enemy_kind,
                                               std::int32_t flags = units::enemy_flag)
    {
        auto u = enemy(kind_id, 1, flags, battle.get());
        u->set_area({5, 6, 6, 7});
        return u;
    }
    static halvex::data::inventory_t& bag() { return halvex::data::game_records().items.edit(); }
    static void fill_bag(std::vector<item_t> items, std::int32_t limit = 20)
    {
        bag().items = std::move(items);
        bag().limit = limit;
    }
    static std::uint32_t& theft_seed() { return halvex::data::dungeon_run_record()->edit().seed[21]; }

    halvex::battle::bt_text_table_t texts;
    info::skillinf_t row = [] {
        info::skillinf_t r{};
        r.set(0, steal_skill);
        r.set(28, 37);
        return r;
    }();
    logic::fighter_t* target = nullptr;
};

TEST(steal_pick_test, RoundingThatLeavesTAtTheTotalStillPicksAnEntry)
{
    struct case_t {
        const char* name;
        std::vector<double> weights;
        double t;
        std::ptrdiff_t expected;
    } cases[] = {
        {"t inside the first weight", {1, 2, 3}, 0.5, 0},
        {"t on a boundary belongs to the next entry", {1, 2, 3}, 1.0, 1},
        {"t at the total falls back to the last entry", {1, 2, 3}, 6.0, 2},
        {"the fallback skips entries that weigh nothing", {1, 2, 0}, 3.0, 1},
        {"nothing weighs anything", {0, 0}, 0.0, -1},
        {"an empty list", {}, 0.0, -1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logic::steal_pick_index(c.weights, c.t), c.expected);
    }
}

TEST_F(item_theft_test, AnEnemyTakesOneFromAStackAndRunsOff)
{
    fill_bag({stack_of(stolen_herb, 5)});
    const auto robber = thief();
    EXPECT_TRUE(steal(robber, hero));
    ASSERT_EQ(bag().items.size(), 1u);
    EXPECT_EQ(bag().items[0].count, 4);
    ASSERT_EQ(robber->status().carried.size(), 1u);
    EXPECT_EQ(robber->status().carried[0].id, stolen_herb);
    EXPECT_EQ(robber->status().carried[0].count, 1);
    EXPECT_TRUE(target->item_taken);
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines()[0].substr(0, 5), "L111 ");
    ASSERT_NE(logic::ai_of(*robber), nullptr);
    EXPECT_EQ(logic::ai_of(*robber)->retreat_turns, 10);

    EXPECT_FALSE(steal(robber, hero)) << "it carries its loot now";
    EXPECT_EQ(bag().items[0].count, 4);
    const auto boss = thief(enemy_kind, units::enemy_flag | 0x0200);
    boss->carry_item(stack_of(potion, 1));
    EXPECT_TRUE(steal(boss, hero)) << "a boss-like thief steals while it carries something";
    EXPECT_EQ(bag().items[0].count, 3);
}

TEST_F(item_theft_test, AWornSwordIsTakenOffAndTheCopyHasNoOwner)
{
    fill_bag({worn_sword()});
    const std::uint32_t changes = halvex::data::inventory_change_count();
    const auto robber = thief();
    EXPECT_TRUE(steal(robber, hero));
    EXPECT_TRUE(bag().items.empty());
    EXPECT_NE(halvex::data::inventory_change_count(), changes) << "the party's cached views were dropped";
    ASSERT_EQ(robber->status().carried.size(), 1u);
    EXPECT_EQ(robber->status().carried[0].id, stolen_sword);
    EXPECT_EQ(robber->status().carried[0].owner(), 0);
    const auto marks = std::count_if(use_act->suborders.begin(), use_act->suborders.end(), [&](const auto& so) {
        return dynamic_cast<const act::actor_condition_so*>(so.get()) != nullptr;
    });
    EXPECT_EQ(marks, 1) << "the player's condition marks are brought up to date";
}

TEST_F(item_theft_test, WhatNoThiefTakesLeavesTheLineOfNothingStolen)
{
    const auto robber = thief();
    fill_bag({worn_sword(item_t::fixed)});
    EXPECT_FALSE(logic::steal_victim_has_loot(*hero, row, robber->current_race)) << "fixed and worn";
    EXPECT_FALSE(steal(robber, hero));
    logic::steal_t& theft = action(robber, hero);
    EXPECT_FALSE(logic::steal_from_party(theft, *target));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].substr(0, 5), "L225 ");

    use_act.reset();
    fill_bag({stack_of(pebble, 3)});
    EXPECT_FALSE(steal(robber, hero)) << "a group that weighs nothing";
    EXPECT_EQ(bag().items[0].count, 3);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].substr(0, 5), "L225 ");
    EXPECT_TRUE(robber->status().carried.empty());
}

TEST_F(item_theft_test, TheSameStreamStateRobsTheSameItem)
{
    const std::vector<item_t> items = {stack_of(stolen_herb, 1), stack_of(potion, 1), worn_sword(),
                                       stack_of(stolen_coin, 1), stack_of(pebble, 1)};
    std::vector<std::int32_t> taken;
    for (std::uint32_t seed : {7u, 7u, 99u, 99u}) {
        use_act.reset();
        fill_bag(items);
        theft_seed() = seed;
        const auto robber = thief();
        ASSERT_TRUE(steal(robber, hero));
        EXPECT_NE(theft_seed(), seed) << "the theft drew from its stream";
        taken.push_back(robber->status().carried.at(0).id);
    }
    EXPECT_EQ(taken[0], taken[1]);
    EXPECT_EQ(taken[2], taken[3]);
    EXPECT_NE(taken[0], pebble);
}

TEST_F(item_theft_test, AMoneyOnlyThiefTakesOnlyMoney)
{
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        use_act.reset();
        fill_bag({stack_of(stolen_herb, 1), worn_sword(), stack_of(stolen_coin, 1), stack_of(potion, 1)});
        theft_seed() = seed;
        const auto robber = thief(money_thief_kind);
        ASSERT_TRUE(steal(robber, hero));
        EXPECT_EQ(robber->status().carried.at(0).id, stolen_coin);
    }
    const auto victim = thief();
    EXPECT_TRUE(logic::steal_victim_has_loot(*victim, row, kind(money_thief_kind))) << "never robbed yet";
    EXPECT_FALSE(logic::steal_victim_has_loot(*victim, row, kind(enemy_kind))) << "carries nothing";
}

TEST_F(item_theft_test, ACompanionPutsAnEnemysItemIntoTheBag)
{
    fill_bag({});
    halvex::data::mark_item_state(stolen_herb);
    item_t hidden = stack_of(stolen_herb, 1);
    hidden.flags = item_t::name_hidden;
    const auto victim = thief();
    victim->carry_item(hidden);
    const auto companion = valet(battle.get());
    EXPECT_EQ(logic::steal_ai_verdict(*companion, *victim, row, 0), 0);
    EXPECT_TRUE(steal(companion, victim));
    EXPECT_TRUE(victim->status().carried.empty());
    ASSERT_NE(logic::ai_of(*victim), nullptr);
    EXPECT_TRUE(logic::ai_of(*victim)->robbed);
    ASSERT_EQ(bag().items.size(), 1u);
    EXPECT_TRUE(bag().items[0].is_name_known()) << "the run knows the herb already";
    EXPECT_TRUE(target->item_taken);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].substr(0, 5), "L195 ");
}

TEST_F(item_theft_test, ACompanionIsNotHitWithAFullBag)
{
    fill_bag({stack_of(potion, 1)}, 1);
    const auto victim = thief();
    victim->carry_item(stack_of(stolen_herb, 1));
    const auto companion = valet(battle.get());
    EXPECT_FALSE(logic::steal_thief_ok(*companion, *victim));
    EXPECT_FALSE(steal(companion, victim));
    EXPECT_EQ(victim->status().carried.size(), 1u);
}

TEST_F(item_theft_test, AnItemTheBagRefusesStaysWithItsOwner)
{
    fill_bag({});
    const auto victim = thief();
    victim->carry_item(stack_of(odd_thing, 1));
    const auto companion = valet(battle.get());
    EXPECT_FALSE(steal(companion, victim)) << "the bag takes no item of type 3";
    ASSERT_EQ(victim->status().carried.size(), 1u);
    EXPECT_EQ(victim->status().carried[0].id, odd_thing);

    fill_bag({stack_of(odd_thing, 2)});
    EXPECT_FALSE(steal(companion, hero)) << "robbing the party into the same bag";
    ASSERT_EQ(bag().items.size(), 1u);
    EXPECT_EQ(bag().items[0].count, 2);
}

TEST_F(item_theft_test, AnEnemyWithNothingMayGiveAConfiguredItem)
{
    fill_bag({});
    const auto victim = thief();
    const auto companion = valet(battle.get());
    bool herb_given = false, nothing_given = false;
    for (int i = 0; i < 20 && !(herb_given && nothing_given); ++i) {
        use_act.reset();
        fill_bag({});
        // Called directly: an enemy that carries nothing is never hit by this thief. The action
        // is made first: it sets the target record the call reads.
        logic::steal_t& theft = action(companion, victim);
        const bool stolen = logic::steal_from_enemy(theft, *target, *victim);
        EXPECT_EQ(stolen, !bag().items.empty());
        if (stolen) EXPECT_EQ(bag().items[0].id, stolen_herb);
        (stolen ? herb_given : nothing_given) = true;
        if (!stolen) EXPECT_TRUE(lines().empty()) << "nothing to steal writes no line";
    }
    EXPECT_TRUE(herb_given && nothing_given) << "the herb and the kind that is no item weigh the same";
    EXPECT_TRUE(logic::ai_of(*victim)->robbed);
}

TEST_F(item_theft_test, TheAisVerdict)
{
    fill_bag({stack_of(stolen_herb, 2)});
    const auto plain = thief();
    const auto boss = thief(enemy_kind, units::enemy_flag | 0x0200);
    const auto exempt = thief(inert_kind);
    EXPECT_EQ(logic::steal_ai_verdict(*plain, *hero, row, 1), 0);
    EXPECT_EQ(logic::steal_ai_verdict(*boss, *exempt, row, 1), 2);
    EXPECT_EQ(logic::steal_ai_verdict(*boss, *exempt, row, 0), 1);
    EXPECT_EQ(logic::steal_ai_verdict(*plain, *exempt, row, 1), 1);
    EXPECT_EQ(logic::steal_ai_verdict(*hero, *plain, row, 0), 1) << "the player never steals";
}

class guarded_items_test : public item_theft_test {
protected:
    void write_tables() override
    {
        item_theft_test::write_tables();
        write_table("btPassive", 48, {units::passive(units::player_kind, 12)});
        halvex::data::set_signed_variable(0, units::player_kind);
    }
};

TEST_F(guarded_items_test, PassiveTwelveKeepsTheBag)
{
    fill_bag({stack_of(stolen_herb, 5)});
    const auto robber = thief();
    EXPECT_FALSE(steal(robber, hero));
    EXPECT_EQ(bag().items[0].count, 5);
    EXPECT_TRUE(robber->status().carried.empty());
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].substr(0, 5), "L225 ");
}

} // namespace
