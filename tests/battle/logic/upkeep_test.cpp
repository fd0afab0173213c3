// The turn upkeeps: the player's hunger and TP, the first upkeep's skips, a sacrifice that
// stops every HP gain, a skipped turn, and an enemy's turn start.
#include "battle/act/orders.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/logic/npc_upkeep.h"
#include "battle/logic/player_upkeep.h"
#include "battle/logic/upkeep_hooks.h"
#include "battle/unit/logic.h"
#include "battle/unit/player.h"
#include "logic_battle_fixture.h"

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
        write_config({{3, 30},
                      {4, 30},
                      {6, 100},
                      {8, 100},
                      {26, 0.2},
                      {28, 0.1},
                      {29, 0.4},
                      {89, 2},
                      {101, 20},
                      {104, 200},
                      {108, 10000},
                      {114, 1.0}});
        make_battle();
        player = hero();
        battle->player_cache = player;
        // The applied tally is kept so the test can read it.
        logic::turn_hp_hooks().apply = [this](act::order_list_t&, units::unit_t&, logic::hp_tally_t& t,
                                              const units::unit_t*) {
            applied.push_back(t);
            return false;
        };
    }
    void TearDown() override
    {
        logic::turn_hp_hooks() = {};
        logic::upkeep_hooks() = {};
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

    std::shared_ptr<units::unit_t> player;
    std::vector<logic::hp_tally_t> applied;
};

TEST_F(upkeep_test, TheFirstUpkeepSkipsHungerAndRegenerationTheSecondDoesThem)
{
    data_party().tp = 25;
    int steps = 0;
    logic::turn_hp_hooks().take_regen_steps = [&](units::unit_t&) {
        ++steps;
        return 0;
    };
    upkeep();
    EXPECT_EQ(battle->hunger_counter, 0) << "no hunger on the first upkeep";
    EXPECT_EQ(steps, 0) << "no regeneration on the first upkeep";
    EXPECT_TRUE(player->logic()->turn_flag);
    upkeep();
    EXPECT_EQ(battle->hunger_counter, 20) << "btConfig 101 a turn";
    EXPECT_EQ(steps, 1);
}

TEST_F(upkeep_test, HungerPastTheLimitCostsATpAndSpeaksByTheBandTheTpFellInto)
{
    struct case_t {
        const char* name;
        std::int32_t tp;
        std::size_t speeches;
        std::int32_t reaction_queued;
    } cases[] = {
        {"21 to 20: the passive-147 reactions, then the hungry speech", 21, 1, 1},
        {"11 to 10: the hungry speech alone", 11, 1, 0},
        {"1 to 0: the starving speech", 1, 1, 0},
        {"25 to 24: silence", 25, 0, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t queued = 0;
        logic::upkeep_hooks().queue_passive_147 = [&](units::unit_t&) { ++queued; };
        player->logic()->turn_flag = true;
        data_party().tp = c.tp;
        halvex::data::battle_state_record()->first = c.tp; // no rise since the last upkeep
        battle->hunger_counter = 190;
        const act::order_list_t list = upkeep();
        EXPECT_EQ(battle->hunger_counter, 0) << "the counter passed 200 and starts over";
        EXPECT_EQ(pc().get_tp(), c.tp - 1);
        EXPECT_EQ(count_of<act::change_tp_t>(list), 1u);
        EXPECT_EQ(count_of<act::speak_t>(list), c.speeches);
        EXPECT_EQ(queued, c.reaction_queued);
    }
}

TEST_F(upkeep_test, RisingTpResetsHungerAndNoHungerFloorsCountNone)
{
    player->logic()->turn_flag = true;
    data_party().tp = 10;
    halvex::data::battle_state_record()->first = 5;
    battle->hunger_counter = 150;
    upkeep();
    EXPECT_EQ(battle->hunger_counter, 0) << "the TP rose since the last upkeep";
}

TEST_F(upkeep_test, ASacrificeStartsAtTheNextUpkeepAndDropsEveryHpGain)
{
    player->logic()->turn_flag = true;
    data_party().tp = 10;
    battle->hunger_counter = 120;
    battle->field_effects.mirrored = -1;
    std::int32_t step = 7;
    logic::turn_hp_hooks().take_regen_steps = [&](units::unit_t&) { return step; };
    upkeep();
    EXPECT_EQ(battle->field_effects.mirrored, 1);
    EXPECT_EQ(halvex::data::signed_variable_at(25), 1);
    EXPECT_EQ(battle->hunger_counter, 0);
    EXPECT_TRUE(applied.empty()) << "the sacrifice upkeep skips regeneration";

    upkeep();
    EXPECT_TRUE(applied.empty()) << "a gain of 7 is dropped, so nothing is left to apply";
    step = -3;
    upkeep();
    ASSERT_EQ(applied.size(), 1u) << "losses still apply";
    EXPECT_EQ(applied[0].delta, -3);
    EXPECT_EQ(applied[0].amounts, (std::vector<std::int32_t>{-3}));
    EXPECT_EQ(applied[0].defeat_kind, 4) << "starvation";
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

TEST_F(upkeep_test, AUnitsFirstFullUpkeepTakesNoRegeneration)
{
    const auto e = foe(units::enemy_kind, {10, 10});
    data_party().tp = 5;
    int regen = 0;
    logic::turn_hp_hooks().natural_regen = [&](units::unit_t&, double) { ++regen; };
    act::order_list_t list;
    logic::npc_turn_upkeep(*e, list, nullptr, 0, true);
    EXPECT_EQ(regen, 0);
    logic::npc_turn_upkeep(*e, list, nullptr, 0, true);
    EXPECT_EQ(regen, 1) << "while the party has TP";
    data_party().tp = 0;
    logic::npc_turn_upkeep(*e, list, nullptr, 0, true);
    EXPECT_EQ(regen, 1);
}

} // namespace
