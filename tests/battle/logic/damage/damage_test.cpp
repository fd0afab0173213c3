// The damage formula: lines worked by hand, the critical test and its stream, instant death,
// certain kills, gated attacks and the difficulty factor.
#include "base/random.h"
#include "battle/act/action.h"
#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/inventory.h"
#include "battle/data/item.h"
#include "battle/data/passives.h"
#include "battle/info/records.h"
#include "battle/logic/core/action.h"
#include "battle/logic/core/use.h"
#include "battle/logic/damage/damage.h"
#include "battle/system/system.h"
#include "battle/text/bt_text.h"
#include "battle/unit/unit_fixture.h"

#include <cmath>
#include <functional>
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
        std::vector<record_builder> kinds{kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100),
                                          kind_row(raced_kind, 1, 100).i32(0x1c, race_a), kind_row(weapon, 7, 0)};
        std::vector<record_builder> passives{passive(weapon, 67, race_a)};
        more_tables(kinds, passives);
        write_table("btUnit", 76, kinds);
        write_table("btPassive", 48, passives);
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
    void TearDown() override
    {
        halvex::battle::set_bt_text_source(nullptr);
        unit_fixture::TearDown();
    }
    // Rows a suite adds to the unit kinds and the passives before any unit is made.
    virtual void more_tables(std::vector<record_builder>&, std::vector<record_builder>&) {}
    halvex::battle::bt_text_table_t texts; // installed by the tests that read log lines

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

TEST_F(damage_test, RaceImmunityOfThePlayersWeaponLogsTheDefenderByItsUnitName)
{
    texts.set(1, raced_kind, {"Wisp"});
    texts.set(2, 223, {"<unit> is untouched"});
    halvex::battle::set_bt_text_source(&texts);
    const auto p = player();
    halvex::data::item_t sword;
    sword.id = weapon;
    sword.info = kind(weapon);
    sword.flags = halvex::data::item_t::equipment;
    sword.count = player_kind; // the wearer
    halvex::data::game_records().items.edit().items = {sword};
    attacker_unit.reset();
    attacker = std::make_unique<logic::fighter_t>(p);
    // The name takes the colour of the defender's side, whatever its kind.
    for (const auto& [flags, line] :
         {std::pair{0x0100, "[ff8000]Wisp[] is untouched"}, {0x0002, "[80ffff]Wisp[] is untouched"}}) {
        SCOPED_TRACE(line);
        const auto raced = enemy(raced_kind, 1, flags);
        defender = std::make_unique<logic::fighter_t>(raced);
        // The weapon's passives as the attacker's view.
        logic::passive_view_t view{std::make_unique<halvex::data::passive_set_t>(sword.own_passive_map()), p.get()};
        std::uint8_t shot = 0;
        const info::skillinf_t row = damage_row(1.0f, 30.0f);
        EXPECT_EQ(logic::compute_damage({*attacker, view, *defender, row, 100.0, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, false, false},
                                        shot),
                  0.0);
        ASSERT_EQ(defender->pending_logs.size(), 1u);
        EXPECT_EQ(std::string(defender->pending_logs[0].c_str()), line);
    }
}

