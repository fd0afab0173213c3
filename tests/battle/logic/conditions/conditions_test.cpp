// Giving conditions: durations, resistance, rivals, log lines and codes, the wear-down.
#include "battle/act/orders.h"
#include "battle/btConfig/bt_config.h"
#include "battle/logic/giving_fixture.h"

#include <gtest/gtest.h>

namespace {
using namespace giving;

TEST_F(conditions_test, DurationsFollowTheTableAdjustmentBonusesAndDoubling)
{
    struct case_t {
        const char* name;
        std::int32_t id;
        bool from_foe, to_player;
        std::int32_t duration, adjustment, expected;
    };
    const case_t cases[] = {
        {"record pair (3, 3), other kind: bonus 49", first_cond, false, false, INT_MIN, 0, 5},
        {"record pair (3, 3), own kind: bonus 48", first_cond, true, false, INT_MIN, 0, 4},
        {"adjustment -10 stops at 1 before the bonus", first_cond, false, false, 4, -10, 3},
        {"doubled on an enemy", doubled, false, false, 5, 0, 10},
        {"not doubled on the player", doubled, true, true, 5, 0, 5},
        {"fixed duration ignores adjustment and bonus", fixed, false, false, 5, 3, 5},
        {"unlimited stays unlimited with adjustment and bonus", endless, false, false, INT_MIN, 3, INT_MAX},
        {"unlimited doubled stays unlimited", doubled, false, false, INT_MAX, 2, INT_MAX},
        {"a long finite duration saturates", first_cond, false, false, INT_MAX - 1, 10, INT_MAX},
        {"a negative duration is doubled, not adjusted", doubled, false, false, -3, 5, -6},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const unit_t& g = c.from_foe ? *foe : *hero;
        const unit_t& t = c.to_player ? static_cast<const unit_t&>(*hero) : *foe;
        EXPECT_EQ(logic::condition_duration(g, t, cond(c.id), 0, c.duration, c.adjustment), c.expected);
    }
    for (int k = 0; k < 30; ++k) {
        const std::int32_t d = logic::condition_duration(*foe, *hero, cond(ranged), 0, INT_MIN, 0);
        EXPECT_GE(d, 2 + 0);
        EXPECT_LE(d, 5);
    }
}

TEST_F(conditions_test, RivalsRemoveEachOtherAndTheChangeTouchesBoth)
{
    logic::fighter_t target(foe);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    ASSERT_TRUE(logic::give_condition(*giver, s, target, cond(rival_a), INT_MIN, 0, true));
    EXPECT_TRUE(foe->holds_condition(rival_a));
    logic::give_condition(*giver, s, target, cond(rival_b), INT_MIN, 0, true);
    EXPECT_TRUE(foe->holds_condition(rival_b));
    EXPECT_FALSE(foe->holds_condition(rival_a)) << "giving the second removes the first";
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].before, std::vector<std::int32_t>{rival_a});
    EXPECT_EQ(changes[1].now, std::vector<std::int32_t>{rival_b});
    EXPECT_EQ(changes[1].touched, (std::vector<std::int32_t>{rival_a, rival_b}));
    EXPECT_TRUE(target.condition_given);
    EXPECT_TRUE(target.conditions_changed);
}

TEST_F(conditions_test, RenewalLogsTheBaseTextAndACodeOnlyWhenReported)
{
    const logic::condition_line_t fresh = logic::condition_log_line(cond(first_cond), false, true, false, *foe);
    const logic::condition_line_t renewed = logic::condition_log_line(cond(first_cond), false, true, true, *foe);
    const logic::condition_line_t reported = logic::condition_log_line(cond(first_cond), true, true, true, *foe);
    const logic::condition_line_t gone = logic::condition_log_line(cond(first_cond), true, false, true, *foe);
    EXPECT_EQ(fresh.code, 18);
    EXPECT_EQ(renewed.code, 0) << "a renewal without the report flag has no effect code";
    EXPECT_EQ(reported.code, 18);
    EXPECT_EQ(fresh.line.str().substr(0, 2), "39") << "a new condition logs base + 1";
    EXPECT_EQ(renewed.line.str().substr(0, 2), "38") << "a renewal logs the base";
    EXPECT_EQ(renewed.line.str(), reported.line.str());
    EXPECT_EQ(gone.line.size(), 0u);
    EXPECT_EQ(gone.code, 0);
    EXPECT_EQ(logic::condition_log_line(cond(rival_a), true, true, false, *foe).code, 20);
    EXPECT_EQ(logic::condition_log_line(cond(ranged), true, true, false, *foe).code, 0);
}

