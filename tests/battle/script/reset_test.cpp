#include "battle/btConfig/bt_config.h"
#include "battle/data/dungeon_run.h"
#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/party_record.h"
#include "battle/data/passives.h"
#include "battle/data/reset.h"
#include "battle/data/status_ops.h"
#include "battle/floor/geometry.h"
#include "battle/floor/room_record.h"
#include "battle/info_fixture.h"
#include "battle/script_fixture.h"
#include "hvlib/hvdl/writer.h"
#include "menu/widget/image_table.h"

#include <string>
#include <vector>

using namespace halvex::data;

// Levels 1 to 5 begin at 0, 10, 40, 90 and 160 experience.
class ResetTest : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        write_levels_to_five();
        write_config({{6, 100}, {7, 99}, {8, 99}});
        forget_valet_level_cap();
        write_table("btUnit", 76,
                    {record_builder(76).i32(0, 10).f32(44, 30.0f), record_builder(76).i32(0, 20).u8(33, 1),
                     record_builder(76).i32(0, 30).u8(33, 1).u8(73, 4)});
    }
    void TearDown() override
    {
        for (std::size_t h = 0; h < std::size_t(reset_hook::count); ++h)
            set_reset_hook(reset_hook(h), nullptr);
        halvex::stratum::register_table_reset();
        forget_valet_level_cap();
        info_fixture::TearDown();
    }
};

TEST_F(ResetTest, EveryHookRunsInItsPlaceAndNothingSurvives)
{
    std::vector<std::string> order;
    const char* names[] = {"dungeon process", "guide off",    "guide drawer", "camp difficulty", "deviltry",
                           "pictures",        "floor tables", "interface",    "range",           "act parts",
                           "motion",          "act counters", "fragments"};
    for (std::size_t h = 0; h < std::size_t(reset_hook::count); ++h)
        set_reset_hook(reset_hook(h), [&order, name = names[h]] {
            std::string entry = name;
            // Where the neighbouring state stands when each hook runs.
            if (std::string(name) == "guide drawer" && kept_battle_snapshot().empty()) entry += " (snapshot gone)";
            order.push_back(entry);
        });
    kept_battle_snapshot() = {1, 2, 3};
    set_signed_variable(active_player, 10);
    const passive_set_ptr cache = equipment_passive_cache();
    set_signed_variable(32, 7);
    EXPECT_EQ(bt_config_get_int(7, 0), 99);

    reset_game_globals();
    EXPECT_EQ(order, (std::vector<std::string>{"dungeon process", "guide off", "guide drawer (snapshot gone)",
                                               "camp difficulty", "deviltry", "pictures", "floor tables", "interface",
                                               "range", "act parts", "motion", "act counters", "fragments"}));
    EXPECT_NE(equipment_passive_cache(), cache) << "the passive cache was released";
    EXPECT_EQ(signed_variable_at(32), 0);
    EXPECT_EQ(signed_variable_at(active_player), 0);
    write_config({{7, 5}});
    EXPECT_EQ(bt_config_get_int(7, 0), 5) << "the configuration loads again";
}

TEST_F(ResetTest, ANewGameForgetsTheFloorSize)
{
    halvex::stratum::register_table_reset();
    halvex::stratum::set_dimensions(40, 30);
    reset_game_globals();
    EXPECT_EQ(halvex::stratum::dimensions.cell_count, 0u) << "the floor size of the last game was kept";
}

TEST_F(ResetTest, TheResetUnloadsThePictureTablesSoTheNextLookUpReadsTheNewFile)
{
    register_picture_table_reset();
    write_table("btImage", 64, {record_builder(64).i32(0, 1021).i32(4, 7)});
    halvex::imageinf_table().unload();
    const halvex::imageinf_t* before = halvex::find_imageinf(1021);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->glyph, 7);
    write_table("btImage", 64, {record_builder(64).i32(0, 1021).i32(4, 9), record_builder(64).i32(0, 1022)});
    EXPECT_EQ(halvex::imageinf_table().size(), 1u) << "loaded once: the old file stays until a reset";

    reset_game_globals();
    const halvex::imageinf_t* after = halvex::find_imageinf(1021);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->glyph, 9) << "the reset unloaded the table";
    EXPECT_EQ(halvex::imageinf_table().size(), 2u);
    halvex::unload_picture_tables();
}

TEST_F(ResetTest, ResetGameDataReseedsTheRun)
{
    dungeon_run_record();
    EXPECT_TRUE(reset_game_data());
    EXPECT_FALSE(dungeon_run_record_exists());
    const std::vector<std::int32_t> first(signed_variables().begin() + 8, signed_variables().begin() + 12);
    reset_game_data();
    const std::vector<std::int32_t> second(signed_variables().begin() + 8, signed_variables().begin() + 12);
    EXPECT_NE(first, second);
}

TEST_F(ResetTest, ResetStatusKeepsTheBestExperienceForLater)
{
    add_valet(20, 1);
    add_valet(30, 1);
    game_records().pc.edit().set_exp(40, max_level(0));
    valet_record_add_exp(*find_valet_record(20), 95);
    ASSERT_EQ(valet_raw_level(20), 4);
    ASSERT_EQ(game_records().pc.ensure_decoded().level, 3);
    set_unit_stored_hp(20, 3.0);
    valet_set_member(20, true);

    EXPECT_TRUE(reset_status(true));
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 1);
    EXPECT_EQ(valet_raw_level(20), 1);
    EXPECT_FALSE(is_valet_registered(30)) << "its info flag marks it to go";
    EXPECT_TRUE(game_records().avalet.ensure_decoded().empty());
    EXPECT_EQ(unit_stored_hp(20), std::numeric_limits<double>::max()) << "the party record is new";

    reset_status(false);
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 3);
    EXPECT_EQ(valet_raw_level(20), 4);
    EXPECT_EQ(game_records().pc.ensure_decoded().experience, 40);
}

