#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/info/tables.h"
#include "battle/logic/condition_fixture.h"
#include "battle/logic/conditions/conditions.h"
#include "battle/logic/core/fighter.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/damage/hp_effects.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace conditions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Enemies of 100 HP: one drained by poison, one it heals, one immune to it, one with two aura
// entries, one scaling its poison damage by passive 44, one squeezed in a hug, one with a
// regeneration bonus, one that gives no death line, one safe from hazards; and a unit on the
// player's side whose poison drain is tripled by passive 44.
constexpr std::int32_t drained = 570, healed = 571, immune = 572, aura = 573, scaled = 574, squeezed = 575,
                       regenerating = 576, silent = 577, shielded = 578, companion = 579, pincher = 580, hazard = 1015;
constexpr std::int32_t cond_y = 0x24000048, squeeze_skill = 0x22000030;
// Gives passive 148 with a skill (sure to roll) and one naming a missing skill.
constexpr std::int32_t pinch_helper = 0x24000049;
constexpr std::int32_t safe_floor = 21, one_hp_floor = 22;

// Neutral answers: a miss, no clean-up and no defeat results, no sources, off screen.
struct neutral_hp_hooks_t : logic::hp_effect_hooks_t {
    logic::attack_outcome_t attack(logic::fighter_t&, logic::fighter_t&, const halvex::info::skillinf_t&,
                                   const halvex::info::unitinf_t*) override
    {
        return {};
    }
    void clear_floor_after_boss(act::order_list_t&, units::unit_t&, const units::unit_t*, double) override {}
    void defeated(act::order_list_t&, units::unit_t&, const units::unit_t*, const logic::hp_tally_t&) override {}
    logic::killer_t poison_source() override { return {}; }
    logic::killer_t hug_source() override { return {}; }
    bool on_screen(const units::unit_t&) override { return false; }
};

class HpEffectsTest : public condition_fixture {
protected:
    void more_tables() override
    {
        write_base_config({{100, 0.05}, {105, 200}, {106, 1.0}, {107, 0.5}, {110, 1.5}, {111, 0.75}});
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1), kind_row(enemy_kind, 1, 100), kind_row(drained, 1, 100),
                     kind_row(healed, 1, 100), kind_row(immune, 1, 100), kind_row(aura, 1, 100),
                     kind_row(scaled, 1, 100), kind_row(squeezed, 1, 100), kind_row(regenerating, 1, 100),
                     kind_row(silent, 1, 100).u8(69, 0x40), kind_row(shielded, 1, 100).u8(70, 0x40),
                     kind_row(companion, 1, 100), kind_row(pincher, 1, 100), kind_row(hazard, 2, 1)});
        // Per-side reals at 32, 36 and 40; sorted by owner, as the table is. A condition is only
        // held when it owns a passive row of its own.
        const auto drain = [](std::int32_t owner, std::int32_t key, float v) {
            return passive(owner, 23, key, v, v).f32(40, v).i32(4, 1);
        };
        write_table("btPassive", 48,
                    {drain(drained, poison, -0.05f), drain(healed, poison, -0.05f), passive(healed, 124),
                     drain(immune, poison, -0.05f), passive(immune, 76), drain(aura, -3, 0.1f), drain(aura, -3, 0.2f),
                     drain(scaled, poison, -0.05f), passive(scaled, 44, 0).i32(20, poison).f32(32, -1.0f),
                     passive(squeezed, 74, squeeze_skill), passive(regenerating, 92, 0, 0.5f),
                     passive(regenerating, 92, 0, -2.0f), drain(companion, poison, -0.5f),
                     passive(companion, 22, cond_y, -7.0f), passive(companion, 44, 0).i32(20, poison).f32(32, 3.0f),
                     passive(poison, 7), passive(cond_y, 7), passive(pinch_helper, 148, 0, 1.0f).i32(8, squeeze_skill),
                     passive(pinch_helper, 148, 0, 1.0f).i32(8, 0x22000999)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, poison), record_builder(54).i32(0, cond_y),
                     record_builder(54).i32(0, pinch_helper)});
        // Attacks of a fixed amount, defence ignored: the hazard's 6 and the squeeze's 4.
        const auto fixed_attack = [](std::int32_t id, float amount) {
            return record_builder(88)
                .i32(0, id)
                .i32(28, 2)
                .u8(0x20, 0x91)
                .f32(0x34, 1.0f)
                .f32(0x38, amount)
                .f32(0x3c, 1.0f);
        };
        write_table("btSkill", 88, {fixed_attack(hazard, 6.0f), fixed_attack(squeeze_skill, 4.0f)});
        using halvex::info::floorinf_t;
        write_table("btFloor", floorinf_t::size,
                    {record_builder(floorinf_t::size).i32(0, safe_floor).u8(floorinf_t::flag_byte_at, 0x10),
                     record_builder(floorinf_t::size).i32(0, one_hp_floor).u8(floorinf_t::flag_byte_at, 0x04)});
        for (int id : {23, 24, 26, 171, 197, 207, 209, 211})
            texts.set(2, id, {"L" + std::to_string(id) + " <unit> <num><col>"});
        for (int id : {139, 140, 184})
            texts.set(2, id, {"L" + std::to_string(id) + " <unit>"});
    }
    void TearDown() override
    {
        logic::set_hp_effect_hooks(nullptr);
        condition_fixture::TearDown();
    }
    void on_floor(std::int32_t id) { battle->floor_state.record = halvex::info::find_floorinf(id); }
    // A condition without passive rows of its own is silently not held: say so at once.
    void give(units::unit_t& u, std::int32_t id) { EXPECT_TRUE(u.add_condition(condition(id), 5).changed); }
    // Collects every effect of the turn.
    logic::hp_tally_t collect(units::unit_t& u)
    {
        logic::hp_tally_t tally;
        logic::collect_turn_hp_effects(u, list, nullptr, tally, logic::hp_from_passives | logic::hp_from_floor_objects,
                                       false);
        return tally;
    }

    act::order_list_t list;
};