TEST_F(conditions_test, TheWearDownIsRefusedWithoutAWeaponAndNeverHeld)
{
    logic::fighter_t on_foe(foe), on_hero(hero);
    EXPECT_FALSE(logic::can_receive_condition(*giver, on_foe, &cond(wear))) << "only the player wears down";
    EXPECT_FALSE(logic::can_receive_condition(*giver, on_hero, &cond(wear))) << "no weapon above the limit";
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    const logic::given_condition_t given =
        logic::add_condition_with_orders(*giver, s, on_foe, cond(wear), {.duration = INT_MIN, .report = true});
    EXPECT_TRUE(given.handled);
    EXPECT_FALSE(given.applied);
    EXPECT_FALSE(foe->holds_condition(wear));
    EXPECT_TRUE(changes.empty()) << "a wear-down records no condition change";
    EXPECT_FALSE(logic::can_receive_condition(*giver, on_foe, nullptr)) << "no record";
}

TEST_F(conditions_test, ResistanceImmunityAndTheFixedChance)
{
    auto resister = enemy(resisting_kind, 1, enemy_flag, battle.get());
    logic::fighter_t target(resister);
    giver->verdict = 1;
    EXPECT_FALSE(logic::condition_takes_hold(*giver, target, cond(resisted), false))
        << "a single passive 3 value of 1.0 makes the unit immune whatever the chance";
    EXPECT_TRUE(logic::condition_takes_hold(*giver, target, cond(resisted), true)) << "forced: the fixed chance";
    logic::fighter_t plain(foe);
    EXPECT_TRUE(logic::condition_takes_hold(*giver, plain, cond(resisted), false));
    giver->verdict = -1;
    EXPECT_FALSE(logic::condition_takes_hold(*giver, plain, cond(resisted), false));
    giver->verdict = 0;
    EXPECT_TRUE(logic::condition_takes_hold(*giver, plain, cond(resisted), false)) << "no resistance, no roll";
}

TEST_F(conditions_test, APlayerHoldingARetestedConditionMayRefuseItAgain)
{
    logic::fighter_t target(hero);
    giver->verdict = 1;
    struct case_t {
        const char* name;
        double refusal; // btConfig 40
        bool held, takes_hold;
    };
    const case_t cases[] = {
        {"held, a sure refusal", 1.0, true, false},
        {"held, refusal never drawn", 0.0, true, true},
        {"not held: no refusal draw", 1.0, false, true},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_config({{3, 3}, {4, 5}, {6, 100}, {8, 100}, {40, c.refusal}, {108, 10000}, {114, 1.0}});
        bt_config_unload();
        hero->clear_conditions();
        if (c.held) hero->add_condition(cond(retested), 3);
        EXPECT_EQ(logic::condition_takes_hold(*giver, target, cond(retested), false), c.takes_hold);
    }
    logic::fighter_t other(foe);
    foe->add_condition(cond(retested), 3);
    EXPECT_TRUE(logic::condition_takes_hold(*giver, other, cond(retested), false)) << "only the player is retested";
}

TEST_F(conditions_test, AHugTurnsTheGiverToItsPartnerAndRecordsItsStart)
{
    hero->set_area({5, 5, 6, 6});
    foe->set_area({6, 5, 7, 6});
    hero->dir = 0;
    logic::fighter_t target(foe);
    act::subject_t& s = logic::subject_of(*use_act, *foe);
    ASSERT_TRUE(logic::can_receive_condition(*giver, target, &cond(hug_cond)));
    EXPECT_TRUE(
        logic::add_condition_with_orders(*giver, s, target, cond(hug_cond), {.duration = INT_MIN, .report = true})
            .applied);
    EXPECT_TRUE(foe->holds_condition(hug_cond));
    EXPECT_TRUE(user->hug_begun);
    const act::begin_hug_so* begun = nullptr;
    for (const auto& so : use_act->suborders)
        if (auto* b = dynamic_cast<const act::begin_hug_so*>(so.get())) begun = b;
    ASSERT_NE(begun, nullptr);
    EXPECT_EQ(begun->unit_id, act::unit_id_t(hero->id));
    EXPECT_EQ(begun->partner, act::unit_id_t(foe->id));
    EXPECT_NE(hero->dir, 0) << "the giver faces its partner";
    EXPECT_EQ(use_act->user.dir, hero->dir);
    EXPECT_FALSE(logic::can_receive_condition(*giver, target, &cond(hug_cond))) << "one hug at a time";
}

} // namespace