// One case a rule of the formula: the passives of the attacker's view and of the defender's
// kind, the row's bits, the settings it reads and what else it needs. The attack is 20 against
// a defence of 8 (less 4): 16 before the rule.
namespace rules {
constexpr std::int32_t skill = 0x22000060, other_race = 0x28000009;
// Items whose stat codes put 5, 4 and 1 into the second, third and fourth stat.
constexpr std::int32_t blade = 0x21000011, plate = 0x21000012, odd_blade = 0x21000013;
constexpr std::uint32_t coded_stats = 0x9 | 0xA << 4 | 0xB << 8;
constexpr std::int32_t defender_kinds = 900, view_owners = 0x7E000000;
enum option_t : unsigned {
    raced = 1,           // the defender is of race_a
    rolled = 2,          // a subject is given: the instant-death roll and the critical
    critical = 4,        // with an attack action whose critical chance is 100
    reduced = 8,         // the reduced-chance flag
    ally_attacker = 16,  // the attacker's ally-side byte has bit 0
    attacker_holds = 32, // the attacker holds cond_x
    defender_holds = 64, // the defender holds cond_x
};
struct case_t {
    const char* name;
    std::vector<record_builder> view, defender; // owners are filled in
    std::function<void(info::skillinf_t&)> row;
    std::vector<std::pair<int, double>> config;
    unsigned options = 0;
    std::int32_t item = 0; // item damage with this kind
    double expected = 0.0;
};
record_builder entry(std::int32_t kind, std::int32_t a0, float v0, float v1, std::int32_t a1 = 0)
{
    return passive(0, kind, a0, v0, v1).i32(20, a1);
}
void flags_b(info::skillinf_t& row, std::uint8_t bits)
{
    row.set<std::uint8_t>(0x21, std::uint8_t(row.u8(0x21) | bits));
}
void element_0(info::skillinf_t& row)
{
    row.set(0x44, 0);
}
// (2 + the item's stat) × 1.5, no defence.
void item_damage(info::skillinf_t& row)
{
    flags_b(row, 0x20);
    row.set(0x34, 1.5f);
    row.set(0x38, 2.0f);
}
const double killed = std::nextafter(1000.0, 0.0); // a defender of 350 HP killed outright

const std::vector<case_t>& cases()
{
    static const std::vector<case_t> list = {
        {"57: the attacker's bonus against the defender's race",
         {entry(57, race_a, 0, 0.5f), entry(57, other_race, 0, 1.0f)},
         {},
         {},
         {},
         raced,
         0,
         24.0},
        {"69: the row's race bonus",
         {},
         {},
         [](info::skillinf_t& r) {
             r.set<std::uint8_t>(0x22, 0x20);
             r.set(0x24, race_a);
         },
         {{69, 0.25}},
         raced,
         0,
         20.0},
        {"61: an ally's attack stat scaled, then raised",
         {entry(61, 0, 3.0f, 0.5f)},
         {},
         {},
         {},
         ally_attacker,
         0,
         20.0 * 1.5 + 3.0 - 4.0},
        {"63: while the attacker holds the condition",
         {entry(63, cond_x, 0, 0.5f)},
         {},
         {},
         {},
         attacker_holds,
         0,
         24.0},
        {"6: the extremes of the skill's entries, not their sum",
         {entry(6, 1, 0, 0.5f, skill), entry(6, 1, 0, 0.25f, skill), entry(6, 1, 0, -0.25f, INT32_MIN),
          entry(6, 1, 0, 1.0f, 0x22000061)},
         {},
         {},
         {},
         0,
         0,
         20.0},
        {"7: the defender's extremes",
         {},
         {entry(7, 0, 0, 0.5f), entry(7, 0, 0, 0.25f), entry(7, 0, 0, -0.75f)},
         {},
         {},
         0,
         0,
         12.0},
        {"150 and 151: a critical hit, its addend without defence, its multiplier",
         {},
         {},
         [](info::skillinf_t& r) { r.set<std::int8_t>(0x28, 100); },
         {{150, 0.5}, {151, 6.0}},
         rolled | critical,
         0,
         (20.0 + 6.0) * 1.5},
        {"63: the death setting kills",
         {},
         {},
         [](info::skillinf_t& r) { flags_b(r, 0x80); },
         {{63, 1.0}},
         rolled,
         0,
         killed},
        {"64: a reduced roll of passive 20 doubled to a sure kill",
         {entry(20, 0, 0, 0.5f)},
         {},
         {},
         {{64, 2.0}},
         rolled | reduced,
         0,
         killed},
        {"31: the defender's guard against the attacker's kind",
         {},
         {entry(31, enemy_kind, 0, -0.5f)},
         {},
         {},
         0,
         0,
         8.0},
        {"5: the defender's resistance to the element", {}, {entry(5, 0, 0, 0.25f)}, element_0, {}, 0, 0, 12.0},
        {"5: a weakness entry shares the resistance",
         {},
         {entry(5, 0, 0, 0.5f, 1), entry(5, 0, 0, 0.25f, -1), entry(5, 1, 0, 1.0f)},
         element_0,
         {},
         0,
         0,
         16.0 * (1.0 - (0.25 + 0.75 * 0.5))},
        {"4: the attacker's bonus to its element",
         {entry(4, 0, 0, 0.5f), entry(4, 1, 0, 1.0f)},
         {},
         element_0,
         {},
         0,
         0,
         24.0},
        {"8: the attacker's multiplier, its shot entries only for shots",
         {entry(8, 0, 0, 0.5f), entry(8, 1, 0, 1.0f)},
         {},
         {},
         {},
         0,
         0,
         24.0},
        {"9: the defender's multiplier", {}, {entry(9, 0, 0, -0.25f)}, {}, {}, 0, 0, 12.0},
        {"72: while the defender holds the condition",
         {},
         {entry(72, cond_x, 0, 0.5f)},
         {},
         {},
         defender_holds,
         0,
         24.0},
        {"96: the attacker's power of category A", {entry(96, 0, 2.0f, 0.5f)}, {}, {}, {}, 0, 0, 16.0 * 1.5 + 2.0},
        {"88: the defender's power against category A",
         {},
         {entry(88, 0, -2.0f, -0.25f)},
         {},
         {},
         0,
         0,
         16.0 * 0.75 - 2.0},
        {"44: the defender's weakness multiplies", {}, {entry(44, 0, 1.5f, 0)}, element_0, {}, 0, 0, 24.0},
        {"item damage: a weapon's second stat", {}, {}, item_damage, {}, 0, blade, 10.0},
        {"item damage: armour's third stat", {}, {}, item_damage, {}, 0, plate, 9.0},
        {"item damage: a weapon of flag 0x10 reads its fourth stat", {}, {}, item_damage, {}, 0, odd_blade, 4.0},
    };
    return list;
}
} // namespace rules

