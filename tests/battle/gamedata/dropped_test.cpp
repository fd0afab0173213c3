#include "battle/data/game_records.h"
#include "battle/info/dropped.h"
#include "battle/info/dropped_tables.h"
#include "battle/info_fixture.h"

using namespace halvex::info;
using DroppedTest = info_fixture;

namespace {
// A dropped record weighing `from_weight` to `to_weight` over floors 1 to 9.
record_builder dropped(std::uint32_t id, std::uint8_t mode_flags, std::int16_t from_weight, std::int16_t to_weight)
{
    record_builder r(36);
    r.u32(0, id).u8(32, mode_flags).i16(16, 1).i16(18, 9).i16(20, from_weight).i16(22, to_weight);
    return r;
}
record_builder fixed(std::uint32_t id, std::int16_t first, std::int16_t last, std::int32_t step)
{
    record_builder r(36);
    r.u32(0, id).u8(32, 1).i16(4, first).i16(6, last).i32(8, step);
    return r;
}
constexpr std::uint32_t item_a = 0x21000001, item_b = 0x21000002, item_c = 0x21000003, trap = 0x01000005;
} // namespace

TEST_F(DroppedTest, TheDifficultyTableHidesTheModeTablesIdsWhenItsFlagFits)
{
    write_table("btDroppednormal", 36,
                {dropped(item_a, 0x01, 0, 0), dropped(item_b, 0x10, 100, 100), dropped(trap, 0x01, 50, 50),
                 dropped(item_c, 0x01, 100, 300)});
    write_table("btDropped", 36,
                {dropped(item_a, 0, 500, 500), dropped(item_b, 0, 200, 200), dropped(0x26000001, 0, 100, 100)});
    const dropped_candidates_t items = collect_dropped_records(halvex::data::game_mode(), 5, 0);
    // item_a weighs 0 here and still hides the mode table's entry; item_b's flag is for mode 1.
    ASSERT_EQ(items.candidates.size(), 2u);
    EXPECT_EQ(items.candidates[0], (dropped_candidate_t{2.0, item_c})) << "the difficulty table's entries come first";
    EXPECT_EQ(items.candidates[1], (dropped_candidate_t{2.0, item_b}));
    EXPECT_DOUBLE_EQ(items.total, 4.0);
    const dropped_candidates_t traps = collect_dropped_records_for_traps(halvex::data::game_mode(), 5, 0);
    ASSERT_EQ(traps.candidates.size(), 1u);
    EXPECT_EQ(traps.candidates[0].id, trap);
    EXPECT_EQ(floor_weighted_stops(halvex::data::game_mode(), 0, 5, 0).candidates,
              (std::vector<dropped_candidate_t>{{1.0, 0x26000001}}));
    EXPECT_TRUE(floor_weighted_stops(halvex::data::game_mode(), 0, 5, 1).candidates.empty());

    halvex::data::set_game_mode(1, 1, 0, false);
    write_table("btDroppedkaeraz1", 36, {dropped(item_a, 0, 300, 300)});
    const dropped_candidates_t mode1 = collect_dropped_records(halvex::data::game_mode(), 5, 0);
    ASSERT_EQ(mode1.candidates.size(), 2u);
    EXPECT_EQ(mode1.candidates[0].id, item_b) << "bit 4 fits mode 1 at level 1";
    EXPECT_EQ(mode1.candidates[1].id, item_a) << "bit 0 does not: the mode table's record shows";
}

TEST_F(DroppedTest, FixedPlacementsFollowTheirStep)
{
    write_table("btDroppednormal", 36, {fixed(item_a, 3, 9, 3), fixed(item_b, 3, 9, 0), fixed(trap, 1, 1, 1)});
    for (int floor : {3, 6, 9}) {
        SCOPED_TRACE(floor);
        EXPECT_EQ(floor_item_ids(halvex::data::game_mode(), 0, floor), (std::vector<std::uint32_t>{item_a}))
            << "a step of 0 places nothing";
    }
    for (int floor : {4, 10, 2})
        EXPECT_TRUE(floor_item_ids(halvex::data::game_mode(), 0, floor).empty()) << floor;
    EXPECT_EQ(floor_trap_ids(halvex::data::game_mode(), 0, 1), (std::vector<std::uint32_t>{trap}));
}

TEST_F(DroppedTest, FiltersKeepTheirCategories)
{
    struct case_t {
        std::uint32_t id;
        bool item, trap_filter;
    };
    const case_t cases[] = {{0x21000001, true, false},  {0x01000001, false, true},  {0x00000007, false, false},
                            {0x26000001, false, false}, {0x29000001, false, false}, {0x2A000001, false, false},
                            {0xA1000001, false, false}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(dropped_filter_accepts(dropped_filter::item, c.id), c.item);
        EXPECT_EQ(dropped_filter_accepts(dropped_filter::trap, c.id), c.trap_filter);
    }
    EXPECT_TRUE(dropped_filter_accepts(dropped_filter::category41, 0x29000001));
}

TEST_F(DroppedTest, SegmentsInterpolateAndThresholdsStopAtZero)
{
    record_builder r(36);
    r.i16(16, 1).i16(18, 9).i16(20, 50).i16(22, 150);
    droppedinf_t record;
    std::memcpy(&record, r.bytes().data(), sizeof record);
    EXPECT_DOUBLE_EQ(interpolate_segments(record, 5), 1.0);
    EXPECT_DOUBLE_EQ(interpolate_segments(record, 1), 0.5);
    EXPECT_DOUBLE_EQ(interpolate_segments(record, 10), 0.0);

    const std::int16_t pairs[6][2] = {{5, 10}, {9, 20}, {0, 0}, {99, 30}};
    const std::int16_t fallback = -1;
    EXPECT_EQ(*first_threshold_at_least(5, pairs, &fallback), 10);
    EXPECT_EQ(*first_threshold_at_least(6, pairs, &fallback), 20);
    EXPECT_EQ(first_threshold_at_least(10, pairs, &fallback), &fallback);
}
