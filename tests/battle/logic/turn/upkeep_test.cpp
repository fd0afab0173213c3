// The turn upkeeps: the player's hunger and TP, the first upkeep's skips, a sacrifice that
// stops every HP gain, a skipped turn, and an enemy's turn start.
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/logic/core/logic_state.h"
#include "battle/logic/damage/hp_effects.h"
#include "battle/logic/logic_battle_fixture.h"
#include "battle/logic/results/defeat_results.h"
#include "battle/logic/turn/npc_upkeep.h"
#include "battle/logic/turn/player_upkeep.h"
#include "battle/unit/appearance.h"
#include "battle/unit/logic.h"
#include "battle/unit/lower.h"
#include "battle/unit/player.h"

#include <climits>
#include <gtest/gtest.h>
#include <vector>

namespace {

namespace logic = halvex::battle::logic;
namespace act = halvex::battle::act;

template <class T> std::size_t count_of(const act::order_list_t& list)
{
    std::size_t n = 0;
    for (const auto& o : list)
        n += dynamic_cast<const T*>(o.get()) != nullptr;
    return n;
}

class upkeep_test : public logic_battle_fixture {
protected:
    void SetUp() override
    {
        logic_battle_fixture::SetUp();
        write_base_config({{3, 30}, {4, 30}, {101, 20}, {104, 200}});
        more_tables();
        make_battle();
        player = hero();
        battle->player_cache = player;
    }
    // Tables a suite adds or replaces before the battle loads them.
    virtual void more_tables() {}
    void TearDown() override
    {
        halvex::data::battle_state_record_replace(nullptr);
        logic_battle_fixture::TearDown();
    }
    units::player_unit_t& pc() { return static_cast<units::player_unit_t&>(*player); }
    act::order_list_t upkeep()
    {
        act::order_list_t list;
        logic::player_turn_upkeep(*player, list, nullptr);
        return list;
    }

    // The whole HP steps of a regeneration accumulator (btConfig 108's default).
    static constexpr std::int32_t regen_step = 10000;

    std::shared_ptr<units::unit_t> player;
};

// The same with a natural regeneration: 0.5 × (200 − 1.0 × level) parts of a step per HP of
// the reference, a turn.
class regen_upkeep_test : public upkeep_test {
protected:
    void more_tables() override
    {
        write_base_config({{3, 30}, {4, 30}, {101, 20}, {104, 200}, {105, 200}, {106, 1.0}, {107, 0.5}});
    }
};

TEST_F(regen_upkeep_test, TheFirstUpkeepSkipsHungerAndRegenerationTheSecondDoesThem)
{
    data_party().tp = 25;
    upkeep();
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 0) << "no hunger on the first upkeep";
    EXPECT_EQ(logic::regen_accumulator(*player), 0) << "no regeneration on the first upkeep";
    EXPECT_TRUE(player->logic()->turn_flag);
    upkeep();
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 20) << "btConfig 101 a turn";
    EXPECT_GT(logic::regen_accumulator(*player), 0) << "the second upkeep regenerates";
}

TEST_F(upkeep_test, HungerPastTheLimitCostsATpAndSpeaksByTheBandTheTpFellInto)
{
    struct case_t {
        const char* name;
        std::int32_t tp;
        std::size_t speeches;
    } cases[] = {
        {"21 to 20: the passive-147 reactions, then the hungry speech", 21, 1},
        {"11 to 10: the hungry speech", 11, 1},
        {"1 to 0: the starving speech", 1, 1},
        {"25 to 24: silence", 25, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        player->logic()->turn_flag = true;
        data_party().tp = c.tp;
        halvex::data::battle_state_record()->last_tp = c.tp; // no rise since the last upkeep
        logic::logic_state(*battle).hunger_counter = 190;
        const act::order_list_t list = upkeep();
        EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 0) << "the counter passed 200 and starts over";
        EXPECT_EQ(pc().get_tp(), c.tp - 1);
        EXPECT_EQ(count_of<act::change_tp_t>(list), 1u);
        EXPECT_EQ(count_of<act::speak_t>(list), c.speeches);
    }
}

