#include "battle/floor/kotodama.h"
#include "floor_fixture.h"

using namespace halvex::stratum;

class FloorLoading : public floor_fixture {};

TEST_F(FloorLoading, FixedFloorsTakeTheirSizeFromTheRecordOrTheConfiguration)
{
    const xorshift128_state_t state = state_of(3);
    floor_size_t size;
    ASSERT_TRUE(load_floor(slot, &state, nullptr, nullptr, 1, 1000, &size));
    EXPECT_EQ(size.width, 12);
    EXPECT_EQ(size.height, 8);
    EXPECT_EQ(floor().width, 16);
    EXPECT_EQ(floor().height, 13);
    EXPECT_EQ(dimensions.cell_count, 16u * 13u);
    EXPECT_EQ(floor().room_count, 1);
    EXPECT_EQ(floor().room_rect(0), (grid_rect_t{2, 2, 14, 10}));
    EXPECT_EQ(floor().area_at_index(at(2, 2)), 0);
    EXPECT_EQ(floor().area_at_index(at(1, 2)), -1);
    EXPECT_FALSE(load_floor(slot, &state, nullptr, nullptr, 1, 1000, &size)) << "the slot is full";

    slot.release();
    ASSERT_TRUE(load_floor(slot, &state, nullptr, nullptr, 2, 1, &size));
    EXPECT_GE(size.width, 10);
    EXPECT_LE(size.width, 20);
    EXPECT_GE(size.height, 10);
    EXPECT_LE(size.height, 20);
    EXPECT_EQ(floor().width, size.width + 4);

    slot.release();
    ASSERT_TRUE(load_floor(slot, &state, nullptr, nullptr, 1, 1234, &size)) << "no record";
    EXPECT_EQ(floor().width, 25);
    EXPECT_EQ(floor().height, 20);
    EXPECT_EQ(size.width, 21);
}

TEST_F(FloorLoading, QueriesOutsideTheFloorAnswerNothing)
{
    ASSERT_TRUE(generate(1, state_of(5)));
    EXPECT_EQ(floor().room_rect(999), (grid_rect_t{0, 0, 0, 0}));
    EXPECT_TRUE(floor().room_cells(999).empty());
    EXPECT_EQ(floor().area_at_index(-1), -1);
    EXPECT_EQ(floor().area_at_index(floor().cell_count), -1);
    EXPECT_EQ(+floor().tile_at({-1, 0}).room, -1);
    EXPECT_EQ(+floor().tile_at({-1, 0}).kind, ROGUE::tile_rock);
    floor().dump_grid();
    EXPECT_NE(log_text().find("grid        ("), std::string::npos);
    EXPECT_NE(log_text().find("room: 9"), std::string::npos);
}

TEST_F(FloorLoading, ABuilderThatThrowsLeavesTheSlotEmpty)
{
    EXPECT_FALSE(build(map_builder_t{})) << "an empty function object";
    EXPECT_EQ(slot.floor, nullptr);
    EXPECT_FALSE(build([](ROGUE::CRogueMap&) { throw std::domain_error("rouge map error."); }));
    EXPECT_EQ(slot.floor, nullptr);
    EXPECT_FALSE(build(fixed_map_builder(0, 5)));
    EXPECT_TRUE(build(fixed_map_builder(3, 3)));
}

class FloorSavedForm : public floor_fixture {};

TEST_F(FloorSavedForm, SaveThenRestoreKeepsTilesAndTheirFlags)
{
    ASSERT_TRUE(generate(1, state_of(8)));
    floor().mark_cell({floor().rooms[0].x0, floor().rooms[0].z0}, 1);
    floor().mark_all_cells();
    map().tiles[5].room_entry = 3;
    const std::vector<ROGUE::TileInfo> before = map().tiles;
    std::vector<std::uint8_t> saved;
    floor().save_map(saved);
    EXPECT_EQ(saved.size(), 4 + 8 + 4 + 60 * 25 + 4 + 16 * 9 + 8 + 4 + 25 * before.size() + 4 + 16 * 9);

    ASSERT_TRUE(generate(1, state_of(9)));
    ASSERT_TRUE(floor().restore_map(saved.data(), saved.size()));
    ASSERT_EQ(map().tiles.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(+map().tiles[i].kind, +before[i].kind);
        EXPECT_EQ(+map().tiles[i].room, +before[i].room);
        EXPECT_EQ(+map().tiles[i].block, +before[i].block);
        EXPECT_EQ(+map().tiles[i].explored, +before[i].explored);
        EXPECT_EQ(+map().tiles[i].room_entry, 0) << "the battle logic's word is not saved";
    }
    EXPECT_EQ(dimensions.width, std::uint32_t(map().tile_width));
    EXPECT_EQ(floor().cell_count, map().tile_width * map().tile_height);
}

