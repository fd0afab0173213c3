// Money theft: who may take from whom, the take rule against the party's money and an
// enemy's purse, the money cap, the guarding passive and the AI's verdict.
#include "battle/act/orders.h"
#include "battle/act/suborders.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/logic/attack_fixture.h"
#include "battle/logic/core/unit_sides.h"
#include "battle/logic/items/money_theft.h"
#include "battle/text/bt_text.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace attacks;

constexpr std::int32_t money_cap = 1000;

info::skillinf_t take_row(std::int32_t amount)
{
    info::skillinf_t row{};
    row.set(0, 0x22000300);
    row.set(28, 62);
    row.set(32, 0); // a fixed amount
    row.set(36, amount);
    return row;
}

class money_theft_test : public attack_fixture {
protected:
    void write_tables() override
    {
        write_config({{3, 3}, {4, 5}, {9, money_cap}, {26, 0.2}, {108, 10000}});
        attack_fixture::write_tables();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(valet_kind, 0, 40),
                     kind_row(inert_kind, 1, 50).u8(0x46, 0x02)});
        texts.set(2, 272, {"L272 <num>"});
        texts.set(2, 273, {"L273 <num>"});
        texts.set(2, 274, {"L274 <unit>"});
        halvex::battle::set_bt_text_source(&texts);
    }
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        use_act.reset();
        attack_fixture::TearDown();
    }
    // Runs one kind-62 row from `taker` on `victim`, hit or not; whether it took anything.
    bool take(const std::shared_ptr<units::unit_t>& taker, const std::shared_ptr<units::unit_t>& victim,
              std::int32_t amount)
    {
        rows.push_back(take_row(amount));
        act_for(*taker, rows.back());
        auto a =
            std::make_shared<logic::take_t>(use_act.get(), &record(taker), nullptr, nullptr, &rows.back(), nullptr);
        actions.push_back(a);
        target = &record(victim);
        act::subject_t& s = logic::subject_of(*use_act, *victim);
        s.hit_state = a->is_hit(*target) ? 2 : 1;
        return a->apply(s, *target);
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto& so : use_act->suborders)
            if (const auto* log = dynamic_cast<const act::show_log_t<0>*>(so.get())) out.push_back(log->text.str());
        return out;
    }
    std::shared_ptr<units::enemy_unit_t> purse_foe(std::int32_t kind_id = enemy_kind)
    {
        auto u = enemy(kind_id, 1, units::enemy_flag, battle.get());
        u->set_area({5, 6, 6, 7});
        return u;
    }
    static void set_money(std::int32_t v) { halvex::data::set_signed_variable(3, v); }
    static std::int32_t money() { return halvex::data::party_money(); }

    halvex::battle::bt_text_table_t texts;
    std::deque<info::skillinf_t> rows;
    logic::fighter_t* target = nullptr;
};

TEST_F(money_theft_test, AnEnemyTakesWhatThePartyHasAndRunsOff)
{
    set_money(300);
    const auto thief = purse_foe();
    EXPECT_TRUE(take(thief, hero, 500));
    EXPECT_EQ(money(), 0) << "500 asked, 300 held";
    EXPECT_EQ(thief->status().money, 300);
    EXPECT_TRUE(thief->status().has_money);
    EXPECT_TRUE(target->money_taken);
    EXPECT_EQ(lines(), std::vector<std::string>{"L273 300"});
    ASSERT_NE(logic::ai_of(*thief), nullptr);
    EXPECT_EQ(logic::ai_of(*thief)->retreat_turns, 10);
}

TEST_F(money_theft_test, OnlyAnEnemyWithAnEmptyPurseMayTake)
{
    set_money(300);
    const auto empty = purse_foe();
    empty->edit_status().has_money = true;
    empty->edit_status().money = 0;
    EXPECT_TRUE(take(empty, hero, 100));
    EXPECT_EQ(money(), 200);
    EXPECT_FALSE(take(empty, hero, 100)) << "its purse now holds 100";
    EXPECT_EQ(money(), 200);
    EXPECT_EQ(logic::take_ai_verdict(*empty, *hero, rows.back()), 1);
}

TEST_F(money_theft_test, ACompanionTakesFromAnEnemyUpToTheCap)
{
    set_money(980);
    const auto companion = valet(battle.get());
    const auto victim = purse_foe();
    EXPECT_EQ(logic::purse_room(*companion), 20);
    EXPECT_EQ(logic::take_ai_verdict(*companion, *victim, take_row(50)), 0);
    EXPECT_TRUE(take(companion, victim, 50));
    EXPECT_EQ(money(), money_cap);
    EXPECT_TRUE(victim->status().has_money) << "a purse made for the rest";
    EXPECT_EQ(victim->status().money, 30);
    EXPECT_EQ(lines(), std::vector<std::string>{"L272 20"});
}

TEST_F(money_theft_test, NobodyIsHitWhoCannotTakeOrGive)
{
    struct case_t {
        const char* name;
        std::int32_t money;
        bool player_takes, from_companion, from_exempt;
    } cases[] = {
        {"a party at the cap has no room", money_cap, false, false, false},
        {"the player never takes", 100, true, false, false},
        {"a companion is never robbed", 100, false, true, false},
        {"an exempt unit is never robbed", 100, false, false, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        use_act.reset();
        set_money(c.money);
        const auto companion = valet(battle.get());
        const auto victim = purse_foe(c.from_exempt ? inert_kind : enemy_kind);
        const std::shared_ptr<units::unit_t> taker =
            c.player_takes ? std::shared_ptr<units::unit_t>(hero) : std::shared_ptr<units::unit_t>(companion);
        const std::shared_ptr<units::unit_t> robbed =
            c.from_companion ? std::shared_ptr<units::unit_t>(companion) : std::shared_ptr<units::unit_t>(victim);
        EXPECT_FALSE(take(taker, robbed, 50));
        EXPECT_EQ(money(), c.money);
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(money_theft_test, NegativeMoneyCountsAsNothingAndNothingIsLost)
{
    set_money(-50);
    const auto companion = valet(battle.get());
    const auto victim = purse_foe();
    victim->edit_status().has_money = true;
    victim->edit_status().money = 5000;
    EXPECT_EQ(logic::purse_room(*companion), money_cap);
    EXPECT_FALSE(logic::take_victim_has_money(*hero, take_row(10))) << "the party holds nothing";
    EXPECT_TRUE(take(companion, victim, 2000));
    EXPECT_EQ(money(), money_cap);
    EXPECT_EQ(victim->status().money, 4000) << "the enemy loses only what the party gained";
}

class guarded_money_test : public money_theft_test {
protected:
    void write_tables() override
    {
        money_theft_test::write_tables();
        write_table("btPassive", 48, {units::passive(units::player_kind, 12)});
        // The player's passives are those of the active party member.
        halvex::data::set_signed_variable(0, units::player_kind);
    }
};

TEST_F(guarded_money_test, PassiveTwelveKeepsThePartysMoney)
{
    set_money(300);
    const auto thief = purse_foe();
    EXPECT_FALSE(take(thief, hero, 100));
    EXPECT_EQ(money(), 300);
    EXPECT_FALSE(thief->status().has_money);
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0].substr(0, 5), "L274 ");
}

} // namespace
