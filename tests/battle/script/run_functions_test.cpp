// The dungeon run's set-up script functions from Lua: their answers without a battle, their
// argument errors, the player's placement in script coordinates, the carry rule, the run
// switches and the ready notice's automatic save.
#include "battle/data/game_records.h"
#include "battle/data/item_selection.h"
#include "battle/system/system_fixture.h"
#include "battle/unit/npc.h"
#include "script/process/checkpoint.h"
#include "script/scenario/scenario_state.h"

#include <climits>

using namespace halvex::battle;

class RunFunctionsTest : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        open_scripts();
    }
    // A battle on the first floor of the sample dungeon, built.
    void enter()
    {
        ASSERT_EQ(eval("_BTL_InitFloor(620756995, 0, 0, false)"), "620756995");
        ASSERT_EQ(eval("_BTL_Initialize(true)"), "true");
        ASSERT_EQ(eval("_BTL_LoadStratum(false)"), "true");
        b = current_battle();
    }
    std::shared_ptr<unit::unit_t> enemy(bool boss)
    {
        return b
            ->add_enemy_unit({.info = info_table_find(101), .cell = {3, 3}, .dir = 2, .boss = boss, .no_actor = true})
            .unit;
    }
    static void select_potion() { ASSERT_TRUE(halvex::data::make_selected_item(0x21000001, 1, 0, 0)); }
    std::shared_ptr<system_t> b;
};