TEST_F(FloorSavedForm, AFormWhoseCountsDoNotHoldIsRefused)
{
    ASSERT_TRUE(generate(1, state_of(8)));
    std::vector<std::uint8_t> saved;
    floor().save_map(saved);
    ASSERT_TRUE(generate(1, state_of(9)));
    std::vector<std::uint8_t> kept;
    floor().save_map(kept);
    const auto put = [](std::vector<std::uint8_t> bytes, std::size_t at, std::int32_t v) {
        std::memcpy(bytes.data() + at, &v, 4);
        return bytes;
    };
    const std::size_t tile_count_at = 4 + 8 + 4 + 60 * 25 + 4 + 16 * 9 + 8;
    struct {
        const char* name;
        std::vector<std::uint8_t> form;
    } cases[] = {
        {"empty", {}},
        {"cut in the tiles", std::vector<std::uint8_t>(saved.begin(), saved.begin() + saved.size() / 2)},
        {"cut in the last room", std::vector<std::uint8_t>(saved.begin(), saved.end() - 3)},
        {"block count past the bytes", put(saved, 12, 0x7fffffff)},
        {"negative block count", put(saved, 12, -1)},
        {"block count not width x height", put(saved, 4, 6)},
        {"tile count past the bytes", put(saved, tile_count_at, 0x10000000)},
        {"tile count not width x height", put(saved, tile_count_at - 8, 3)},
        {"room count past the bytes", put(saved, 16 + 60 * 25, 0x40000000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(floor().restore_map(c.form.data(), c.form.size()));
        std::vector<std::uint8_t> now;
        floor().save_map(now);
        EXPECT_EQ(now, kept) << "the map is left as it was";
    }
    EXPECT_NE(log_text().find("floor_t::restore_map: error:"), std::string::npos);
}

class FloorMarks : public floor_fixture {};

TEST_F(FloorMarks, MarksSetTheirFlagsAndTheDirtyByte)
{
    ASSERT_TRUE(build(fixed_map_builder(6, 6)));
    floor().dirty = 0;
    floor().mark_cell({4, 4}, 1);
    EXPECT_EQ(+floor().tile_at({4, 4}).explored, 3u);
    EXPECT_EQ(+floor().tile_at({3, 3}).explored, 2u);
    EXPECT_EQ(+floor().tile_at({6, 6}).explored, 0u);
    EXPECT_EQ(floor().dirty, 1);
    floor().dirty = 0;
    floor().mark_cell({4, 4}, 1);
    EXPECT_EQ(floor().dirty, 0) << "nothing changed";
    floor().mark_cell({-5, 2}, 1);

    floor().enter_area(0);
    EXPECT_EQ(floor().current_area, 0);
    EXPECT_EQ(+floor().tile_at({7, 7}).explored, 2u) << "the room is seen";
    EXPECT_EQ(+floor().tile_at({1, 1}).explored, 0u);
    floor().enter_area(-1);
    EXPECT_EQ(floor().current_area, -1);

    floor().dirty = 0;
    floor().mark_cells({at(2, 2), -1, -7, floor().cell_count, 1 << 30, at(5, 2)});
    EXPECT_EQ(floor().tile_at({2, 2}).explored & 1u, 1u);
    EXPECT_EQ(+floor().tile_at({5, 2}).explored & 1u, 1u);
    EXPECT_EQ(floor().dirty, 1);

    floor().forget_map();
    for (const ROGUE::TileInfo& t : map().tiles)
        ASSERT_EQ(+t.explored, 0u);
    EXPECT_EQ(floor().current_area, -1);
    floor().mark_all_cells();
    for (const ROGUE::TileInfo& t : map().tiles)
        ASSERT_EQ(+t.explored, 4u);
}

TEST(KotodamaIds, NumbersRoundToTensUnderTheirSubKind)
{
    struct {
        std::uint32_t number;
        int sub_kind;
        std::uint32_t id;
    } cases[] = {
        {123, 2, 0x08200078}, {5, 16, 0},         {0x01000014, 1, 0x08100014},  {0, 3, 0},
        {77, 0, 0},           {9, 1, 0x08100000}, {0xffffffff, -1, 0x08fffffa},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " / " << c.sub_kind);
        EXPECT_EQ(halvex::battle::make_kotodama_id(c.number, c.sub_kind), c.id);
    }
}

class TerrainRecords : public floor_fixture {};

TEST_F(TerrainRecords, NamesMatchWithoutCaseAndLongNamesGetTheDefault)
{
    EXPECT_EQ(find_field_record("cave").id, 2);
    EXPECT_EQ(find_field_record("CaVe").id, 2);
    EXPECT_EQ(find_field_record("ruins").flags & fieldinf_t::flag_tall_border, fieldinf_t::flag_tall_border);
    EXPECT_EQ(find_field_record(":").id, 0x2dffffff) << "the marked id is renamed";
    EXPECT_EQ(find_field_record("").id, 1);
    EXPECT_EQ(find_field_record(nullptr).id, 1);
    EXPECT_EQ(find_field_record("nowhere").id, 1);
    const std::string long_name = "cave" + std::string(300, 'x');
    EXPECT_EQ(find_field_record(long_name.c_str()).id, 1) << "a name past the record's 16 characters";
}
