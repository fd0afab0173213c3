#include "battle/data/reset.h"
#include "battle/info/tables.h"
#include "battle/info_fixture.h"

#include <array>

using namespace halvex::info;
using InfoTablesTest = info_fixture;

namespace {
record_builder floor_record(std::int32_t id, std::uint8_t flags, std::array<float, 4> weights)
{
    record_builder r(floorinf_t::size);
    r.i32(0, id).u8(floorinf_t::flag_byte_at, flags);
    for (int k = 0; k < 4; ++k)
        r.f32(floorinf_t::weights_at + 4 * std::size_t(k), weights[k]);
    return r;
}
} // namespace

TEST_F(InfoTablesTest, UnitsSortByIdAndKeepTheirFilePositions)
{
    write_table("btUnit", 76,
                {record_builder(76).i32(0, 30), record_builder(76).i32(0, 10), record_builder(76).i32(0, 20)});
    std::vector<std::pair<int, int>> seen;
    for (const unitinf_t& u : unit_table())
        seen.emplace_back(u.key(), u.file_position());
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{10, 1}, {20, 2}, {30, 0}}));
    ASSERT_NE(info_table_find(20), nullptr);
    EXPECT_EQ(info_table_find(25), nullptr);
}

TEST_F(InfoTablesTest, EqualSkillIdsKeepFileOrderAndTheEarlierIsFound)
{
    write_table(
        "btSkill", 88,
        {record_builder(88).i32(0, 5).i16(6, 1), record_builder(88).i32(0, 3), record_builder(88).i32(0, 5).i16(6, 2)});
    const skillinf_t* found = find_skillinf_by_key(5);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gauge_cost(), 1);
    EXPECT_EQ(found->row(), 0);
    EXPECT_EQ((found + 1)->gauge_cost(), 2);
}

TEST_F(InfoTablesTest, RaceNumbersAreFoundByProductKeyAndUnitInUnitOrder)
{
    constexpr std::uint32_t earlier = 1u | 1u << 16, own = 2u | 1u << 16;
    write_table("btRaceNo", 12,
                {record_builder(12).u32(0, own).u32(4, 9).i32(8, 91),
                 record_builder(12).u32(0, own).u32(4, 7).i32(8, 71),
                 record_builder(12).u32(0, earlier).u32(4, 9).i32(8, 90)});
    std::vector<std::pair<int, std::uint32_t>> order;
    for (const racenoinf_t& r : raceno_table())
        order.emplace_back(r.unit_id(), r.key_word());
    EXPECT_EQ(order, (std::vector<std::pair<int, std::uint32_t>>{{7, own}, {9, earlier}, {9, own}}))
        << "by unit id, then key word";
    EXPECT_EQ(find_racenoinf(earlier, 9), 90);
    EXPECT_EQ(find_racenoinf(own, 9), 91);
    EXPECT_EQ(find_racenoinf(earlier, 7), 0) << "the earlier product has no race for unit 7";
    EXPECT_EQ(find_racenoinf(7), 71) << "without a key: this product's own";
    EXPECT_EQ(find_racenoinf(8), 0);
}

TEST_F(InfoTablesTest, LevelAndExpansionTablesKeepFileOrder)
{
    write_table("btLevel", 12, {record_builder(12).i32(0, 9), record_builder(12).i32(0, 2)});
    write_table("btExpansion", 4, {record_builder(4).i32(0, 500), record_builder(4).i32(0, 100)});
    EXPECT_EQ(level_table().begin()->key(), 9);
    EXPECT_EQ(expansion_table().begin()->price(), 500);
}

TEST_F(InfoTablesTest, ShortTailIsIgnoredAndMissingFilesFindNothing)
{
    std::vector<std::uint8_t> area(100, 0);
    area[36] = 1; // the second record's id
    write_data("btDroppedeasy", fld0_file(area));
    EXPECT_EQ(dropped_table(dropped_table_id::easy).size(), 2u);
    EXPECT_NE(find_easy_dropped(1), nullptr);
    EXPECT_TRUE(capture_table().empty());
    EXPECT_EQ(find_captureinf(1), nullptr);
    EXPECT_EQ(find_conditioninf(0), nullptr);
    EXPECT_EQ(masterinf_find(0), nullptr);
}