TEST_F(HpEffectsTest, PoisonDrainsHealsOrDoesNothingByThePassivesHeld)
{
    struct case_t {
        const char* name;
        std::int32_t kind;
        std::vector<std::int32_t> amounts;
        std::vector<std::string> lines;
        double pop_delay;
    };
    const case_t cases[] = {
        {"drained", drained, {-5}, {"L24 [ff8000]Imp[] 5[]"}, 0.05},
        {"healed by passive 124", healed, {5}, {"L207 [ff8000]Imp[] 5[]"}, 0.0},
        {"immune by passive 76", immune, {}, {}, 0.0},
        {"a negative passive-44 factor heals", scaled, {5}, {"L207 [ff8000]Imp[] 5[]"}, 0.0},
    };
    texts.set(1, drained, {"Imp"});
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        texts.set(1, c.kind, {"Imp"});
        list.clear();
        const auto imp = foe_of(c.kind);
        give(*imp, poison);
        const logic::hp_tally_t tally = collect(*imp);
        EXPECT_EQ(tally.amounts, c.amounts);
        EXPECT_EQ(lines(list), c.lines);
        EXPECT_DOUBLE_EQ(tally.pop_delay, c.pop_delay);
        EXPECT_EQ(tally.hp_ref, 100.0);
        if (c.kind == drained) EXPECT_EQ(tally.defeat_kind, 1);
    }
}

TEST_F(HpEffectsTest, AuraEntriesKeepTheStrongestAndSayNothing)
{
    const auto imp = foe_of(aura);
    imp->logic()->mark = 1;
    const logic::hp_tally_t tally = collect(*imp);
    EXPECT_THAT(tally.amounts, ElementsAre(20));
    EXPECT_THAT(lines(list), IsEmpty());

    imp->logic()->mark = -1;
    list.clear();
    EXPECT_THAT(collect(*imp).amounts, IsEmpty());
}

TEST_F(HpEffectsTest, AmountsRoundHalfToEvenAndCountAtLeastOne)
{
    const auto imp = foe_of(enemy_kind);
    logic::hp_tally_t tally;
    logic::hp_line_maker_t maker{*imp, list, tally, nullptr};
    for (double a : {0.4, 2.5, 3.5, 0.0})
        logic::emit_heal_lines(maker, 26, a);
    for (double a : {-0.4, -2.5, std::nan("")})
        logic::emit_damage_lines(maker, 23, 3, {}, a);
    EXPECT_THAT(tally.amounts, ElementsAre(1, 2, 4, -1, -2));
    EXPECT_EQ(tally.delta, 4);
    EXPECT_EQ(tally.defeat_kind, 3);
}

TEST_F(HpEffectsTest, ASafeFloorHoldsEveryDamageKeyToOneHpAfterThePassiveFactor)
{
    // The companion's poison drain of half its maximum is tripled by passive 44; the second
    // key is a plain 7.
    on_floor(safe_floor);
    const auto mate = foe_of(companion, units::valet_flag);
    give(*mate, poison);
    give(*mate, cond_y);
    const logic::hp_tally_t tally = collect(*mate);
    EXPECT_THAT(tally.amounts, ElementsAre(-1, -1));
    EXPECT_EQ(tally.delta, -2);

    // An enemy on the same floor is not protected.
    list.clear();
    const auto imp = foe_of(drained);
    give(*imp, poison);
    EXPECT_THAT(collect(*imp).amounts, ElementsAre(-5));
}