// Near the top of its range the counter still reaches the limit: the rate is added without
// wrapping below it.
TEST_F(upkeep_test, AHungerCounterNearItsTopReachesTheLimitInsteadOfWrapping)
{
    player->logic()->turn_flag = true;
    data_party().tp = 25;
    halvex::data::battle_state_record()->last_tp = 25;
    logic::logic_state(*battle).hunger_counter = INT_MAX - 5;
    const act::order_list_t list = upkeep();
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 0);
    EXPECT_EQ(pc().get_tp(), 24);
    EXPECT_EQ(count_of<act::change_tp_t>(list), 1u);
}

TEST_F(upkeep_test, RisingTpResetsHungerAndNoHungerFloorsCountNone)
{
    player->logic()->turn_flag = true;
    data_party().tp = 10;
    halvex::data::battle_state_record()->last_tp = 5;
    logic::logic_state(*battle).hunger_counter = 150;
    upkeep();
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 0) << "the TP rose since the last upkeep";
}

TEST_F(upkeep_test, ASacrificeStartsAtTheNextUpkeepAndDropsEveryHpGain)
{
    player->logic()->turn_flag = true;
    data_party().tp = 10;
    logic::logic_state(*battle).hunger_counter = 120;
    battle->field_effects.mirrored = -1;
    std::int32_t& accumulated = logic::regen_accumulator(*player);
    act::order_list_t list = upkeep();
    EXPECT_EQ(battle->field_effects.mirrored, 1);
    EXPECT_EQ(halvex::data::signed_variable_at(25), 1);
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 0);
    EXPECT_EQ(accumulated, 0) << "the sacrifice upkeep skips regeneration";
    EXPECT_EQ(count_of<act::change_hp_t>(list), 0u);

    accumulated = 7 * regen_step;
    list = upkeep();
    EXPECT_EQ(count_of<act::change_hp_t>(list), 0u) << "a gain of 7 is dropped, so nothing is left to apply";
    // What the turn's own regeneration added is left over; a loss of exactly 3 steps follows.
    accumulated = -3 * regen_step - accumulated;
    list = upkeep();
    ASSERT_EQ(count_of<act::change_hp_t>(list), 1u) << "losses still apply";
    EXPECT_EQ(count_of<act::pop_hp_t>(list), 1u) << "the loss pops up";
    EXPECT_EQ(player->hp(), player->max_hp() - 3);
}

TEST_F(upkeep_test, ASkippedTurnHasNoUpkeepAndPassive28IsNeededToEndIt)
{
    player->logic()->state = -1;
    const act::order_list_t list = logic::begin_player_turn(*battle);
    EXPECT_FALSE(player->logic()->turn_flag) << "no upkeep while the controller sits out";
    EXPECT_EQ(player->logic()->state, -1) << "without passive 28 the state stays";
    EXPECT_TRUE(battle->saved_state.turn_flags[0] && battle->saved_state.turn_flags[1]);
}

TEST_F(upkeep_test, TrapGenerationIsForgottenWithoutPassive14)
{
    halvex::data::passive_14_counter(halvex::data::dungeon_run_record()->edit()) = 9;
    act::order_list_t list;
    logic::step_trap_generation(*player, list, nullptr);
    EXPECT_EQ(halvex::data::passive_14_counter(halvex::data::dungeon_run_record()->edit()), 0);
    EXPECT_TRUE(list.empty());
}

TEST_F(upkeep_test, AnEnemysTurnStartIsAnnouncedAndCountsItsMarkDown)
{
    const auto e = foe(units::enemy_kind, {10, 10});
    auto& ai = static_cast<units::npc_unit_t&>(*e).logic_ai();
    ai.enemy_mark = 3;
    act::order_list_t list;
    logic::emit_on_enemy(*e, list, nullptr, 1);
    EXPECT_EQ(ai.enemy_mark, 2);
    EXPECT_TRUE(ai.turn_flag);
    ASSERT_FALSE(list.empty());
    const auto* start = dynamic_cast<const act::on_enemy_t*>(list.front().get());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->unit, act::unit_id_t(e->id));

    halvex::data::game_records().result.edit().result = 1;
    list.clear();
    logic::emit_on_enemy(*e, list, nullptr, 1);
    EXPECT_EQ(list.size(), 1u) << "a battle with a result records the announcement only";
    EXPECT_EQ(ai.enemy_mark, 2);
    halvex::data::reset_result_cache();
}

