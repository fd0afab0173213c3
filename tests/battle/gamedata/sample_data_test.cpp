#include "battle/data/game_records.h"
#include "battle/info/bt_param.h"
#include "battle/info/dropped_tables.h"
#include "battle/info/record_lookups.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"
#include "battle/text/bt_text_table.h"

#include <filesystem>

using namespace halvex::info;

// The sample tables as the build makes them from data/info/src.
class SampleDataTest : public info_fixture {
protected:
    void SetUp() override
    {
        info_fixture::SetUp();
        use_sample_info_tables();
    }
};

TEST_F(SampleDataTest, EveryTableLoadsWithRecords)
{
    EXPECT_NE(info_table_find(10), nullptr);
    EXPECT_NE(info_table_find(0x21000003), nullptr);
    EXPECT_EQ(level_table().size(), 100u) << "row 0 and levels 1 to 99";
    EXPECT_EQ(level_table().begin()[2].i32(8), 10) << "the threshold is the third field";
    EXPECT_EQ(expansion_table().size(), 4u);
    for (std::size_t sizes :
         {skill_table().size(), floor_table().size(), passive_table().size(), condition_table().size(),
          capture_table().size(), maze_table().size(), difficulty_table().size(), exchange_table().size(),
          shop_table().size(), deviltry_table().size(), master_table().size(), remover_table().size(),
          grow_table().size(), raceno_table().size()})
        EXPECT_GT(sizes, 0u);
    for (std::size_t i = 0; i < std::size_t(dropped_table_id::count); ++i)
        EXPECT_GT(dropped_table(dropped_table_id(i)).size(), 0u) << dropped_table(dropped_table_id(i)).name();
    EXPECT_EQ(find_racenoinf(0x20000100), 4);
    EXPECT_EQ(find_floorinf_any(0x25000001)->key(), 1);
}

TEST_F(SampleDataTest, FloorCandidatesAndParameters)
{
    const dropped_candidates_t items = collect_dropped_records(halvex::data::game_mode(), 5, 0);
    EXPECT_FALSE(items.candidates.empty());
    EXPECT_EQ(floor_item_ids(halvex::data::game_mode(), 0, 6), (std::vector<std::uint32_t>{0x21000006}));
    // The stairs of the sample dungeon: a fixed trap on every floor.
    EXPECT_EQ(floor_trap_ids(halvex::data::game_mode(), 0, 5), (std::vector<std::uint32_t>{0x01000801}));
    EXPECT_FALSE(collect_dropped_records_for_traps(halvex::data::game_mode(), 5, 0).candidates.empty());
    const dropped_candidates_t delivered = bt_param_deliverables(bt_param_record(1), 0);
    EXPECT_EQ(delivered.candidates.size(), 3u);
    EXPECT_DOUBLE_EQ(delivered.total, 30.0);
    EXPECT_DOUBLE_EQ(bt_param_real(bt_param_record(3), "life", 0.0), 12.5);
    EXPECT_DOUBLE_EQ(bt_param_real_at(bt_param_record(1), "distance", 0.0, [] { return 2u; }), 3.0);
}

// Every unit, trap, stop and item kind of the sample has a name: the battle log names them
// through their tags, which an empty name leaves empty ("足元にがある。").
TEST_F(SampleDataTest, EveryUnitKindHasAName)
{
    std::filesystem::copy_file(testing_env::binary_dir() + "/data/text/btText.dat", dir_ + "/data/btText.dat",
                               std::filesystem::copy_options::overwrite_existing);
    halvex::battle::bt_text_reset();
    for (const unitinf_t* it = unit_table().begin(); it != unit_table().begin() + unit_table().size(); ++it)
        EXPECT_FALSE(halvex::battle::bt_text_get(1, it->key()).empty())
            << "kind " << std::hex << it->key() << " (type " << std::dec << it->type() << ")";
    halvex::battle::bt_text_reset();
}