TEST_F(HpEffectsTest, AFriendlyUnitKeepsOneHpOnAFloorThatSparesIt)
{
    on_floor(one_hp_floor);
    const auto hero = player_here();
    hero->set_hp(3.0, false, hero->max_hp());
    logic::hp_tally_t tally;
    tally.delta = -10;
    tally.amounts = {-10};
    EXPECT_FALSE(logic::apply_turn_hp(list, *hero, tally, nullptr));
    EXPECT_EQ(hero->hp(), 1.0);
    EXPECT_EQ(tally.delta, -2);
    ASSERT_EQ(of_type<act::change_hp_t>(list).size(), 1u);
    EXPECT_EQ(of_type<act::change_hp_t>(list)[0]->value.value_last, 1.0);
}

TEST_F(HpEffectsTest, AMultiLineHealGivesOneLineForEachLineUpToTheFirstEmpty)
{
    texts.set(2, 26, {"A <unit> <num><col>", "B <num><col>  ", "   ", "D"});
    const auto imp = foe_of(enemy_kind);
    logic::hp_tally_t tally;
    tally.delay = 0.3;
    logic::hp_line_maker_t maker{*imp, list, tally, nullptr};
    logic::emit_heal_lines(maker, 26, 3.0);
    EXPECT_THAT(lines(list), ElementsAre("A [ff8000]Imp[] 3[]", "B 3[]"));
    for (auto* line : of_type<act::log_t>(list))
        EXPECT_EQ(line->delay, 0.3);
}

TEST_F(HpEffectsTest, FloatingNumbersFollowEachOtherAfterTheChange)
{
    const auto imp = foe_of(enemy_kind);
    logic::hp_tally_t tally;
    tally.delta = 3;
    tally.amounts = {-2, 4, 1};
    tally.delay = 0.5;
    tally.pop_delay = 0.05;
    imp->set_hp(50.0, false, imp->max_hp());
    EXPECT_FALSE(logic::apply_turn_hp(list, *imp, tally, nullptr));
    EXPECT_EQ(imp->hp(), 53.0);
    const auto pops = of_type<act::pop_hp_t>(list);
    ASSERT_EQ(pops.size(), 3u);
    EXPECT_DOUBLE_EQ(pops[0]->delay, 0.55);
    EXPECT_DOUBLE_EQ(pops[1]->delay, 0.80);
    EXPECT_DOUBLE_EQ(pops[2]->delay, 1.05);
    EXPECT_TRUE(pops[0]->loss);
    EXPECT_FALSE(pops[1]->loss);
}

TEST_F(HpEffectsTest, TheAccumulatorRestartsOnASignChangeAndGivesWholeSteps)
{
    const auto imp = foe_of(enemy_kind);
    std::int32_t& acc = logic::regen_accumulator(*imp);
    acc = 30000;
    EXPECT_EQ(logic::add_factor_regen(*imp, 2.0, -1.0), -100); // 0.05 × 2 × 1000
    EXPECT_EQ(acc, -100);
    acc = -50;
    logic::add_factor_regen(*imp, 2.0, 1.0);
    EXPECT_EQ(acc, 100);
    acc = 25000;
    EXPECT_EQ(logic::take_regen_steps(*imp), 2);
    EXPECT_EQ(acc, 5000);
    acc = -25000;
    EXPECT_EQ(logic::take_regen_steps(*imp), -2);
    EXPECT_EQ(acc, -5000);
    acc = 9999;
    EXPECT_EQ(logic::take_regen_steps(*imp), 0);
    EXPECT_EQ(acc, 9999);
}

TEST_F(HpEffectsTest, NaturalRegenerationFollowsTheLevelAndThePositiveBonuses)
{
    // 0.5 × (200 − 1) a level-1 unit, 1.5 times with its positive passive-92 entry.
    const auto plain = foe_of(enemy_kind);
    logic::add_natural_regen(*plain, 100.0);
    EXPECT_EQ(logic::regen_accumulator(*plain), 9950);
    const auto quick = foe_of(regenerating);
    logic::add_natural_regen(*quick, 100.0);
    EXPECT_EQ(logic::regen_accumulator(*quick), 14925);
}