TEST_F(ResetTest, SnapshotMembersAreReadOnlyWhenWhole)
{
    auto root = hvdl_writer_t::open_root_object();
    const std::uint8_t seed[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    root.key("seeds").put_binary(seed, seed + 16);
    root.key("short").put_binary(seed, seed + 15);
    root.key("turn").put_int64(1234567890123);
    root.key("name").put_string("x");
    const auto bytes = root.finish();
    const auto parsed = hvdl_deserialize(bytes);
    ASSERT_TRUE(parsed.ok());

    std::uint8_t out[16] = {};
    EXPECT_TRUE(restore_data_value(out, parsed.root));
    EXPECT_EQ(out[15], 16);
    std::int64_t value = -1;
    EXPECT_TRUE(restore_data_int(value, parsed.root, "turn"));
    EXPECT_EQ(value, 1234567890123);
    value = -1;
    EXPECT_FALSE(restore_data_int(value, parsed.root, "name"));
    EXPECT_FALSE(restore_data_int(value, parsed.root, "absent"));
    EXPECT_EQ(value, -1) << "unchanged";
    EXPECT_FALSE(restore_data_value(out, parsed.root["turn"])) << "not an object";
}

using StatusFunctionsTest = with_script_host<ResetTest>;

TEST_F(StatusFunctionsTest, ScriptsReachTheStatusOperations)
{
    add_valet(20, 1);
    EXPECT_EQ(eval("BTL_IsExistPlayer(10)"), "false");
    game_records().exist.edit().insert(10);
    EXPECT_EQ(eval("BTL_IsExistPlayer(10)"), "true");
    EXPECT_EQ(eval("_BTL_TestStatus(3, 0.5, 2, 1.0, 0, 0, 4, 5, 0.5) == nil"), "true");
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 3);
    EXPECT_EQ(valet_raw_level(20), 2);
    EXPECT_EQ(unit_stored_hp(20), std::numeric_limits<double>::max());
    EXPECT_EQ(eval("_BTL_TestStatus2(1, 1.0, 0, 0, 0, 0.5, 1, 1, 0) == nil"), "true");
    EXPECT_EQ(eval("_BTL_ResetStatus(true)"), "true");
    EXPECT_EQ(valet_raw_level(20), 1);
    EXPECT_EQ(eval("BTL_ResetGameData()"), "true");
    valet_set_member(20, true);
    EXPECT_EQ(eval("BTL_ResetActiveValets() == nil"), "true");
    EXPECT_TRUE(game_records().avalet.ensure_decoded().empty());
    EXPECT_NE(eval("_BTL_ResetStatus(1, 2)").find("error"), std::string::npos);
}

TEST_F(StatusFunctionsTest, TheTestStatusFunctionsTakeNineNumbers)
{
    add_valet(20, 1);
    // Arguments 5 and 6 of the first and 9 of the second take no part.
    EXPECT_EQ(eval("_BTL_TestStatus(3, 0.5, 2, 1.0, 77, 88, 4, 5, 0.5) == nil"), "true");
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 3);
    EXPECT_EQ(valet_raw_level(20), 2);
    const auto party = [] { return party_record()->ensure_decoded(); };
    EXPECT_EQ(party().mp, 4);
    EXPECT_EQ(party().tp, 5);
    EXPECT_EQ(party().gauge, 0.5f);
    EXPECT_EQ(eval("_BTL_TestStatus2(2, 1.0, 6, 7, 8.75, 1, 1, 1, 99) == nil"), "true");
    EXPECT_EQ(game_records().pc.ensure_decoded().level, 2);
    EXPECT_EQ(party().mp, 6);
    EXPECT_EQ(party().tp, 7);
    EXPECT_EQ(party().gauge, 8.0f) << "the second form's gauge is an integer";
    EXPECT_EQ(valet_raw_level(20), 2) << "the second form keeps valet levels";

    const struct {
        const char* call;
        const char* second_line;
    } errors[] = {
        {"_BTL_TestStatus(3, 0.5, 2, 1.0, 4, 5, 0.5)", "argument #8 is '[no object]'; 'number' expected."},
        {"_BTL_TestStatus(3, 0.5, 2, 1.0, 'x', 0, 4, 5, 0.5)", "argument #5 is 'string'; 'number' expected."},
        {"_BTL_TestStatus2(1, 1.0, 0, 0, 0, 0.5, 1, 1)", "argument #9 is '[no object]'; 'number' expected."},
        {"_BTL_TestStatus2(1, 1.0, 0, 0, 0, 0.5, 1, 1, 0, 0)", "argument #10 is 'number'; '[no object]' expected."},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.call);
        const std::string answer = eval(e.call);
        EXPECT_NE(answer.find(e.second_line), std::string::npos) << answer;
    }
    EXPECT_EQ(party().mp, 6) << "a refused call changes nothing";
}
