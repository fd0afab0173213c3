#include "base/random.h"
#include "battle/data/game_records.h"
#include "battle/info/bt_param.h"
#include "battle/info/dropped_tables.h"
#include "battle/info/executor_helpers.h"
#include "battle/info/id_texts.h"
#include "battle/info/record_lookups.h"
#include "battle/info/record_predicates.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text.h"

#include <functional>

using namespace halvex::info;
using namespace halvex::data;
using RecordServicesTest = info_fixture;

TEST_F(RecordServicesTest, GameModesKeepTheirRankAndChooseTheirTables)
{
    struct case_t {
        std::int32_t mode, rank, stored;
        const char* table;
    };
    const case_t cases[] = {{1, 0, 1, "btDroppedkaeraz1"}, {1, 2, 2, "btDroppedkaeraz2"}, {0, 0, 0, "btDropped"},
                            {2, 3, 3, "btDropped"},        {3, 0, 1, "btDroppedkodoku1"}, {0, 7, 3, "btDropped"}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " rank " << c.rank);
        set_game_mode(c.mode, c.rank, 0, false);
        EXPECT_EQ(game_mode().maze_rank, c.stored);
        EXPECT_EQ(game_mode().rank_zero, c.stored <= 0);
        EXPECT_EQ(mode_dropped(halvex::data::game_mode()).name(), c.table);
    }
    EXPECT_EQ(difficulty_dropped(5).name(), "btDroppednightmare");
    EXPECT_EQ(difficulty_dropped(-3).name(), "btDroppedveryeasy");
    EXPECT_EQ(difficulty_dropped(-1).name(), "btDroppedeasy");
    EXPECT_EQ(difficulty_dropped(0).name(), "btDroppednormal");
    EXPECT_EQ(game_mode_name(2).str(), "_rouge");
    EXPECT_EQ(game_mode_name(9).str(), "9");
}

TEST_F(RecordServicesTest, DifficultyRecordsByLowerOrUpperBound)
{
    EXPECT_EQ(find_difficultyinf(0)->f32(12), 1.0f) << "the built-in record without a table";
    write_table("btDifficulty", 212,
                {record_builder(212).i32(0, -2), record_builder(212).i32(0, 1), record_builder(212).i32(0, 4)});
    reset_game_globals(); // the empty table stays loaded until then
    EXPECT_EQ(find_difficultyinf(0)->key(), 0) << "no key-0 record: the built-in one";
    EXPECT_EQ(find_difficultyinf(0)->f32(24), 1.0f);
    EXPECT_EQ(find_difficultyinf(-5)->key(), -2);
    EXPECT_EQ(find_difficultyinf(-1)->key(), 1);
    EXPECT_EQ(find_difficultyinf(3)->key(), 1);
    EXPECT_EQ(find_difficultyinf(9)->key(), 4);
}

TEST_F(RecordServicesTest, FloorsByTheirSecondKey)
{
    write_table("btFloor", floorinf_t::size, {record_builder(floorinf_t::size).i32(0, 7).i32(8, 0x25000010)});
    EXPECT_EQ(find_floorinf_any(0x25000010)->key(), 7);
    EXPECT_EQ(find_floorinf_any(7)->key(), 7);
    EXPECT_EQ(find_floorinf_any(0x25000011), nullptr);
}

TEST_F(RecordServicesTest, MasterSkillsByLevelAndRank)
{
    record_builder m(128);
    m.i32(0, 5);
    m.i32(8, 100).i16(12, 1).i16(14, 10);     // levels 1 to 9
    m.i32(20, 101).i16(24, 32767).i16(26, 2); // rank 2 and above
    m.i32(32, 0).i16(36, 1).i16(38, 99);      // unused
    write_table("btMaster", 128, {m});
    const auto ids = [](const std::vector<master_skill_entry_t>& list) {
        std::vector<std::int32_t> out;
        for (const auto& e : list) {
            std::int32_t id;
            std::memcpy(&id, e.entry, sizeof id);
            out.push_back(id);
        }
        return out;
    };
    EXPECT_EQ(ids(masterinf_records_for_level(5, 3, 0)), (std::vector<std::int32_t>{100}));
    EXPECT_EQ(ids(masterinf_records_for_level(5, 10, 2)), (std::vector<std::int32_t>{101}));
    EXPECT_TRUE(masterinf_records_for_level(0, 3, 9).empty());
}