TEST_F(InfoTablesTest, BadHeaderLeavesTheTableEmpty)
{
    write_data("btGrow", {'F', 'L', 'D', '9', 0, 0, 0, 0});
    EXPECT_TRUE(grow_table().empty());
    EXPECT_EQ(find_growinf(0), nullptr);
}

TEST_F(InfoTablesTest, FloorWeightsAreCappedAsConfigured)
{
    struct case_t {
        const char* name;
        double k;
        std::uint8_t flags;
        std::array<float, 4> weights, expected;
    };
    const case_t cases[] = {
        {"excess shared over the other positive weights", 3, 1, {4, 0, 5, 1}, {6, 0, 1, 3}},
        {"no flag bits: never changed", 3, 0, {4, 0, 5, 1}, {4, 0, 5, 1}},
        {"bit 1 takes cap B even with bit 0", 3, 3, {4, 0, 5, 1}, {5, 0, 3, 2}},
        {"only the capped weight is positive", 3, 1, {0, 0, 5, 0}, {0, 0, 5, 0}},
        {"setting 91 of 0", 0, 1, {4, 0, 5, 1}, {4, 0, 5, 1}},
        {"setting 91 of 17", 17, 1, {4, 0, 5, 1}, {4, 0, 5, 1}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        write_config({{91, c.k}, {92, 1.0}, {93, 3.0}});
        write_table("btFloor", floorinf_t::size, {floor_record(1, c.flags, c.weights)});
        halvex::data::reset_game_globals();
        const floorinf_t* f = find_floorinf(1);
        ASSERT_NE(f, nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(f->weight(i), c.expected[i]) << "weight " << i;
    }
}

TEST_F(InfoTablesTest, FloorRecordsAre168BytesWithTheUpkeepFieldsInside)
{
    write_config({{91, 1}, {92, 1.0}, {93, 3.0}});
    record_builder r = floor_record(5, floorinf_t::no_hunger_bit | floorinf_t::safety_bit | 0x01, {4, 2, 0, 0});
    r.u8(floorinf_t::youriki_chances_at, 30).u8(floorinf_t::youriki_chances_at + 1, 100);
    r.f32(floorinf_t::hunger_factor_at, 4.0f).i16(floorinf_t::min_hunger_rate_at, 50);
    write_table("btFloor", 168, {r});
    halvex::data::reset_game_globals();
    const floorinf_t* f = find_floorinf(5);
    ASSERT_NE(f, nullptr) << "a table of 168-byte records loads";
    EXPECT_EQ(f->flags(), floorinf_t::no_hunger_bit | floorinf_t::safety_bit) << "the cap bits are no upkeep flags";
    EXPECT_EQ(f->cap_flags(), 1) << "and the upkeep flags no cap bits";
    EXPECT_FLOAT_EQ(f->weight(0), 1.0f) << "capped by setting 92";
    EXPECT_FLOAT_EQ(f->weight(1), 5.0f);
    EXPECT_FLOAT_EQ(f->youriki_chance(false), 30.0f);
    EXPECT_FLOAT_EQ(f->youriki_chance(true), 100.0f);
    EXPECT_FLOAT_EQ(f->hunger_factor(), 4.0f);
    EXPECT_EQ(f->min_hunger_rate(), 50);

    SCOPED_TRACE("records of another size are refused whole");
    write_table("btFloor", 180, {record_builder(180).i32(0, 5)});
    halvex::data::reset_game_globals();
    EXPECT_EQ(find_floorinf(5), nullptr);
}

TEST_F(InfoTablesTest, ResetReloadsEveryTableOnItsNextAccess)
{
    write_table("btPassive", 48, {record_builder(48).i32(0, 1)});
    EXPECT_EQ(passive_table().size(), 1u);
    write_table("btPassive", 48,
                {record_builder(48).i32(0, 1), record_builder(48).i32(0, 1), record_builder(48).i32(0, 2)});
    EXPECT_EQ(passive_table().size(), 1u) << "a loaded table stays until the reset";
    halvex::data::reset_game_globals();
    EXPECT_EQ(passive_table().size(), 3u);
    auto& t = passive_table();
    const auto [lo, hi] = passive_records_equal_range(t.begin(), t.end(), 1);
    EXPECT_EQ(hi - lo, 2);
}
