// The damage formula: lines worked by hand, the critical test and its stream, instant death,
// certain kills, gated attacks and the difficulty factor.
#include "base/random.h"
#include "battle/act/action.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/info/records.h"
#include "battle/logic/action.h"
#include "battle/logic/damage.h"
#include "battle/logic/use.h"
#include "battle/system/system.h"
#include "battle/unit/unit_fixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace units;
namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;
namespace info = halvex::info;

constexpr std::int32_t race_a = 0x28000007;
constexpr std::int32_t raced_kind = 800;

// An attack row: category A, with the given scale, base value and power.
info::skillinf_t damage_row(float scale = 1.0f, float base = 0.0f, float power = 1.0f)
{
    info::skillinf_t row{};
    row.set(0, 0x22000060);
    row.set(28, 2);
    row.set<std::uint8_t>(0x20, 0x01);
    row.set(0x34, scale);
    row.set(0x38, base);
    row.set(0x3c, power);
    row.set(0x44, -1); // no element
    return row;
}

class damage_test : public unit_fixture {
protected:
    void SetUp() override
    {
        unit_fixture::SetUp();
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100),
                     kind_row(raced_kind, 1, 100).i32(0x1c, race_a), kind_row(weapon, 7, 0)});
        write_table("btPassive", 48, {passive(weapon, 67, race_a)});
        attacker_unit = enemy(enemy_kind);
        defender_unit = enemy(enemy_kind);
        attacker = std::make_unique<logic::fighter_t>(attacker_unit);
        defender = std::make_unique<logic::fighter_t>(defender_unit);
        attacker->stats[1] = {20.0, 0.0};
        defender->stats[2] = {8.0, 0.0};
        defender->max_hp = 350.0;
    }
    double damage(const info::skillinf_t& row, double target_hp = 120.0, act::subject_t* subject = nullptr,
                  const logic::action_t* attack = nullptr, std::uint8_t* death = nullptr)
    {
        logic::passive_view_t view{nullptr, attacker_unit.get()};
        std::uint8_t shot = 0;
        return logic::compute_damage(
            {*attacker, view, *defender, row, target_hp, nullptr, nullptr, nullptr, attack, subject, false, false},
            shot, death);
    }
    static std::uint32_t& critical_state() { return halvex::data::dungeon_run_record()->edit().seed[14]; }

    std::shared_ptr<enemy_unit_t> attacker_unit, defender_unit;
    std::unique_ptr<logic::fighter_t> attacker, defender;
};