class damage_rules_test : public damage_test {
protected:
    void more_tables(std::vector<record_builder>& kinds, std::vector<record_builder>& passives) override
    {
        const auto coded = [](std::int32_t id, std::int32_t type) {
            return kind_row(id, type, 0, std::int32_t(rules::coded_stats));
        };
        kinds.insert(kinds.end(),
                     {coded(rules::blade, 7), coded(rules::plate, 8), coded(rules::odd_blade, 7).u8(0x18, 0x10)});
        passives.push_back(passive(cond_x, 7)); // a condition is held through its passives
        for (std::size_t i = 0; i < rules::cases().size(); ++i) {
            const rules::case_t& c = rules::cases()[i];
            const std::int32_t defender_kind = rules::defender_kinds + std::int32_t(i);
            kinds.push_back(kind_row(defender_kind, 1, 100).i32(0x1c, (c.options & rules::raced) ? race_a : 0));
            for (record_builder r : c.view)
                passives.push_back(r.i32(0, rules::view_owners + std::int32_t(i)));
            for (record_builder r : c.defender)
                passives.push_back(r.i32(0, defender_kind));
        }
    }
};

TEST_F(damage_rules_test, EachPassiveStepItemDamageAndSettingMovesTheDamage)
{
    using namespace rules;
    for (std::size_t i = 0; i < cases().size(); ++i) {
        const case_t& c = cases()[i];
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, double>> config = base_config();
        config.insert(config.end(), c.config.begin(), c.config.end());
        write_config(config);
        bt_config_unload();

        const auto attacking = enemy(enemy_kind, 1, (c.options & ally_attacker) ? 0x0001 : 0x0100);
        const auto defending = enemy(defender_kinds + std::int32_t(i));
        if (c.options & attacker_holds) attacking->add_condition(condition(cond_x), 5);
        if (c.options & defender_holds) defending->add_condition(condition(cond_x), 5);
        logic::fighter_t a(attacking), d(defending);
        a.stats[1] = {20.0, 0.0};
        d.stats[2] = {8.0, 0.0};
        d.max_hp = 350.0;

        info::skillinf_t row = damage_row();
        if (c.row) c.row(row);
        logic::passive_view_t view{std::make_unique<halvex::data::passive_set_t>(), attacking.get()};
        halvex::data::add_id_passives(*view.set, view_owners + std::int32_t(i), 1);
        halvex::data::item_t item;
        item.id = c.item;
        item.info = c.item ? kind(c.item) : nullptr;
        item.flags = halvex::data::item_t::equipment;

        const auto p = player();
        const auto made = act::make_action(act::user_t(*p, false, false), 0, false, nullptr, 0, row, nullptr);
        logic::use_t use(&row);
        const logic::action_t attack(made.get(), &a, nullptr, &use, &row, nullptr);
        act::subject_t subject(*defending);
        std::uint8_t shot = 0, death = 0;
        const double dealt =
            logic::compute_damage({a, view, d, row, 120.0, c.item ? &row : nullptr, c.item ? &item : nullptr, nullptr,
                                   (c.options & critical) ? &attack : nullptr,
                                   (c.options & rolled) ? &subject : nullptr, (c.options & reduced) != 0, false},
                                  shot, &death);
        EXPECT_EQ(dealt, c.expected);
    }
}

} // namespace