TEST_F(regen_upkeep_test, AUnitsFirstFullUpkeepTakesNoRegeneration)
{
    const auto e = foe(units::enemy_kind, {10, 10});
    data_party().tp = 5;
    const std::int32_t& accumulated = logic::regen_accumulator(*e);
    act::order_list_t list;
    logic::npc_turn_upkeep(*e, list, nullptr, 0, true);
    EXPECT_EQ(accumulated, 0);
    logic::npc_turn_upkeep(*e, list, nullptr, 0, true);
    const std::int32_t regenerated = accumulated;
    EXPECT_GT(regenerated, 0) << "while the party has TP";
    data_party().tp = 0;
    logic::npc_turn_upkeep(*e, list, nullptr, 0, true);
    EXPECT_EQ(accumulated, regenerated) << "without TP nothing more";
}

// The upkeep's own loss kills the player: the battle result is written once, as a starvation,
// and the pending bogey leaves with its removal recorded.
TEST_F(upkeep_test, APlayerKilledByItsUpkeepGetsTheBattleResultOnceAndTheBogeyLeaves)
{
    player->logic()->turn_flag = true;
    data_party().tp = 10;
    halvex::data::battle_state_record()->last_tp = 10;
    logic::regen_accumulator(*player) = -1000 * regen_step;
    battle->bogey =
        units::make_bogey(units::spawn_args_t::for_info(battle.get(), counter, kind(units::player_kind), seed));
    const std::int32_t bogey_id = battle->bogey->id;

    const act::order_list_t list = upkeep();
    const halvex::data::battle_result_t& result = halvex::data::game_records().result.ensure_decoded();
    EXPECT_EQ(result.result, 3);
    EXPECT_EQ(result.value, 0) << "nobody killed it";
    EXPECT_EQ(result.flags & 0xE0u, 0x80u) << "defeat kind 4: starvation";
    EXPECT_EQ(battle->bogey, nullptr);
    std::vector<std::uint32_t> removed;
    for (const auto& o : list)
        if (const auto* del = dynamic_cast<const act::del_unit_actor_t*>(o.get())) removed.push_back(del->target);
    EXPECT_EQ(removed, std::vector<std::uint32_t>{std::uint32_t(bogey_id)});

    // A second record leaves the first alone.
    logic::record_player_defeat(*battle, nullptr, *player, 1, std::nullopt, {});
    EXPECT_EQ(halvex::data::game_records().result.ensure_decoded().flags & 0xE0u, 0x80u);
    halvex::data::reset_result_cache();
}

// The valets' kind raises the hunger rate: to at least 30 plus 5, then 4 more.
class valet_hunger_test : public upkeep_test {
protected:
    void more_tables() override
    {
        write_table("btPassive", 48,
                    {units::passive(units::valet_kind, 10, 30).i32(20, 5),
                     units::passive(units::valet_kind, 10, 0).i32(20, 4)});
    }
};

TEST_F(valet_hunger_test, EachValetWalkedAddsItsHungerPassivesToTheRate)
{
    const auto v = place(valet(battle.get(), {2, 2}), {2, 2});
    logic::hunger_rate_walk_t walk{20};
    EXPECT_FALSE(logic::add_valet_hunger_rate(walk, *v)) << "the walk goes on";
    EXPECT_TRUE(walk.found);
    EXPECT_EQ(walk.rate, 34) << "max(30, 20 + 5), then 30 + 4";

    SCOPED_TRACE("the upkeep walks the party's valets with it");
    battle->party().add_to_chain(v);
    player->logic()->turn_flag = true;
    data_party().tp = 25;
    halvex::data::battle_state_record()->last_tp = 25;
    logic::logic_state(*battle).hunger_counter = 0;
    upkeep();
    EXPECT_EQ(logic::logic_state(*battle).hunger_counter, 34) << "setting 102 adds nothing here";
}

// A condition that gives the player passive 147 with an existing skill, and one naming none.
constexpr std::int32_t hungry_helper = 0x24000052, helper_skill = 0x22000052;

