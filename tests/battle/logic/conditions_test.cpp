// Giving conditions: durations, resistance, rivals, log lines and codes, the wear-down.
#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/records.h"
#include "battle/logic/conditions.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/text/bt_text_table.h"
#include "battle/unit/unit_fixture.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {
using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;

constexpr std::int32_t first_cond = 0x24000001, rival_a = 0x24000003, rival_b = 0x24000004, fixed = 0x24000005,
                       doubled = 0x24000008, ranged = 0x2400000a, endless = 0x2400000b, wear = 0x24000014,
                       resisted = 0x2400000c;
constexpr std::int32_t resisting_kind = 700;

record_builder condition_row(std::int32_t id, std::int16_t lo, std::int16_t hi)
{
    record_builder r(54);
    r.i32(0, id);
    for (std::size_t k = 0; k < 6; ++k)
        r.i16(24 + 4 * k, lo).i16(26 + 4 * k, hi);
    return r;
}

// The resistance roll left to the fixed chance the test sets.
struct giver_t final : logic::base_add_condition_t {
    using base_add_condition_t::base_add_condition_t;
    std::int32_t fixed_chance(logic::fighter_t&, const info::conditioninf_t&) override { return verdict; }
    std::int32_t verdict = 0;
};

struct change_t {
    std::vector<std::int32_t> before, now;
    std::vector<std::int32_t> touched;
};

class conditions_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(resisting_kind, 1, 100)});
        write_table("btPassive", 48,
                    {passive(resisting_kind, 3, resisted, 0.0f, 1.0f), passive(first_cond, 7), passive(rival_a, 7),
                     passive(rival_b, 7), passive(fixed, 7), passive(doubled, 7), passive(ranged, 7),
                     passive(endless, 7), passive(resisted, 7)});
        write_table("btCondition", 54,
                    {condition_row(first_cond, 3, 3).u8(48, 1).u8(49, 2), condition_row(rival_a, 4, 4).i32(4, rival_b),
                     condition_row(rival_b, 4, 4).i32(4, rival_a), condition_row(fixed, 3, 3).u8(49, 2).u8(50, 0x20),
                     condition_row(doubled, 3, 3), condition_row(ranged, 2, 5),
                     condition_row(endless, 0x7FFF, 0x7FFF).u8(49, 5), condition_row(wear, 1, 1),
                     condition_row(resisted, 3, 3)});
        texts.set(1, enemy_kind, {"Slime"});
        for (int id : {38, 39, 44, 45, 47, 48})
            texts.set(2, id, {std::to_string(id) + " <unit>"});
        halvex::battle::set_bt_text_source(&texts);
        battle = halvex::battle::make_battle_system(true, false);
        hero = make_player(spawn_args_t(battle.get(), counter, kind(player_kind), {5, 5}, 0, player_flag, seed));
        battle->units[hero->id] = hero;
        foe = enemy(enemy_kind, 1, enemy_flag, battle.get());
        halvex::data::dungeon_run_record()->edit().seed[8] = 12345;
        user = std::make_unique<logic::fighter_t>(hero);
        use_act = act::make_action(act::user_t(*hero, false, false), 0, false, nullptr, 0, row, nullptr);
        giver = std::make_unique<giver_t>(use_act.get(), user.get(), nullptr, nullptr, &row, nullptr);
        logic::set_condition_sink([this](act::action_t&, unit_t&, const logic::condition_ids_t& before,
                                         const logic::condition_ids_t& now, const logic::condition_ids_t& touched) {
            changes.push_back({before, now, touched});
        });
    }
    void TearDown() override
    {
        logic::set_condition_sink({});
        halvex::battle::set_bt_text_source(nullptr);
        giver.reset();
        use_act.reset();
        user.reset();
        foe.reset();
        hero.reset();
        battle.reset();
        unit_fixture::TearDown();
    }
    const info::conditioninf_t& cond(std::int32_t id) { return *info::find_conditioninf(id); }

    halvex::battle::bt_text_table_t texts;
    info::skillinf_t row{};
    std::shared_ptr<halvex::battle::system_t> battle;
    std::shared_ptr<player_unit_t> hero;
    std::shared_ptr<unit_t> foe;
    std::unique_ptr<logic::fighter_t> user;
    std::shared_ptr<act::action_t> use_act;
    std::unique_ptr<giver_t> giver;
    std::vector<change_t> changes;
};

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
        logic::add_condition_with_orders(*giver, s, on_foe, cond(wear), 0, INT_MIN, 0, true, {}, {});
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

} // namespace
