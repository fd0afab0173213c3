#include "battle/data/game_records.h"
#include "battle/system/system_fixture.h"
#include "script/variables/script_variables.h"
#include "testing/game_text.h"

using namespace halvex::battle;

class FloorFunctionsTest : public system_fixture {
protected:
    void SetUp() override
    {
        system_fixture::SetUp();
        open_scripts();
    }
};

TEST_F(FloorFunctionsTest, RecordReadersAndNames)
{
    EXPECT_EQ(eval("_BTL_InitFloor(620756995, 0, 0, false)"), "620756995");
    struct {
        const char* expression;
        const char* expected;
    } const cases[] = {
        {"_BTL_GetStageID(12)", "620756995"},
        {"_BTL_GetStageID(620756995)", "620756995"},
        {"_BTL_GetStageID(99)", "0"},
        {"_BTL_GetFloorNo(14)", "4"},
        {"_BTL_GetFloorLevel(13)", "3"},
        {"_BTL_GetFloorNo(99)", "0"},
        {"_BTL_GetFloorName(11)", "こだまの洞窟"},
        {"_BTL_GetFloorName(14)", "こだまの洞窟 最深部"},
        {"_BTL_GetFloorName(99)", ""},
        {"_BTL_GetFloorNameEx(11)", "こだまの洞窟 1F"},
        {"_BTL_GetTerrain(11)", "620756995"}, // no sub-kind bits: the dungeon id
        {"_BTL_GetTerrain(99)", "0"},
        {"BTL_FindEntryFloorSerial(13)", "11"},
        {"BTL_FindBossFloorSerial(620756995)", "13"},
        {"BTL_FindBossFloorSerial(14)", "0"},
        {"BTL_FindBossFloorSerial(620756996)", "0"},
        {"BTL_IsSnowFloor()", "false"},
        {"BTL_IsRainFloor()", "false"},
        {"BTL_IsAccelHungry()", "false"},
        {"_BTL_NextFloor(false, false, false, true)", "true"},
        {"_BTL_GetFloorNameEx(11)", "こだまの洞窟 2F"}, // the published floor's number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(eval(c.expression), testing_env::cp932(c.expected));
    }
}

TEST_F(FloorFunctionsTest, DropTableNamesByModeAndDifficulty)
{
    struct {
        std::int32_t mode, rank;
        bool set;
        std::int32_t difficulty;
        const char* expected;
    } const cases[] = {
        {0, 0, false, 0, "droppedinf_nml_dungeon_t+droppedinf_normal_t"},
        {1, 3, true, 5, "droppedinf_kaeraz2_t+droppedinf_nightmare_t"},
        {1, 3, true, -2, "droppedinf_kaeraz2_t+droppedinf_veryeasy_t"},
        {1, 1, true, -1, "droppedinf_kaeraz1_t+droppedinf_easy_t"},
        {3, 2, true, 1, "droppedinf_kodoku1_t+droppedinf_easy_t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        halvex::data::set_game_mode(c.mode, c.rank, 0, false);
        if (c.set) set_script_variable("Difficulty", std::uint32_t(c.difficulty));
        EXPECT_EQ(eval("BTL_GetDropInfName()"), c.expected);
    }
}

TEST_F(FloorFunctionsTest, WeatherAndSacrificeFlags)
{
    halvex::data::game_records().result.edit().flags = 0x200;
    EXPECT_EQ(eval("BTL_IsSacrifice()"), "true") << "without a battle too";
    EXPECT_EQ(eval("_BTL_Initialize(true)"), "true");
    current_battle()->floor_weather.weather = 2;
    current_battle()->floor_weather.flags = 4;
    EXPECT_EQ(eval("BTL_IsSnowFloor()"), "true");
    EXPECT_EQ(eval("BTL_IsAccelHungry()"), "true");
    EXPECT_EQ(eval("BTL_IsRainFloor()"), "false");
}

TEST_F(FloorFunctionsTest, ArgumentErrorsNameTheFunctionAndArgument)
{
    struct {
        const char* call;
        const char* expected;
    } const cases[] = {
        {"_BTL_NextFloor(false, false, false)", "error in function '_BTL_NextFloor'."},
        {"_BTL_NextFloor(false, false, false)", "argument #4"},
        {"_BTL_InitFloor('cave', 0, 0, false)", "argument #1"},
        {"_BTL_InitFloor(1, 0, 0, 7)", "argument #4"},
        {"_BTL_GetFloorName()", "error in function '_BTL_GetFloorName'."},
        {"BTL_GetDropInfName(1)", "error in function 'BTL_GetDropInfName'."},
        {"_BTL_GetTerrain({})", "argument #1"},
        {"_BTL_LoadStratum(1)", "argument #1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        const std::string got = eval(c.call);
        EXPECT_EQ(got.rfind("error: ", 0), 0u) << got;
        EXPECT_NE(got.find(c.expected), std::string::npos) << got;
    }
}

TEST_F(FloorFunctionsTest, AScriptEntersTheSampleFloor)
{
    EXPECT_EQ(eval("_BTL_LoadStratum(false)"), "false") << "no battle yet";
    EXPECT_EQ(eval("_BTL_InitFloor(620756995, 0, 0, false)"), "620756995");
    EXPECT_EQ(eval("_BTL_Initialize(true)"), "true");
    EXPECT_EQ(eval("_BTL_LoadStratum(nil)"), "true");
    EXPECT_EQ(eval("_BTL_Run()"), "true");
    ASSERT_NE(current_battle(), nullptr);
    EXPECT_EQ(current_battle()->floor_state.serial, 11);
    EXPECT_EQ(eval("(_BTL_Release())"), "nil");
    EXPECT_EQ(current_battle(), nullptr);
}
