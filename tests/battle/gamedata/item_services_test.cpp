#include "battle/data/item_kinds.h"
#include "battle/data/script_resources.h"
#include "battle/data/stat_growth.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"

using namespace halvex::data;
using ItemServicesTest = info_fixture;

TEST_F(ItemServicesTest, StatsGrowByLevelAndPassives)
{
    EXPECT_DOUBLE_EQ(grow_stats(3, {10, 0, 0, 0}, {0.1, 0, 0, 0}, {1, 0, 0, 0})[0], 17.0);
    EXPECT_EQ(grow_stats(1, {10, 1, 2, 3}, {1, 1, 1, 1}, {1, 1, 1, 1}), (stat4_t{10, 1, 2, 3}));

    write_table("btPassive", 48,
                {record_builder(48).i32(0, 1).i32(12, 1).i32(16, 0).f32(32, 5.0f).f32(36, 0.5f),
                 record_builder(48).i32(0, 2).i32(12, 1).i32(16, 7).f32(32, 5.0f),
                 record_builder(48).i32(0, 3).i32(12, 2).i32(16, 1).f32(32, 5.0f)});
    passive_set_t set;
    for (const auto& record : halvex::info::passive_table())
        set.emplace(halvex::info::passive(record.kind()), std::pair{passive_t{record.key(), 0, &record}, 2u});
    EXPECT_EQ(apply_stat_passives({10, 10, 10, 10}, set), (stat4_t{30, 10, 10, 10}))
        << "(0.5 × 10 + 5) × 2 on stat 0; an index outside 0..3 and other kinds add nothing";
}

TEST_F(ItemServicesTest, KindsAndDifficultyVariants)
{
    EXPECT_FALSE(is_static_flag_type(94));
    EXPECT_TRUE(is_static_flag_type(95));
    EXPECT_EQ(alt_difficulty_id(5, false), 25);
    EXPECT_EQ(alt_difficulty_id(5, true), 5);
    EXPECT_EQ(alt_difficulty_id(19, false), 39);
    EXPECT_EQ(alt_difficulty_id(10, false), 0);
    halvex::info::unitinf_t info{};
    info.set(12, std::int32_t(7));
    EXPECT_TRUE(item_info_kind_test(info));
    info.set(24, std::uint8_t(0x10));
    EXPECT_FALSE(item_info_kind_test(info));
}

TEST_F(ItemServicesTest, InternedStringsStayAndResourcesLiveWithTheirHolder)
{
    const char* a = interned_c_str(hvdl_string_t("abc"));
    EXPECT_EQ(a, interned_c_str(hvdl_string_t(std::string("ab") + "c")));
    EXPECT_STREQ(interned_c_str(hvdl_string_t()), "");
    auto resource = std::make_shared<int>(4);
    auto holder = make_backuped_resource({resource});
    EXPECT_EQ(holder->shared_from_this(), holder) << "the script side can hold it";
    resource.reset();
    EXPECT_EQ(holder->size(), 1u);
}
