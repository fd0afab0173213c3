// Players, valets, youkon and youriki as the scripts reach them.
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/info_fixture.h"
#include "battle/script_fixture.h"
#include "script/LuaScript/lua_script_host.h"

using namespace halvex::data;

class PartyFunctionsTest : public with_script_host<info_fixture> {
protected:
    void SetUp() override
    {
        with_script_host<info_fixture>::SetUp();
        write_levels_to_five();
        write_config(
            {{7, 99}, {179, 999}, {180, 50}, {181, 3}, {190, 2}, {191, 10}, {192, 100}, {193, 30}, {194, 200}});
        forget_valet_level_cap();
        // Valets 40 and 50; 60 never gets youriki; 70 is an enemy kind of minimum level 4.
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, 40), record_builder(76).i32(0, 50),
                     record_builder(76).i32(0, 60).u8(73, 0x04), record_builder(76).i32(0, 70).i32(12, 1).u8(33, 4)});
        // Valet 40's master: skill 77 at rank 1, skill 88 at rank 2, an ordinary skill 99.
        write_table("btMaster", 128,
                    {record_builder(128)
                         .i32(0, 40)
                         .i32(8, 99)
                         .i32(20, 77)
                         .i16(24, 32767)
                         .i16(26, 1)
                         .i32(32, 88)
                         .i16(36, 32767)
                         .i16(38, 2)});
    }
    void TearDown() override
    {
        forget_valet_level_cap();
        with_script_host<info_fixture>::TearDown();
    }
};

TEST_F(PartyFunctionsTest, PlayersAreRegisteredAndSwitchedBackwards)
{
    EXPECT_EQ(lua_cases(R"(
        expect("id 0 is refused", BTL_EnterPlayer(0), false)
        for _, id in ipairs {10, 20, 30} do BTL_EnterPlayer(id) end
        expect("registered", BTL_IsExistPlayer(20), true)
        for _, c in ipairs {
            {"from the first to the last", 10, 30},
            {"to the one below", 30, 20},
            {"from an unregistered id", 25, 30},
        } do
            DAT_SetSigned(0, c[2])
            expect(c[1], BTL_PrevActivePlayer(), c[3])
            expect(c[1] .. " is active", BTL_GetActivePlayer(), c[3])
        end
        BTL_LeavePlayer(20) BTL_LeavePlayer(30)
        DAT_SetSigned(0, 10)
        expect("a single player", BTL_PrevActivePlayer(), 0)
        expect("no next player without the battle's switch", BTL_NextActivePlayer(), 0)
    )"),
              "");
    EXPECT_EQ(game_records().exist.ensure_decoded(), (id_set_t{10}));
}

TEST_F(PartyFunctionsTest, ValetRecordsLevelsAndActiveSet)
{
    EXPECT_EQ(lua_cases(R"(
        BTL_AddValet(40)
        for _, c in ipairs {
            {"exists", function() return BTL_IsValetExist(40) end, true},
            {"id 0", function() return BTL_IsValetExist(0) end, false},
            {"count", function() return BTL_GetValetCount() end, 1},
            {"activate", function() return BTL_SetValetActive(40, true) end, true},
            {"active", function() return BTL_IsValetActive(40) end, true},
            {"no record", function() return BTL_SetValetActive(41, true) end, false},
            {"negative experience", function() BTL_SetValetExp(40, -5) return BTL_GetValetExp(40) end, 0},
            {"is level 1", function() return BTL_GetValetLevel(40) end, 1},
            {"experience 40 is level 3", function() BTL_SetValetExp(40, 40) return BTL_GetValetLevel(40) end, 3},
            {"added", function() BTL_AddValetExp(40, 50) return BTL_GetValetLevel(40) end, 4},
            {"tender from 4 to 5", function() return BTL_GetTenderExp(40) end, 70},
            {"level 5 has no next", function() BTL_SetValetLevel(40, 5) return BTL_GetTenderExp(40) end, 0},
            {"level of nobody", function() return BTL_GetValetLevel(41) end, 0},
            {"enemy kind's minimum", function() return BTL_GetValetMinLevel(70) end, 4},
            {"not an enemy kind", function() return BTL_GetValetMinLevel(40) end, 0},
            {"maximum", function() return _BTL_GetValetMaxLevel(0) end, 99},
            {"alive without stored state", function() return _BTL_IsValetAlive(41) end, true},
            {"erase", function() return BTL_EraseValet(40) end, true},
            {"erased from the active set", function() return BTL_IsValetActive(40) end, false},
        } do expect(c[1], c[2](), c[3]) end
    )"),
              "");
}