class hungry_reaction_test : public upkeep_test {
protected:
    void more_tables() override
    {
        write_table("btPassive", 48,
                    {units::passive(hungry_helper, 147, 0, 1.0f).i32(8, helper_skill),
                     units::passive(hungry_helper, 147, 0, 1.0f).i32(8, 0x22000999)});
        write_table("btCondition", 54, {record_builder(54).i32(0, hungry_helper)});
        write_table("btSkill", 88, {record_builder(88).i32(0, helper_skill).i32(28, 2)});
    }
};

TEST_F(hungry_reaction_test, FallingTo20TpKeepsNoPassive147Reaction)
{
    ASSERT_TRUE(player->add_condition(condition(hungry_helper), 5).changed);
    player->logic()->turn_flag = true;
    data_party().tp = 21;
    halvex::data::battle_state_record()->last_tp = 21;
    logic::logic_state(*battle).hunger_counter = 190;
    upkeep();
    EXPECT_TRUE(logic::logic_state(*battle).reaction_queue.empty())
        << "matched as a started use's reaction, which is not kept";
}

// An enemy kind with the disguise passive (showing the plain enemy kind, chance 1), and a
// condition that gives passive 14 {every 5 turns, 2 traps, at most 3}.
constexpr std::int32_t masker_kind = 503, upkeep_trap_kind = 0x01000002, breaker = 0x24000050, trapper = 0x24000051;

class disguise_upkeep_test : public upkeep_test {
protected:
    void more_tables() override
    {
        using namespace units;
        write_table("btUnit", 76,
                    {kind_row(player_kind, 0, 30, 1).i32(4, 11), kind_row(enemy_kind, 1, 100, 2).i32(4, 7),
                     kind_row(masker_kind, 1, 100), kind_row(upkeep_trap_kind, 4, 1)});
        // Sorted by owner, as the table is; a condition is held through its passive entries.
        write_table("btPassive", 48,
                    {passive(masker_kind, 84, enemy_kind, 0.0f, 1.0f).i32(20, enemy_kind),
                     passive(logic::disguise_condition, 7), passive(breaker, 7),
                     passive(trapper, 14, 5).i32(20, 2).i32(24, 3)});
        write_table("btCondition", 54,
                    {record_builder(54).i32(0, logic::disguise_condition),
                     record_builder(54).i32(0, breaker).u8(51, 0x04), record_builder(54).i32(0, trapper)});
    }
    void lay_trap(units::cell_t cell)
    {
        units::ltrap_spawn_args_t args(battle.get(), counter, kind(upkeep_trap_kind), cell);
        battle->lowers.add(units::make_ltrap(args));
    }
    static std::int32_t next_generation()
    {
        return halvex::data::passive_14_counter(halvex::data::dungeon_run_record()->edit());
    }
    static bool disguised(const units::unit_t& u) { return u.holds_condition(logic::disguise_condition); }
};

// Unseen, the enemy disguises and its turn start ends there, turn after turn; once the player
// stands diagonally next to it the disguise comes off and the turn start goes on, though the
// form it showed lacks the disguise passive.
TEST_F(disguise_upkeep_test, ADisguiseIsPutOnUnseenAndDroppedAtAdjacency)
{
    const auto e = foe(masker_kind, {12, 12});
    auto& ai = static_cast<units::npc_unit_t&>(*e).logic_ai();
    ai.enemy_mark = 3;
    act::order_list_t list;
    logic::emit_on_enemy(*e, list, nullptr, 1);
    EXPECT_TRUE(disguised(*e));
    EXPECT_GT(list.size(), 1u) << "the disguised form is shown";
    EXPECT_EQ(ai.enemy_mark, 3) << "the turn start ends with the disguise";
    EXPECT_EQ(e->current_race, kind(units::enemy_kind)) << "shown as a kind without the disguise passive";
    logic::emit_on_enemy(*e, list, nullptr, 1);
    EXPECT_TRUE(disguised(*e));
    EXPECT_EQ(ai.enemy_mark, 3) << "untouched, it does nothing else";

    player->set_area({11, 11, 12, 12});
    list.clear();
    logic::emit_on_enemy(*e, list, nullptr, 1);
    EXPECT_FALSE(disguised(*e));
    EXPECT_GT(list.size(), 1u) << "the true form is shown";
    EXPECT_EQ(ai.enemy_mark, 2) << "then its ordinary turn start";
}

