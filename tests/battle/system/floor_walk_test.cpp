#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/system/floor_load.h"
#include "system_fixture.h"

using namespace halvex::battle;
using halvex::data::set_signed_variable;

using FloorWalkTest = system_fixture;

namespace {
constexpr std::int32_t cave = 0x25000003;
constexpr std::uint32_t rest_pre_boss = (2u << 16) | flag_pre_boss | 3u;
constexpr std::uint32_t boss = (3u << 16) | 3u;
} // namespace

TEST_F(FloorWalkTest, TheSampleDungeonIsWalkedThroughItsPhases)
{
    EXPECT_EQ(btl_init_floor(cave, 0, 0, false), cave);
    struct step_t {
        bool skip_boss, allow_extra, insert_event;
        bool published;
        std::int32_t serial;
        std::uint32_t word;
    } const steps[] = {
        {false, false, false, true, 12, 2},
        {false, false, true, true, 12, (4u << 16) | 2u},  // an inserted event
        {false, false, false, true, 12, 2},               // the same floor as a normal one
        {false, false, false, true, 13, rest_pre_boss},   // a boss record starts resting
        {false, false, false, true, 13, boss},            // then its boss phase
        {false, true, false, true, 13, boss},             // extra floors replay the boss
        {false, false, false, true, 14, flag_last | 4u},  // the last floor
        {false, false, false, true, 20, flag_open | 1u},  // the table goes on
        {false, false, false, true, 21, 1u},              // the safe floor
        {false, false, false, true, 30, 1u},              // without experience
        {false, false, false, true, 31, 1u},              // the hungry floor
        {false, false, false, true, 32, 2u},              // safe without hunger
        {false, false, false, true, 40, flag_open | 1u},  // to its last record, the training ground
        {false, false, false, false, 40, flag_open | 1u}, // nothing follows
    };
    EXPECT_EQ(var(7), 11);
    EXPECT_EQ(var(18), 1);
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "to serial " << s.serial << " word " << std::hex << s.word);
        EXPECT_EQ(btl_next_floor(s.skip_boss, s.allow_extra, s.insert_event), s.published);
        EXPECT_EQ(var(7), s.serial);
        EXPECT_EQ(std::uint32_t(var(6)), s.word);
    }
}

TEST_F(FloorWalkTest, PhasesSkipsForcedFloorsAndMonsterFloors)
{
    publish(13, rest_pre_boss);
    EXPECT_TRUE(btl_next_floor(true, false, false)) << "skipping the boss";
    EXPECT_EQ(var(7), 14);

    publish(11, 1);
    set_signed_variable(33, 14);
    EXPECT_TRUE(btl_next_floor(false, false, false));
    EXPECT_EQ(var(7), 14) << "forced on past 12 and 13";
    EXPECT_EQ(var(33), 0);

    publish(11, 1);
    set_signed_variable(22, 1);
    EXPECT_TRUE(btl_next_floor(false, true, false));
    EXPECT_EQ(std::uint32_t(var(6)), (1u << 16) | 1u) << "a monster floor of the same serial";
    EXPECT_EQ(halvex::data::dungeon_run_record()->ensure_decoded().extra_floor_serial, 11);
    EXPECT_TRUE(btl_next_floor(false, true, false));
    EXPECT_EQ(var(7), 12) << "after the monster floor the walk moves on";
    EXPECT_EQ(var(22), 0);

    set_signed_variable(6, 0);
    set_signed_variable(33, 40);
    EXPECT_FALSE(btl_next_floor(false, false, false)) << "nothing published";
    EXPECT_EQ(var(33), 0);
}