TEST_F(HpEffectsTest, ADyingBossIsRemovedAnimatedAndClearsTheFloorWithTheSameDelay)
{
    struct noted_t final : neutral_hp_hooks_t {
        std::vector<std::string> calls;
        void clear_floor_after_boss(act::order_list_t& l, units::unit_t&, const units::unit_t*, double delay) override
        {
            calls.push_back("clear " + std::to_string(l.size()) + " " + std::to_string(delay));
        }
        void defeated(act::order_list_t&, units::unit_t&, const units::unit_t*, const logic::hp_tally_t& t) override
        {
            calls.push_back("defeated " + std::to_string(t.defeat_kind));
        }
    } hooks;
    std::vector<std::string>& calls = hooks.calls;
    logic::set_hp_effect_hooks(&hooks);
    const auto boss = foe_of(enemy_kind, 0x0300);
    const std::int32_t id = boss->id;
    boss->set_hp(4.0, false, boss->max_hp());
    logic::hp_tally_t tally;
    tally.delay = 0.5;
    tally.defeat_kind = 1;
    tally.delta = -9;
    tally.amounts = {-9};
    EXPECT_TRUE(logic::apply_turn_hp(list, *boss, tally, nullptr));
    EXPECT_FALSE(battle->units.contains(id));
    EXPECT_THAT(lines(list), ElementsAre("L140 [ff8000]Imp[]"));
    const auto anime = of_type<act::dead_anime_t>(list);
    ASSERT_EQ(anime.size(), 1u);
    EXPECT_EQ(anime[0]->delay, 0.5);
    EXPECT_FALSE(anime[0]->parallel);
    // change, pop, line, death: the clean-up comes after them.
    EXPECT_THAT(calls, ElementsAre("clear 4 0.500000", "defeated 1"));
}

TEST_F(HpEffectsTest, TheDeathLineNamesTheSideAndIsLeftOutForUnitsWithoutOne)
{
    const auto hero = player_here();
    hero->set_hp(1.0, false, hero->max_hp());
    logic::hp_tally_t tally;
    tally.delta = -1;
    EXPECT_TRUE(logic::apply_turn_hp(list, *hero, tally, nullptr));
    EXPECT_EQ(lines(list).size(), 1u);
    EXPECT_EQ(lines(list)[0].rfind("L139 ", 0), 0u);

    list.clear();
    const auto quiet = foe_of(silent);
    quiet->set_hp(1.0, false, quiet->max_hp());
    logic::hp_tally_t second;
    second.delta = -1;
    EXPECT_TRUE(logic::apply_turn_hp(list, *quiet, second, nullptr));
    EXPECT_THAT(lines(list), IsEmpty());
    EXPECT_EQ(of_type<act::dead_anime_t>(list).size(), 1u);
}

TEST_F(HpEffectsTest, AHazardUnderTheUnitHurtsOnceAndCuesOnlyOnScreen)
{
    struct hazard_hooks_t final : neutral_hp_hooks_t {
        int attacks = 0;
        bool visible = false;
        logic::attack_outcome_t attack(logic::fighter_t& user, logic::fighter_t& target,
                                       const halvex::info::skillinf_t& skill,
                                       const halvex::info::unitinf_t* object) override
        {
            ++attacks;
            EXPECT_EQ(&user, &target) << "a floor object strikes as a trap, through the target's own record";
            EXPECT_EQ(object ? object->key() : 0, hazard);
            EXPECT_EQ(skill.id(), hazard);
            return logic::attack_outcome_t{true, 4.0};
        }
        bool on_screen(const units::unit_t&) override { return visible; }
    } hooks;
    int& attacks = hooks.attacks;
    bool& visible = hooks.visible;
    logic::set_hp_effect_hooks(&hooks);
    for (int i = 0; i < 2; ++i)
        battle->lowers.add(units::make_lower(units::lower_spawn_args_t(battle.get(), counter, kind(hazard), {3, 3})));

    const auto imp = foe_of(enemy_kind);
    logic::hp_tally_t tally = collect(*imp);
    EXPECT_EQ(attacks, 1);
    EXPECT_THAT(tally.amounts, ElementsAre(-4));
    EXPECT_EQ(tally.defeat_kind, 5);
    EXPECT_THAT(lines(list), ElementsAre("L211 [ff8000]Imp[] 4[]"));
    EXPECT_THAT(of_type<act::se_speak_t>(list), IsEmpty());

    visible = true;
    list.clear();
    collect(*imp);
    EXPECT_EQ(of_type<act::se_speak_t>(list).size(), 1u);

    list.clear();
    const auto guarded = foe_of(shielded);
    EXPECT_THAT(collect(*guarded).amounts, IsEmpty());
}