TEST_F(damage_test, LinesWorkedByHand)
{
    struct case_t {
        const char* name;
        info::skillinf_t row;
        double expected;
    };
    info::skillinf_t ignoring = damage_row(1.5f, 2.0f);
    ignoring.set<std::uint8_t>(0x20, 0x81);
    info::skillinf_t fixed = damage_row(9.0f, 17.5f, 1.0f);
    fixed.set<std::uint8_t>(0x20, 0x11);
    info::skillinf_t halved = damage_row(1.5f, 2.0f);
    halved.set<std::uint8_t>(0x21, 0x04);
    info::skillinf_t one = damage_row(1.5f, 2.0f);
    one.set<std::uint8_t>(0x21, 0x40);
    info::skillinf_t none = damage_row(1.5f, 2.0f);
    none.set<std::uint8_t>(0x20, 0x21);
    const case_t cases[] = {
        // 1.5 × 20 + 2 = 32, less half the defence 8: 28; power 1.2 gives 33.6, truncated.
        {"scale, base, defence and power", damage_row(1.5f, 2.0f, 1.2f), 33.0},
        {"power below 1 multiplies", damage_row(1.5f, 2.0f, 0.5f), 14.0},
        {"ignore defence", ignoring, 32.0},
        {"defence floors at 1", damage_row(0.1f, 0.0f), 1.0},
        {"fixed damage skips scale, keeps defence", fixed, 13.0},
        {"halved", halved, 14.0},
        {"damage fixed to 1", one, 1.0},
        {"no damage", none, 0.0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(damage(c.row), c.expected);
    }
}

TEST_F(damage_test, CertainKillAndInstantDeathRoundUpTheHp)
{
    info::skillinf_t certain = damage_row();
    certain.set<std::uint8_t>(0x21, 0x08);
    EXPECT_EQ(damage(certain, 120.0), 350.99999999999994);

    const auto raced = enemy(raced_kind);
    defender = std::make_unique<logic::fighter_t>(raced);
    defender->max_hp = 350.0;
    defender->stats[2] = {8.0, 0.0};
    info::skillinf_t by_race = damage_row(1.0f, 28.0f);
    by_race.set<std::uint8_t>(0x21, 0x01);
    by_race.set(0x24, race_a);
    act::subject_t subject(*raced);
    std::uint8_t death = 0;
    EXPECT_EQ(damage(by_race, 120.0, &subject, nullptr, &death), std::nextafter(1000.0, 0.0));
    EXPECT_EQ(death, 1);
    EXPECT_EQ(subject.instant_death, 1);

    SCOPED_TRACE("a boss is never killed outright");
    raced->flags = 0x0300;
    EXPECT_EQ(damage(by_race, 120.0, &subject, nullptr, &death), 48.0 - 4.0);
    EXPECT_EQ(death, 0);
}

TEST_F(damage_test, GatedAttackIgnoresScaleAndNeverKills)
{
    info::skillinf_t gated = damage_row(100.0f, 100.0f, 3.0f);
    gated.set<std::uint8_t>(0x20, 0x41);
    EXPECT_EQ(damage(gated, 10.0), 10.0 - 1.0000000000000002);
    EXPECT_EQ(damage(gated, 500.0), 16.0) << "the attack stat less half the defence, unscaled";
}

TEST_F(damage_test, CriticalChanceSharesTheOddsAndIgnoresDefence)
{
    const auto p = player();
    logic::fighter_t user(attacker_unit);
    user.stats = attacker->stats;
    info::skillinf_t row = damage_row(1.5f, 2.0f);
    row.set<std::int8_t>(0x28, 30);
    row.set<std::int8_t>(0x29, 50);
    row.set<std::int8_t>(0x2a, 40);
    const auto a = act::make_action(act::user_t(*p, false, false), 0, false, nullptr, 0, row, nullptr);
    logic::use_t use(&row);
    const logic::action_t attack(a.get(), &user, nullptr, &use, &row, nullptr);

    // The stream steps once, then one canonical draw against 30 / 70 (not 30 / 100).
    const auto draw_after_step = [](std::uint32_t seed) {
        std::uint32_t s = xorshift32_t::step(seed);
        return xorshift32_canonical(s);
    };
    std::uint32_t between = 0, above = 0;
    for (std::uint32_t seed = 1; (!between || !above) && seed < 100000; ++seed) {
        const double d = draw_after_step(seed);
        if (!between && d > 0.31 && d < 0.42) between = seed;
        if (!above && d > 0.45) above = seed;
    }
    critical_state() = between;
    EXPECT_TRUE(logic::critical_test(attack, *defender, 0));
    critical_state() = above;
    EXPECT_FALSE(logic::critical_test(attack, *defender, 0));

    info::skillinf_t sure = damage_row(1.5f, 2.0f);
    sure.set<std::int8_t>(0x28, 100);
    const logic::action_t sure_attack(a.get(), &user, nullptr, &use, &sure, nullptr);
    act::subject_t subject(*defender_unit);
    EXPECT_EQ(damage(sure, 120.0, &subject, &sure_attack), 32.0) << "no defence on a critical hit";
    EXPECT_EQ(subject.hit_state, 3);

    SCOPED_TRACE("a category-A attack with no chance still steps the stream once");
    const info::skillinf_t no_chance = damage_row();
    const logic::action_t plain(a.get(), &user, nullptr, &use, &no_chance, nullptr);
    critical_state() = 1234u;
    EXPECT_FALSE(logic::critical_test(plain, *defender, 0));
    EXPECT_EQ(critical_state(), xorshift32_t::step(1234u));

    SCOPED_TRACE("a trap's use never makes a critical hit");
    const info::unitinf_t trap{};
    use.flag_a = &trap;
    critical_state() = 1234u;
    EXPECT_FALSE(logic::critical_test(sure_attack, *defender, 0));
    EXPECT_EQ(critical_state(), 1234u);
}

TEST_F(damage_test, DifficultyScalesDamageAgainstEachSide)
{
    const auto battle = halvex::battle::make_battle_system(true, false);
    info::difficultyinf_t difficulty{};
    difficulty.set(0x0c, 0.5f);
    difficulty.set(0x10, 2.0f);
    battle->difficulty = &difficulty;
    const auto hostile = enemy(enemy_kind, 1, 0x0100, battle.get());
    const auto friendly = enemy(enemy_kind, 1, 0x0002, battle.get());
    for (const auto& [unit, expected] : {std::pair{hostile, 56.0}, std::pair{friendly, 14.0}}) {
        defender = std::make_unique<logic::fighter_t>(unit);
        defender->stats[2] = {8.0, 0.0};
        EXPECT_EQ(damage(damage_row(1.5f, 2.0f)), expected);
    }
}

TEST_F(damage_test, TrapUseStrikesWithTheTrapsOwnStats)
{
    // A trap of stats {5, 12, 3, 0.25}: its stat 2, at least 1 each, in place of the attacker's.
    info::unitinf_t trap{};
    trap.set(4, -2);
    trap.set(44, 5.0f);
    trap.set(48, 12.0f);
    trap.set(52, 3.0f);
    trap.set(56, 0.25f);
    logic::passive_view_t view{nullptr, attacker_unit.get()};
    std::uint8_t shot = 0;
    const auto strike = [&](const info::skillinf_t& row) {
        return logic::compute_damage(
            {*attacker, view, *defender, row, 120.0, nullptr, nullptr, &trap, nullptr, nullptr, false, false}, shot);
    };
    EXPECT_EQ(strike(damage_row(2.0f, 1.0f)), 2.0 * 12 + 1 - 4);
    info::skillinf_t by_fourth = damage_row(4.0f, 0.0f);
    by_fourth.set<std::uint8_t>(0x20, 0x83); // category B reads stat 4; defence ignored
    EXPECT_EQ(strike(by_fourth), 4.0) << "a stat below 1 counts as 1";
}

TEST_F(damage_test, RaceImmunityOfThePlayersWeaponLeavesALogLine)
{
    const auto p = player();
    halvex::data::item_t sword;
    sword.id = weapon;
    sword.info = kind(weapon);
    sword.flags = halvex::data::item_t::equipment;
    sword.count = player_kind; // the wearer
    halvex::data::game_records().items.edit().items = {sword};
    attacker_unit.reset();
    attacker = std::make_unique<logic::fighter_t>(p);
    const auto raced = enemy(raced_kind);
    defender = std::make_unique<logic::fighter_t>(raced);
    // The weapon's passives as the attacker's view.
    logic::passive_view_t view{std::make_unique<halvex::data::passive_set_t>(sword.own_passive_map()), p.get()};
    std::uint8_t shot = 0;
    const info::skillinf_t row = damage_row(1.0f, 30.0f);
    EXPECT_EQ(
        logic::compute_damage(
            {*attacker, view, *defender, row, 100.0, nullptr, nullptr, nullptr, nullptr, nullptr, false, false}, shot),
        0.0);
    EXPECT_EQ(defender->pending_logs.size(), 1u);
}

} // namespace