TEST_F(FloorWalkTest, MazeRunsHaveNoRestPhase)
{
    EXPECT_EQ(btl_init_floor(13, 0, 0, false), cave);
    EXPECT_EQ(std::uint32_t(var(6)), rest_pre_boss);
    halvex::data::set_game_mode(1, 1, 0, false);
    publish_floor_record(*halvex::info::find_floorinf(13));
    EXPECT_EQ(std::uint32_t(var(6)), boss);

    halvex::data::reset_game_mode();
    EXPECT_EQ(btl_init_floor(0x2510000A, 0, 0, false), 0);
    EXPECT_EQ(halvex::data::game_mode().mode, 0) << "use_mode 0 keeps mode 0";
    EXPECT_NE(log_text().find("error: floor not found. 2510000a"), std::string::npos);
}

TEST_F(FloorWalkTest, LoadStratumBuildsGeneratedAndOpenFloors)
{
    struct {
        std::int32_t serial;
        std::uint32_t word;
        std::int32_t request_kind, width, height;
    } const cases[] = {
        {11, 1, 1, 0, 0},
        {20, flag_open | 1u, 2, 10, 7},
        {13, rest_pre_boss, 2, 5, 5}, // btConfig 84 and 85
        {13, boss, 2, 12, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serial);
        publish(c.serial, c.word);
        btl_initialize(true, false);
        const auto b = current_battle();
        ASSERT_TRUE(b->load_stratum(false));
        ASSERT_NE(b->floor_holder.floor, nullptr);
        EXPECT_EQ(b->floor_state.serial, c.serial);
        EXPECT_EQ(b->floor_state.width, c.width);
        EXPECT_EQ(b->floor_state.height, c.height);
        ASSERT_NE(b->layout_request, nullptr);
        EXPECT_EQ(b->layout_request->kind, c.request_kind);
        EXPECT_EQ(b->layout_request->field_name, "cave");
        EXPECT_EQ(b->draw_mode, 1);
        btl_release();
    }
}

TEST_F(FloorWalkTest, ASecondLoadChangesNothing)
{
    publish(11, 1);
    btl_initialize(true, false);
    const auto b = current_battle();
    ASSERT_TRUE(b->load_stratum(false));
    b->population().picks[0] = {5, true};
    const auto request = b->layout_request.get();
    publish(20, flag_open | 1u);
    EXPECT_FALSE(b->load_stratum(false));
    EXPECT_EQ(b->floor_state.serial, 11);
    EXPECT_EQ(b->floor_state.word, 1u);
    EXPECT_TRUE(b->population().picks[0].engaged);
    EXPECT_EQ(b->layout_request.get(), request);
}

TEST_F(FloorWalkTest, AFloorWithoutRecordFailsCleanly)
{
    publish(99, 1);
    btl_initialize(true, false);
    const auto b = current_battle();
    EXPECT_FALSE(b->load_stratum(false));
    EXPECT_EQ(b->floor_holder.floor, nullptr);
    EXPECT_NE(log_text().find("error: floor record not found. 99"), std::string::npos);
}

TEST_F(FloorWalkTest, TheStageRankIsAskedOnce)
{
    open_scripts("calls = 0\nanswer = nil\n"
                 "function BTL_GetStageRank(stage) calls = calls + 1; last = stage; return answer end\n");
    struct {
        const char* answer;
        std::int32_t rank;
    } const cases[] = {{"nil", 1}, {"'x'", 1}, {"0", 1}, {"-3", 1}, {"4", 4}};
    lua_State* L = script_host()->state();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        eval(std::string("(function() answer = ") + c.answer + " end)()");
        publish(11, 1);
        btl_initialize(true, false);
        const auto b = current_battle();
        b->load_stratum(false);
        const int top = lua_gettop(L);
        EXPECT_EQ(b->current_stage_rank(), c.rank);
        EXPECT_EQ(b->current_stage_rank(), c.rank);
        EXPECT_EQ(lua_gettop(L), top) << "the stack is restored";
        btl_release();
    }
    EXPECT_EQ(eval("calls"), "5") << "once per battle";
    EXPECT_EQ(eval("last"), std::to_string(cave));

    btl_initialize(true, false);
    EXPECT_EQ(current_battle()->current_stage_rank(), 1) << "no floor record: the scripts are not asked";
    EXPECT_EQ(eval("calls"), "5");
}