TEST_F(RecordServicesTest, DeviltrySkillsInFileOrderWithExtrasLast)
{
    write_table("btSkill", 88,
                {record_builder(88).i32(0, 30).i16(6, 2), record_builder(88).i32(0, 10).i16(6, 1),
                 record_builder(88).i32(0, 20).i16(6, 1).u8(80, 0x20)});
    const auto row = [](std::int32_t skill, std::uint16_t level, std::uint16_t value) {
        record_builder r(28);
        r.i32(0, skill).u16(6, level).u16(10, value).i32(12, 1);
        return r;
    };
    write_table("btDeviltry", 28, {row(20, 1, 0), row(10, 1, 2), row(30, 2, 0), row(40, 1, 0), row(10, 50, 0)});
    const deviltry_skill_list_t list = deviltry_skills_up_to(5);
    std::vector<std::int32_t> ids;
    for (const auto& e : list.skills) {
        std::int32_t id;
        std::memcpy(&id, e.slot, sizeof id);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{30, 10, 20})) << "skill file order, then the extra";
    EXPECT_EQ(list.largest_group, 2);
    // Group 1 reached value 2 and group 2 value 3: steps just above 1/2 and 1/1.
    EXPECT_EQ(list.steps.at(1), std::nextafter(0.5f, 1.0f));
    EXPECT_EQ(list.steps.at(2), std::nextafter(1.0f, 2.0f));
}

TEST_F(RecordServicesTest, IdTextsAndEquipmentStates)
{
    auto texts = halvex::battle::bt_text_table_t::sample();
    halvex::battle::set_bt_text_source(&texts);
    EXPECT_STREQ(id_hex_text(10), "0x0000000a");
    EXPECT_EQ(equip_state_name(10).str(), "0x0000000a");
    EXPECT_EQ(equip_state_name(-1).str(), "seal");
    EXPECT_EQ(equip_state_name(3).str(), "Burning long");
    EXPECT_EQ(equip_state_name(41).str(), "Fixed");
    texts.set(1, 7, {"Stone"});
    EXPECT_EQ(id_display_name(0x26000007).str(), "Stone") << "category 38 by its low bits";
    EXPECT_EQ(id_display_name(0x21000001).str(), "Potion");
    EXPECT_EQ(id_display_name(0x21000099).str(), "0x21000099");
    const char* first = id_hex_text(1);
    for (int i = 0; i < 7; ++i)
        id_hex_text(2);
    EXPECT_STREQ(first, "0x00000001") << "valid for seven further calls";
    halvex::battle::set_bt_text_source(nullptr);
}

TEST_F(RecordServicesTest, PredicatesOverEffectsTargetsAndItemKinds)
{
    for (std::uint8_t f : {0, 1})
        EXPECT_TRUE(target_filter_accepts(f, 0, 0));
    EXPECT_FALSE(target_filter_accepts(0x02, 1, 0)) << "bit 0 clear rejects on a match";
    EXPECT_TRUE(target_filter_accepts(0x03, 1, 0));
    EXPECT_FALSE(target_filter_accepts(0x21, 0, 0));
    EXPECT_TRUE(target_filter_accepts(0x21, 4, 0));

    skillinf_t effect{};
    const auto kind = [&](std::int32_t k, std::int32_t p0 = 0) {
        effect.set_kind(k);
        effect.set_param(0, p0);
        return effect_is_hostile(effect);
    };
    EXPECT_TRUE(kind(34));
    EXPECT_FALSE(kind(3));
    EXPECT_TRUE(kind(8, -1));
    EXPECT_FALSE(kind(4, 77)) << "a missing condition is not hostile";
    write_table("btCondition", 54, {record_builder(54).i32(0, 77).u8(51, 1)});
    reset_game_globals();
    EXPECT_TRUE(kind(4, 77));

    const std::uint8_t flags[2] = {0, 4};
    EXPECT_EQ(flag_class(flags), 1);
    unitinf_t info{};
    info.set(12, std::int32_t(7));
    info.set(24, std::uint8_t(0x04));
    EXPECT_EQ(item_place_class(info), 3);
    info.set(12, std::int32_t(11));
    info.set(8, std::int32_t(0x21000061));
    EXPECT_EQ(item_place_class(info), 10);
    info.set(8, std::int32_t(0x21000070));
    EXPECT_EQ(item_place_class(info), 13);

    xorshift32_t pair[2];
    const std::uint32_t before = pair[1].state;
    EXPECT_TRUE(xorshift32_chance_b(pair, 1.0, 1));
    EXPECT_EQ(pair[1].state, before) << "p of 1 never draws";
    xorshift32_chance_b(pair, 0.5, 1);
    EXPECT_NE(pair[1].state, before);
}

