#include "battle/data/game_records.h"
#include "battle/data/indexed_variables.h"
#include "battle/data/levels.h"
#include "battle/data/youkon.h"
#include "battle/info_fixture.h"

using namespace halvex::data;

// Two youriki ranks: rank 1 needs 10 youriki and costs 100, rank 2 needs 30 and costs 200.
// Setting 189 (the place of a rank 0 requirement) is a stray 500.
class YoukonTest : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        write_table("btLevel", 12, {record_builder(12), record_builder(12), record_builder(12).i32(8, 10)});
        write_config({{7, 99},
                      {179, 100},
                      {180, 50},
                      {181, 3},
                      {189, 500},
                      {190, 2},
                      {191, 10},
                      {192, 100},
                      {193, 30},
                      {194, 200}});
        forget_valet_level_cap();
        // 40 to 45 are spoofers, 50 is not; 10 has a master unlocking rank 1 only.
        std::vector<record_builder> units;
        for (std::int32_t id : {10, 40, 43, 45, 50})
            units.push_back(record_builder(76).i32(0, id).u8(33, 1).u8(74, id >= 40 && id < 50 ? 8 : 0));
        write_table("btUnit", 76, units);
        write_table("btMaster", 128, {record_builder(128).i32(0, 10).i32(8, 77).i16(12, 32767).i16(14, 1)});
    }
    void TearDown() override
    {
        forget_valet_level_cap();
        info_fixture::TearDown();
    }
};

TEST_F(YoukonTest, PoolAndValetValuesClampToTheirLimits)
{
    EXPECT_EQ(set_youkon(150), 100);
    EXPECT_EQ(set_youkon(-5), -100);
    add_valet(50, 1);
    EXPECT_EQ(add_valet_youkon(50, 1, 20), 20);
    EXPECT_EQ(add_valet_youkon(50, 2, 20), 20);
    EXPECT_EQ(add_valet_youkon(50, 0, 7), 7) << "value 0 has the room the total leaves";
    EXPECT_EQ(add_valet_youkon(50, 3, 30), 10) << "the cap of 50 leaves 10";
    EXPECT_EQ(valet_youkon_value(50, 4), 50) << "the total ignores value 0";
    EXPECT_EQ(valet_youkon_limit(50, 4), 50);
    EXPECT_EQ(add_valet_youkon(50, 4, 1), 0) << "only indices 0 to 3 change";
    EXPECT_EQ(add_valet_youkon(50, 3, -99), -10);
    EXPECT_EQ(add_youkon_cost(50, 3, 4), 12);
    EXPECT_EQ(add_youkon_cost(50, 3, 40), 30) << "the price stops at the limit";
    EXPECT_EQ(add_valet_youkon(99, 1, 5), 0) << "absent";

    write_config({{179, -3}});
    halvex::data::reset_game_globals();
    EXPECT_EQ(set_youkon(10), 0) << "a negative pool limit stores 0";
}

TEST_F(YoukonTest, YourikiAndRankTrials)
{
    add_valet(10, 1);
    EXPECT_EQ(youriki_limit(), 30);
    EXPECT_EQ(set_valet_youriki_to(10, 50), 30);
    EXPECT_EQ(set_valet_youriki_to(10, 0), -30);
    EXPECT_FALSE(game_records().vyriki.ensure_decoded().count(10)) << "0 erases";

    EXPECT_EQ(valet_youriki_rank_limit(10), 1);
    set_valet_youriki_to(10, 10);
    set_signed_variable(signed_index::money, 150);
    EXPECT_EQ(try_set_valet_youriki_rank(10, 2), (youriki_rank_trial_t{-1, 100, 10, 1})) << "clamped to the limit";
    EXPECT_EQ(try_set_valet_youriki_rank(10, 0), (youriki_rank_trial_t{0, 0, 0, 0})) << "the current rank";
    EXPECT_EQ(raise_valet_youriki_rank(10, 1).ok, 1);
    EXPECT_EQ(valet_youriki_rank(10), 1);
    EXPECT_EQ(signed_variable_at(signed_index::money), 50);
    // Lowering to rank 0 needs nothing, whatever the setting before the rank table says.
    EXPECT_EQ(try_set_valet_youriki_rank(10, 0).result, 1);
}

TEST_F(YoukonTest, SpooferNormalisationAddsTheSiblings)
{
    struct case_t {
        std::int32_t spoofer;
        std::vector<std::int32_t> valets;
    };
    for (const case_t& c : {case_t{43, {40, 43}}, case_t{45, {40, 43, 45}}}) {
        SCOPED_TRACE(c.spoofer);
        halvex::data::reset_game_globals();
        add_valet(c.spoofer, 1);
        find_valet_record(c.spoofer)->level = {2, 2, 15};
        add_valet_youkon(c.spoofer, 2, 9);
        normalize_spoofers();
        std::vector<std::int32_t> ids;
        for (const auto& [id, record] : game_records().dvalet.ensure_decoded()) {
            ids.push_back(id);
            EXPECT_EQ(record.level, (level_record_t{2, 2, 15})) << id;
            EXPECT_EQ(record.youkon[2], 9) << id;
        }
        EXPECT_EQ(ids, c.valets);
    }
}