TEST_F(PartyFunctionsTest, MpIsAddedToTheClampedCurrentValueAndLeftUnclamped)
{
    set_signed_variable(max_mp, 20);
    for (const auto& [current, expected] : {std::pair{30, 25}, {-4, 5}}) {
        SCOPED_TRACE(current);
        party_record()->edit().mp = current;
        eval("BTL_OnChangeMP(5)");
        EXPECT_EQ(party_record()->ensure_decoded().mp, expected);
    }
    party_record()->edit().mp = 18;
    eval("BTL_OnChangeMP(5)");
    EXPECT_EQ(party_record()->ensure_decoded().mp, 23) << "the sum may pass the cap";
}

TEST_F(PartyFunctionsTest, BossAndPlayerStateWithoutABattle)
{
    EXPECT_EQ(eval("BTL_IsPlayerAlive()"), "false") << "no party record";
    party_record()->edit().hp = 0.5;
    EXPECT_EQ(eval("BTL_IsPlayerAlive()"), "false");
    party_record()->edit().hp = 1.0;
    EXPECT_EQ(eval("BTL_IsPlayerAlive()"), "true");
    EXPECT_EQ(eval("BTL_IsBossAlive()"), "false");
    game_records().result.edit() = {1, 0, 0, true};
    EXPECT_EQ(eval("BTL_IsBossAlive()"), "true") << "a stored result answers its flag";
}

TEST_F(PartyFunctionsTest, ResetItemClearsOwnersThatLeftTheParty)
{
    game_records().exist.edit() = {10};
    auto& bag = game_records().items.edit().items;
    bag.resize(3);
    bag[0] = {0x02000001, nullptr, item_t::equipment | item_t::fixed, 10};
    bag[1] = {0x02000002, nullptr, item_t::equipment, 20};
    bag[2] = {0x02000003, nullptr, item_t::name_hidden, 3};
    EXPECT_EQ(eval("BTL_ResetItem()"), "true");
    const auto& items = game_records().items.ensure_decoded().items;
    EXPECT_EQ(items[0].flags, item_t::equipment | item_t::name_known) << "fixed cleared, still worn";
    EXPECT_EQ(items[0].count, 10);
    EXPECT_EQ(items[1].count, 0) << "20 is not registered";
    EXPECT_TRUE(items[1].flags & item_t::equipment);
    EXPECT_EQ(items[2].flags, item_t::name_known);
    EXPECT_EQ(items[2].count, 3);
}