TEST_F(disguise_upkeep_test, NoDisguiseInSightOfThePartyUnderAnObjectOrWithAConditionThatForbidsIt)
{
    struct case_t {
        const char* what;
        units::cell_t cell;
        bool forbidding_condition, object_under;
        bool disguises;
    } cases[] = {
        {"nobody sees it", {15, 12}, false, false, true},
        {"the player sees it", {7, 5}, false, false, false},
        {"a condition forbids it", {15, 15}, true, false, false},
        {"a floor object lies under it", {15, 2}, false, true, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        const auto e = foe(masker_kind, c.cell);
        if (c.forbidding_condition) e->add_condition(condition(breaker), 5);
        if (c.object_under) lay_trap(c.cell);
        act::order_list_t list;
        EXPECT_EQ(logic::step_disguise(*e, list, nullptr), c.disguises);
        EXPECT_EQ(disguised(*e), c.disguises);
    }
    // A valet's sight counts as the player's; next to a disguised enemy it takes the disguise off.
    const auto e = foe(masker_kind, {2, 15});
    battle->party().add_to_chain(place(valet(battle.get(), {2, 17}), {2, 17}));
    act::order_list_t list;
    EXPECT_FALSE(logic::step_disguise(*e, list, nullptr)) << "a valet sees it";
    e->set_area({17, 17, 18, 18});
    ASSERT_TRUE(logic::step_disguise(*e, list, nullptr)) << "out of everybody's sight";
    e->set_area({3, 18, 4, 19});
    EXPECT_FALSE(logic::step_disguise(*e, list, nullptr)) << "the valet stands next to it";
    EXPECT_FALSE(disguised(*e));
}

TEST_F(disguise_upkeep_test, OnlyAValetNextToTheEnemyTakesItsDisguiseOff)
{
    const auto e = foe(masker_kind, {10, 10});
    e->add_condition(condition(logic::disguise_condition), 5);
    act::order_list_t list;
    const logic::disguise_context_t context{*e, list, nullptr};
    const auto far = place(valet(battle.get(), {12, 10}), {12, 10});
    EXPECT_FALSE(logic::end_disguise_if_adjacent(context, *far)) << "two cells off";
    EXPECT_TRUE(disguised(*e));
    const auto near = place(valet(battle.get(), {11, 11}), {11, 11});
    EXPECT_TRUE(logic::end_disguise_if_adjacent(context, *near)) << "diagonally next to it";
    EXPECT_FALSE(disguised(*e));
    EXPECT_FALSE(logic::end_disguise_if_adjacent(context, *near)) << "no disguise left to end";
}

// The first call only schedules; a due generation lays traps up to the maximum behind a token
// that the discard order lets go; a full floor lays none; each is followed 5 turns later.
TEST_F(disguise_upkeep_test, Passive14LaysTrapsUpToItsMaximumEveryFewTurns)
{
    player->add_condition(condition(trapper), 100);
    act::order_list_t list;
    battle->turns.pc = 10;
    logic::step_trap_generation(*player, list, nullptr);
    EXPECT_TRUE(list.empty()) << "the first call only schedules";
    EXPECT_EQ(next_generation(), 15);

    battle->turns.pc = 14;
    logic::step_trap_generation(*player, list, nullptr);
    EXPECT_TRUE(list.empty()) << "not due yet";
    EXPECT_EQ(next_generation(), 15);

    lay_trap({1, 1});
    battle->turns.pc = 15;
    logic::step_trap_generation(*player, list, nullptr);
    ASSERT_EQ(list.size(), 1u);
    const auto* discard = dynamic_cast<const act::discard_t*>(list.front().get());
    ASSERT_NE(discard, nullptr);
    EXPECT_EQ(discard->objects.size(), 1u) << "the token the new traps wait for";
    EXPECT_EQ(next_generation(), 20);

    lay_trap({2, 1});
    lay_trap({3, 1});
    list.clear();
    battle->turns.pc = 20;
    logic::step_trap_generation(*player, list, nullptr);
    EXPECT_TRUE(list.empty()) << "three traps lie already";
    EXPECT_EQ(next_generation(), 25);
}

} // namespace