TEST_F(RecordServicesTest, SpooferSiblingsShareACaptureRecordCopy)
{
    // Spoofer families share their decimal tens: 536870913 and 536870923 end in 3.
    constexpr std::int32_t spoofer = 536870913, sibling = 536870923;
    write_table("btUnit", 76,
                {record_builder(76).i32(0, spoofer).u8(74, 8), record_builder(76).i32(0, sibling).u8(74, 8),
                 record_builder(76).i32(0, 0x20000030)});
    write_table(
        "btCapture", 32,
        {record_builder(32).i32(0, spoofer).i32(4, sibling - 2).i32(8, 3), record_builder(32).i32(0, 0x20000030)});
    const captureinf_t* c = capture_info_for(spoofer);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->i32(0), spoofer);
    EXPECT_EQ(c->i32(4), sibling);
    EXPECT_EQ(c->i32(8), 3);
    EXPECT_NE(c, find_captureinf(spoofer)) << "a copy, the table untouched";
    EXPECT_EQ(capture_info_for(0x20000030), find_captureinf(0x20000030));
    EXPECT_EQ(capture_info_for(0x20000099), nullptr);
}

namespace {
std::vector<std::uint8_t> params()
{
    auto root = hvdl_writer_t::open_root_object();
    {
        auto r = root.open_object("3");
        {
            auto list = r.open_array("deliverable");
            list.put_int(9); // not a table
            auto table = list.open_object();
            table.key("10").put_int(5);
            {
                auto ids = table.open_array("20");
                ids.put_int(6).put_int(7);
            }
            table.key("0.5").put_int(0);
            table.key("-1").put_int(8);
            table.key("inf").put_int(9);
        }
        r.key("life").put_real(2.5);
        {
            auto d = r.open_array("distance");
            d.put_int(1).put_string("x").put_int(3);
        }
        auto t = r.open_array("trap");
        t.put_string("only text");
    }
    {
        auto a = root.open_array("12");
        a.put_int(1);
    }
    {
        auto o = root.open_object("abc");
        o.key("life").put_int(1);
    }
    {
        auto dup = root.open_object("3");
        dup.key("life").put_int(99);
    }
    return root.finish();
}
} // namespace

TEST_F(RecordServicesTest, BattleParametersReadRecordsListsAndNumbers)
{
    write_data("btParam", params());
    const hvdl_node_t r = bt_param_record(3);
    EXPECT_DOUBLE_EQ(bt_param_real(r, "life", 0.0), 2.5) << "the first record of an id stays";
    EXPECT_DOUBLE_EQ(bt_param_real(r, "distance", 0.0), 1.0);
    EXPECT_EQ(bt_param_record(12).size(), 0u) << "an array is no record";
    EXPECT_FALSE(bt_param_record(0)["life"]) << "a key without digits is ignored";
    EXPECT_DOUBLE_EQ(bt_param_real(bt_param_record(12), "life", 7.0), 7.0);

    const auto at = [&](const char* member, unsigned index) {
        return bt_param_real_at(r, member, -1.0, [=] { return index; });
    };
    EXPECT_DOUBLE_EQ(at("distance", 1), 3.0);
    EXPECT_DOUBLE_EQ(at("distance", 7), 3.0);
    EXPECT_DOUBLE_EQ(at("trap", 7), -1.0);
    EXPECT_DOUBLE_EQ(at("missing", 0), -1.0);
    EXPECT_THROW(bt_param_real_at(r, "distance", 0.0, std::function<unsigned()>()), std::bad_function_call);

    for (std::size_t index : {std::size_t(0), std::size_t(1), std::size_t(9)}) {
        SCOPED_TRACE(index);
        const dropped_candidates_t list = bt_param_deliverables(r, index);
        EXPECT_EQ(list.candidates, (std::vector<dropped_candidate_t>{{10.0, 5}, {10.0, 6}, {10.0, 7}}));
        EXPECT_DOUBLE_EQ(list.total, 30.0);
    }

    write_data("btParam", {});
    EXPECT_TRUE(bt_param_record(3)["life"]) << "loaded once per reset";
    reset_game_globals();
    EXPECT_FALSE(bt_param_record(3)["life"]) << "an unreadable file gives no records";
}

TEST_F(RecordServicesTest, TalliesCountAndMapsAnswerTheirValues)
{
    tally_t<int, double> tally;
    tally_set(tally, 3, 0.5);
    tally_set(tally, 4, 1.5);
    EXPECT_TRUE(tally.set);
    EXPECT_EQ(tally.count, 2u);
    EXPECT_EQ(tally.a, 4);
    std::map<int, std::pair<int, int>> map;
    tally_map_set(map, 7, 1, 2);
    ASSERT_NE(std_map_find_value(map, 7), nullptr);
    EXPECT_EQ(std_map_find_value(map, 7)->second, 2);
    EXPECT_EQ(std_map_find_value(map, 8), nullptr);
}