TEST_F(HpEffectsTest, AHugPartnerSqueezesTheHeldUnit)
{
    struct hug_hooks_t final : neutral_hp_hooks_t {
        logic::attack_outcome_t attack(logic::fighter_t& user, logic::fighter_t&, const halvex::info::skillinf_t&,
                                       const halvex::info::unitinf_t* object) override
        {
            EXPECT_NE(user.unit, nullptr);
            EXPECT_EQ(object, nullptr);
            return logic::attack_outcome_t{true, 3.0};
        }
        logic::killer_t hug_source() override { return logic::killer_t{7, 8}; }
    } hooks;
    logic::set_hp_effect_hooks(&hooks);
    const auto held = foe_of(squeezed);
    const auto holder = player_here();
    units::make_hug(held, holder);
    give(*held, cond_y);
    const logic::hp_tally_t tally = collect(*held);
    EXPECT_THAT(tally.amounts, ElementsAre(-3));
    EXPECT_EQ(tally.defeat_kind, 0);
    EXPECT_EQ(tally.killer.first, 7u);
    EXPECT_EQ(of_type<act::se_speak_t>(list).size(), 1u);
    EXPECT_EQ(lines(list).back().rfind("L197 ", 0), 0u);
}

// The real attack computation: a hazard under the unit and a hug partner deal their rows'
// damage into the tally, and nothing reaches the HP before the tally is applied.
TEST_F(HpEffectsTest, TheRealAttackComputationDealsTheHazardsAndTheSqueezesDamage)
{
    battle->lowers.add(units::make_lower(units::lower_spawn_args_t(battle.get(), counter, kind(hazard), {3, 3})));
    const auto imp = foe_of(enemy_kind);
    const double hp = imp->hp();
    const logic::hp_tally_t struck = collect(*imp);
    EXPECT_THAT(struck.amounts, ElementsAre(-6));
    EXPECT_EQ(struck.defeat_kind, 5);
    EXPECT_EQ(imp->hp(), hp);

    list.clear();
    const auto held = foe_of(squeezed);
    held->set_area({8, 8, 9, 9});
    units::make_hug(held, player_here());
    give(*held, cond_y);
    const double held_hp = held->hp();
    const logic::hp_tally_t squeezed_tally = collect(*held);
    EXPECT_THAT(squeezed_tally.amounts, ElementsAre(-4));
    EXPECT_EQ(held->hp(), held_hp);
}

// The run record remembers who gave the player its poison and its hug; the poison's and the
// hug's damage name them as the killer, and the hug's defeat kind says a giver is known.
TEST_F(HpEffectsTest, PoisonAndHugDamageNameTheirGiversFromTheRunRecord)
{
    const auto giver = foe_of(drained);
    const auto hero = player_here();
    EXPECT_TRUE(logic::apply_condition(*giver, *hero, condition(poison), 0, 5, 0).applied);
    const auto& run = halvex::data::dungeon_run_record()->ensure_decoded();
    EXPECT_EQ(run.poison_source.kind_id, drained);
    EXPECT_EQ(run.poison_source.flags, std::uint32_t(giver->flags));

    const logic::killer_t poisoner = logic::run_poison_source();
    EXPECT_EQ(poisoner.first, std::uint32_t(drained));
    EXPECT_EQ(poisoner.second, std::uint32_t(giver->flags));
    EXPECT_TRUE(logic::run_hug_source().empty()) << "nobody hugged the player yet";

    // A unit squeezed while the run record names a hugger: defeat kind 0 and that killer.
    halvex::data::dungeon_run_record()->edit().hug_source = {squeezed, 0x0100};
    const auto held = foe_of(squeezed);
    units::make_hug(held, hero);
    give(*held, cond_y);
    const logic::hp_tally_t tally = collect(*held);
    EXPECT_EQ(tally.defeat_kind, 0);
    EXPECT_EQ(tally.killer.first, std::uint32_t(squeezed));
    EXPECT_EQ(tally.killer.second, 0x0100u);
}

// Falling into a pinch matches the passive-148 entries as a started use's support reactions:
// nothing would run them, so the turn's queue gets none.
TEST_F(HpEffectsTest, EnteringAPinchQueuesNoPassive148Reaction)
{
    const auto u = foe_of(pincher);
    give(*u, pinch_helper);
    logic::hp_tally_t tally;
    tally.delta = -std::int32_t(u->max_hp() * 0.95);
    EXPECT_FALSE(logic::apply_turn_hp(list, *u, tally, nullptr));
    ASSERT_TRUE(u->is_in_pinch());
    EXPECT_TRUE(logic::logic_state(*battle).reaction_queue.empty()) << "no reaction for the turn driver";
}

} // namespace