// Setters and costs take slots 0 to 3; getters also answer 4 (the sum of 1 to 3) and 0 outside.
TEST_F(PartyFunctionsTest, YoukonPoolAndSlots)
{
    EXPECT_EQ(lua_cases(R"(
        BTL_AddValet(40)
        for _, c in ipairs {
            {"pool limit", function() return BTL_GetYoukonLimit() end, 999},
            {"set pool", function() return BTL_SetYoukon(990) end, 990},
            {"add past the limit", function() return BTL_AddYoukon(20) end, 9},
            {"pool is full", function() return BTL_GetYoukon() end, 999},
            {"add nothing", function() return BTL_AddYoukon(0) end, 0},
            {"set below 0", function() return BTL_SetYoukon(-5) end, -999},
            {"slot 1", function() return BTL_SetValetYoukon(40, 1, 10) end, 10},
            {"slot 2", function() return BTL_SetValetYoukon(40, 2, 20) end, 20},
            {"slot 3", function() return BTL_SetValetYoukon(40, 3, 15) end, 15},
            {"room left for slot 1", function() return BTL_SetValetYoukon(40, 1, 30) end, 5},
            {"slot 1 holds", function() return _BTL_GetValetYoukon(40, 1) end, 15},
            {"slot 4 is the sum", function() return _BTL_GetValetYoukon(40, 4) end, 50},
            {"its limit is the total", function() return _BTL_GetValetYoukonLimit(40, 4) end, 50},
            {"slot 5 reads 0", function() return _BTL_GetValetYoukon(40, 5) end, 0},
            {"slot -1 limit reads 0", function() return _BTL_GetValetYoukonLimit(40, -1) end, 0},
            {"slot 4 is not set", function() return BTL_SetValetYoukon(40, 4, 1) end, 0},
            {"slot 4 is not added to", function() return BTL_AddValetYoukon(40, 4, 1) end, 0},
            {"slot 5 is not set", function() return BTL_SetValetYoukon(40, 5, 1) end, 0},
            {"slot 4 costs nothing", function() return BTL_ComputeSetYoukonCost(40, 4, 60) end, 0},
            {"slot -1 costs nothing", function() return BTL_ComputeAddYoukonCost(40, -1, 5) end, 0},
            {"lowering costs nothing", function() return BTL_ComputeSetYoukonCost(40, 2, 5) end, 0},
            {"slot 0 price", function() return BTL_ComputeAddYoukonCost(40, 0, 0) end, 0},
            {"slot 2 freed", function() return BTL_AddValetYoukon(40, 2, -10) end, -10},
            {"price of 4 points", function() return BTL_ComputeAddYoukonCost(40, 3, 4) end, 12},
            {"nobody", function() return BTL_SetValetYoukon(41, 1, 5) end, 0},
        } do expect(c[1], c[2](), c[3]) end
    )"),
              "");
}

TEST_F(PartyFunctionsTest, YourikiValuesRanksAndSkills)
{
    EXPECT_EQ(lua_cases(R"(
        BTL_AddValet(40)
        for _, c in ipairs {
            {"limit", function() return BTL_GetValetYourikiLimit() end, 30},
            {"set", function() return BTL_SetValetYouriki(40, 50) end, 30},
            {"add", function() return BTL_AddValetYouriki(40, -5) end, -5},
            {"value", function() return BTL_GetValetYouriki(40) end, 25},
            {"set 0 removes", function() return BTL_SetValetYouriki(40, 0) end, -25},
            {"id 0", function() return BTL_SetValetYouriki(0, 5) end, 0},
            {"rank limit", function() return BTL_GetValetYourikiRankLimit(40) end, 2},
            {"rank", function() return BTL_SetValetYourikiRank(40, 5) end, 2},
            {"rank down", function() return BTL_AddValetYourikiRank(40, -1) end, -1},
            {"rank held", function() return BTL_GetValetYourikiRank(40) end, 1},
            {"skill of rank 1", function() return BTL_GetValetYourikiRankSkill(40, 1) end, 77},
            {"skill of rank 2", function() return BTL_GetValetYourikiRankSkill(40, 2) end, 88},
            {"rank 0", function() return BTL_GetValetYourikiRankSkill(40, 0) end, 0},
            {"rank 16", function() return BTL_GetValetYourikiRankSkill(40, 16) end, 0},
            {"id 0 has youriki", function() return _BTL_IsActiveYouriki(0) end, true},
            {"a kind without it", function() return _BTL_IsActiveYouriki(60) end, false},
            {"no record", function() return _BTL_IsActiveYouriki(61) end, false},
            {"a kind with it", function() return _BTL_IsActiveYouriki(40) end, true},
            {"nobody at the cap", function() return BTL_CheckYouriki() end, false},
            {"demo mode", function() return BTL_IsDemoMode() end, false},
        } do expect(c[1], c[2](), c[3]) end
    )"),
              "");
}