TEST_F(RunFunctionsTest, WithoutABattleEveryFunctionAnswersItsNeutralValue)
{
    const struct {
        const char* call;
        const char* expected;
    } cases[] = {
        {"BTL_GetPlayerX()", "-2147483648"},
        {"BTL_GetPlayerZ()", "-2147483648"},
        {"BTL_GetPlayerDir()", "-1"},
        {"BTL_GetRoomSizeX()", "0"},
        {"BTL_GetRoomSizeZ()", "0"},
        {"_Btl_GetOppositeDir(1, 2, 101)", "4"},
        {"BTL_IsStayEnemy()", "false"},
        {"_BTL_CarryEnemy(1)", "false"},
        {"_BTL_ZakoKotodamaCanceller()", "false"},
        {"_BTL_ZakoYoukonCanceller()", "false"},
        {"_BTL_ZakoYourikiCanceller()", "false"},
        {"_BTL_BossGrabCanceller()", "false"},
        {"BTL_ReserveZako()", "false"},
        {"BTL_ReserveMutant()", "false"},
        {"BTL_IsFinishAsSoonAsPossible()", "false"},
        {"BTL_FinishAsSoonAsPossible()", "false"},
        {"BTL_DisableSave()", "false"},
        {"_BTL_AddAnyUnit(101, 1, 1, 4, 1, 0, 0, 0)", "0"},
        {"_BTL_AddSelectItem(1, 1)", "false"},
        {"_BTL_AddInitialEnemy(0, -2147483648)", "false"},
        {"_BTL_AddInitialRescueEnemy(7)", "false"},
        {"BTL_AddInitialStop()", "false"},
        {"BTL_AddInitialTrap_(true)", "false"},
        {"BTL_AddInitialItem()", "false"},
        {"_BTL_AddRewardItem(1, 1, 4, 1.5, 0, false)", "0"},
        {"_BTL_AddRescuedItem(1, 2, 3)", "false"},
        {"BTL_HasRestore()", "false"},
        {"BTL_RestoreData()", "false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(eval(c.call), c.expected);
    }
    EXPECT_EQ(current_battle(), nullptr);
}

TEST_F(RunFunctionsTest, ArgumentsAreCheckedBeforeAnythingRuns)
{
    const struct {
        const char* call;
        const char* message;
    } cases[] = {
        {"_BTL_AddRescuedItem(1, 2)", "argument #3 is '[no object]'; 'number' expected."},
        {"_BTL_AddAnyUnit(101, 1, 1, 4, 1, 0, 0)", "argument #8 is '[no object]'; 'number' expected."},
        {"_BTL_SetPlayer('a', 1, 2)", "argument #1 is 'string'; 'number' expected."},
        {"_BTL_SetPlayer(1, 2, 3, 4)", "argument #4 is 'number'; '[no object]' expected."},
        {"BTL_Initialized(1)", "argument #1 is 'number'; '[no object]' expected."},
        {"BTL_AddInitialTrap_(1)", "argument #1 is 'number'; 'boolean' expected."},
        {"_BTL_AddRewardItem(1, 1, 4, {}, 0, false)", "argument #4 is 'table'; 'number' expected."},
        {"_BTL_CarryEnemy(nil)", "argument #1 is 'nil'; 'number' expected."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string answer = eval(c.call);
        EXPECT_NE(answer.find("error in function"), std::string::npos) << answer;
        EXPECT_NE(answer.find(c.message), std::string::npos) << answer;
    }
}

TEST_F(RunFunctionsTest, ThePlayerStandsAtScriptCoordinatesTwoLessThanTheGrid)
{
    enter();
    halvex::data::game_records().exist.edit() = {10, 20};
    halvex::data::set_signed_variable(0, 99);
    EXPECT_EQ(eval("_BTL_SetPlayer(3, 4, 2)"), "true");
    EXPECT_EQ(var(0), 10) << "an active id without a record becomes the smallest record";
    const auto player = b->get_player_unit();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->race->key(), 10);
    EXPECT_EQ(player->area()[0], 5);
    EXPECT_EQ(player->area()[1], 6);
    EXPECT_EQ(eval("BTL_GetPlayerX()"), "3");
    EXPECT_EQ(eval("BTL_GetPlayerZ()"), "4");
    EXPECT_EQ(eval("BTL_GetPlayerDir()"), "2");

    // Unset cell and direction: the drawn room's centre, facing south.
    halvex::data::set_signed_variable(0, 20);
    EXPECT_EQ(eval("_BTL_SetPlayer(-2147483648, -2147483648, -1)"), "true");
    EXPECT_EQ(b->get_player_unit()->race->key(), 20);
    EXPECT_EQ(eval("BTL_GetPlayerX()"), std::to_string(b->get_player_unit()->area()[0] - 2));
    EXPECT_EQ(eval("BTL_GetPlayerDir()"), "4");

    halvex::data::game_records().exist.edit().clear();
    EXPECT_EQ(eval("_BTL_SetPlayer(3, 4, 2)"), "false");
    EXPECT_EQ(var(0), 0) << "no player records: the active id is cleared";
}

TEST_F(RunFunctionsTest, WithoutABattleSetPlayerStillCorrectsTheActivePlayer)
{
    halvex::data::game_records().exist.edit() = {20, 10};
    halvex::data::set_signed_variable(0, 5);
    EXPECT_EQ(eval("_BTL_SetPlayer(1, 1, 4)"), "false");
    EXPECT_EQ(var(0), 10);
}

TEST_F(RunFunctionsTest, AMinorEnemyCarriesOneItemABossSeveral)
{
    enter();
    using halvex::data::has_selected_item;
    const auto minor = std::dynamic_pointer_cast<unit::enemy_unit_t>(enemy(false));
    const auto boss = std::dynamic_pointer_cast<unit::enemy_unit_t>(enemy(true));
    ASSERT_TRUE(minor && boss);
    const auto carry = [&](std::int32_t id) { return eval("_BTL_CarryEnemy(" + std::to_string(id) + ")"); };

    EXPECT_EQ(carry(minor->id), "false") << "nothing selected";
    select_potion();
    EXPECT_EQ(carry(minor->id), "true");
    EXPECT_FALSE(has_selected_item()) << "the selection is cleared";
    ASSERT_EQ(minor->status().carried.size(), 1u);
    EXPECT_EQ(minor->status().carried.front().id, 0x21000001);

    select_potion();
    EXPECT_EQ(carry(minor->id), "false") << "a minor enemy already carrying";
    EXPECT_TRUE(has_selected_item()) << "a refused carry keeps the selection";

    EXPECT_EQ(carry(boss->id), "true");
    ASSERT_TRUE(halvex::data::make_selected_item(0x21000002, 1, 0, 0));
    EXPECT_EQ(carry(boss->id), "true");
    ASSERT_EQ(boss->status().carried.size(), 2u);
    EXPECT_EQ(boss->status().carried.front().id, 0x21000002) << "the newest goes in front";

    halvex::data::game_records().exist.edit() = {10};
    ASSERT_EQ(eval("_BTL_SetPlayer(5, 5, 4)"), "true");
    select_potion();
    EXPECT_EQ(carry(b->get_player_unit()->id), "false") << "the player is no enemy";
    EXPECT_EQ(carry(0x7FFFFFFF), "false") << "no such unit";
    EXPECT_TRUE(has_selected_item());
}

TEST_F(RunFunctionsTest, TheRunSwitches)
{
    enter();
    EXPECT_EQ(eval("_BTL_BossGrabCanceller()"), "true");
    EXPECT_EQ(b->awards().switches, (std::array<bool, 6>{true, false, true, false, true, false}))
        << "the minor-enemy awards stay";
    for (const char* call :
         {"_BTL_ZakoKotodamaCanceller()", "_BTL_ZakoYoukonCanceller()", "_BTL_ZakoYourikiCanceller()"})
        EXPECT_EQ(eval(call), "true") << call;
    EXPECT_EQ(b->awards().switches, (std::array<bool, 6>{}));

    b->population().reserve_zako = 2; // as a restore may leave it
    EXPECT_EQ(eval("BTL_ReserveZako()"), "true");
    EXPECT_EQ(b->population().reserve_zako, 2);
    b->population().reserve_zako = 0;
    EXPECT_EQ(eval("BTL_ReserveZako()"), "true");
    EXPECT_EQ(b->population().reserve_zako, 1);
    EXPECT_EQ(eval("BTL_ReserveMutant()"), "true");
    EXPECT_EQ(b->population().reserve_mutant, 1);

    EXPECT_EQ(eval("BTL_IsFinishAsSoonAsPossible()"), "false");
    EXPECT_EQ(eval("BTL_FinishAsSoonAsPossible()"), "true");
    EXPECT_EQ(eval("BTL_IsFinishAsSoonAsPossible()"), "true");
    EXPECT_EQ(eval("BTL_DisableSave()"), "true");
    EXPECT_TRUE(b->save_disabled);
}

TEST_F(RunFunctionsTest, EnemiesStayDuringTheFirstTurnAndWhileOneLives)
{
    enter();
    EXPECT_EQ(eval("BTL_IsStayEnemy()"), "true") << "the first turn, no enemy on the floor";
    b->turns.en = 2;
    EXPECT_EQ(eval("BTL_IsStayEnemy()"), "false");
    const auto e = enemy(false);
    EXPECT_EQ(eval("BTL_IsStayEnemy()"), "true");
    e->set_hp(0.5, false, e->max_hp());
    EXPECT_EQ(eval("BTL_IsStayEnemy()"), "false") << "below 1 HP counts as gone";
}

TEST_F(RunFunctionsTest, TheReadyNoticeSavesUnlessTheBattleForbidsIt)
{
    struct : checkpoint_hooks_t {
        void save(const std::string&, const std::string&) override { ++saves; }
        void notify() override { ++notices; }
        int saves = 0, notices = 0;
    } ring;
    set_checkpoint_hooks(&ring);
    const int &saves = ring.saves, &notices = ring.notices;
    enter();
    eval("btl_backuped_resource = 1");

    checkpoint_pending = true;
    EXPECT_EQ(eval("select('#', BTL_Initialized())"), "0") << "no results";
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(notices, 1);
    EXPECT_FALSE(checkpoint_pending);
    EXPECT_EQ(eval("btl_backuped_resource"), "nil");

    b->save_disabled = true;
    checkpoint_pending = true;
    eval("BTL_Initialized()");
    EXPECT_EQ(saves, 1) << "saving disabled for this battle";
    EXPECT_FALSE(checkpoint_pending) << "the pending mark goes anyway";

    // Without a battle the scenario's saving switch decides.
    btl_release();
    halvex::script::scenario().flags[halvex::script::SaveEnable] = 0;
    eval("BTL_Initialized()");
    EXPECT_EQ(saves, 1);
    halvex::script::scenario().flags[halvex::script::SaveEnable] = 1;
    eval("BTL_Initialized()");
    EXPECT_EQ(saves, 2);
    halvex::script::scenario().flags[halvex::script::SaveEnable] = 0;
    set_checkpoint_hooks(nullptr);
}

TEST_F(RunFunctionsTest, ARestoreTakesTheKeptRecordEvenWhenItFails)
{
    halvex::data::kept_battle_snapshot() = {1, 2, 3};
    EXPECT_EQ(eval("BTL_HasRestore()"), "true");
    EXPECT_EQ(eval("BTL_RestoreData()"), "false");
    EXPECT_EQ(eval("BTL_HasRestore()"), "false");
    EXPECT_EQ(current_battle(), nullptr) << "a refused record leaves no half-built battle";
}

TEST_F(RunFunctionsTest, AFloorSavedWithTheGameComesBackFromTheScripts)
{
    enter();
    halvex::data::game_records().exist.edit() = {10};
    ASSERT_EQ(eval("_BTL_SetPlayer(4, 3, 6)"), "true");
    std::vector<std::uint8_t> save;
    ASSERT_TRUE(halvex::data::save_game_records(save)) << "the battle saves with the game records";
    btl_release();

    ASSERT_TRUE(halvex::data::load_game_records(save));
    EXPECT_EQ(eval("BTL_HasRestore()"), "true");
    EXPECT_EQ(eval("BTL_RestoreData()"), "true");
    EXPECT_EQ(eval("BTL_HasRestore()"), "false");
    ASSERT_NE(current_battle(), nullptr);
    EXPECT_EQ(eval("BTL_GetPlayerX()"), "4");
    EXPECT_EQ(eval("BTL_GetPlayerZ()"), "3");
    EXPECT_EQ(eval("BTL_GetPlayerDir()"), "6");
}
