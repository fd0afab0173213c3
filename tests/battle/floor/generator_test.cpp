#include "floor_fixture.h"

#include <algorithm>
#include <climits>
#include <queue>
#include <set>

using namespace halvex::stratum;

namespace {
constexpr int step_x[4] = {-1, 0, 1, 0};
constexpr int step_z[4] = {0, -1, 0, 1};

// Steps between two blocks through sides that are not walls.
int block_distance(const ROGUE::CRogueMap& m, int from, int to)
{
    std::vector<int> d(m.blocks.size(), INT_MAX);
    std::queue<int> q;
    d[from] = 0;
    q.push(from);
    while (!q.empty()) {
        const int i = q.front();
        q.pop();
        for (int s = 0; s < 4; ++s) {
            const int x = i % m.width + step_x[s], z = i / m.width + step_z[s];
            if (m.blocks[i].side[s] == ROGUE::side_wall || x < 0 || z < 0 || x >= m.width || z >= m.height) continue;
            const int n = x + z * m.width;
            if (d[n] > d[i] + 1) d[n] = d[i] + 1, q.push(n);
        }
    }
    return d[to];
}

roominf_t record(std::uint32_t id)
{
    roominf_t r = default_room_record;
    r.id = id;
    return r;
}
} // namespace

class RoomGenerator : public floor_fixture {};

TEST_F(RoomGenerator, InvariantsHoldOverManyFloorStates)
{
    for (std::uint32_t id : {1u, 2u, 5u, 7u, 9u}) {
        for (std::uint32_t seed = 0; seed < 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "room id " << id << ", seed " << seed);
            ASSERT_TRUE(generate(id, state_of(seed)));
            ROGUE::CRogueMap& m = map();
            EXPECT_EQ(m.CountAreas(), 1) << "one connected area";
            const int limit = std::max(m.width, m.height);
            for (int i = 0; i < int(m.blocks.size()); ++i) {
                for (int s : m.blocks[i].side)
                    ASSERT_NE(s, ROGUE::side_undecided) << "block " << i;
                if (m.blocks[i].kind == ROGUE::block_rock) continue;
                const int x = i % m.width, z = i / m.width;
                if (x + 1 < m.width && m.blocks[i + 1].kind != ROGUE::block_rock) {
                    EXPECT_LE(block_distance(m, i, i + 1), limit) << "east of block " << i;
                }
                if (z + 1 < m.height && m.blocks[i + m.width].kind != ROGUE::block_rock) {
                    EXPECT_LE(block_distance(m, i, i + m.width), limit) << "south of block " << i;
                }
            }
            if (id == 1) {
                EXPECT_GE(m.tile_width, 55);
                EXPECT_LE(m.tile_width, 70);
                EXPECT_GE(m.tile_height, 55);
                EXPECT_LE(m.tile_height, 70);
                EXPECT_EQ(m.block_rooms.size(), 9u);
            }
            // Room rectangles cover exactly the room tiles, at least the minimum size.
            for (std::size_t n = 0; n < m.tile_rooms.size(); ++n) {
                const ROGUE::RoomRect& r = m.tile_rooms[n];
                EXPECT_GE(r.w, 3);
                EXPECT_GE(r.h, 3);
                const grid_rect_t bounds = floor().room_rect(static_cast<std::uint32_t>(n));
                EXPECT_EQ(bounds, (grid_rect_t{r.x, r.y, r.x + r.w, r.y + r.h})) << "room " << n;
                // Entrances are passage tiles next to the room.
                for (grid_no cell : floor().room_cells(static_cast<std::uint32_t>(n))) {
                    const grid_point_t p = cell_point(static_cast<std::uint32_t>(cell));
                    EXPECT_EQ(+floor().tile_at(p).kind, ROGUE::tile_passage) << "entrance " << cell;
                    const bool beside = (p.x == r.x - 1 || p.x == r.x + r.w || p.z == r.y - 1 || p.z == r.y + r.h);
                    EXPECT_TRUE(beside) << "entrance " << cell;
                }
            }
        }
    }
}

TEST_F(RoomGenerator, TheStateAloneDecidesTheLayout)
{
    const xorshift128_state_t state = state_of(7);
    ASSERT_TRUE(generate(1, state));
    const std::vector<ROGUE::TileInfo> first = map().tiles;
    std::vector<std::uint8_t> saved_first;
    floor().save_map(saved_first);
    global_xorshift_state = state_of(99);
    ASSERT_TRUE(generate(1, state));
    std::vector<std::uint8_t> saved_again;
    floor().save_map(saved_again);
    EXPECT_EQ(saved_first, saved_again) << "the shared generator's earlier state does not matter";
    for (int bit : {0, 37, 64, 127}) {
        xorshift128_state_t flipped = state;
        reinterpret_cast<std::uint32_t*>(&flipped)[bit / 32] ^= 1u << (bit % 32);
        ASSERT_TRUE(generate(1, flipped));
        std::vector<std::uint8_t> other;
        floor().save_map(other);
        EXPECT_NE(other, saved_first) << "bit " << bit << " flipped";
    }
}

TEST_F(RoomGenerator, RecordsAreFoundByIdWithSharedIdsPickedByTheState)
{
    xorshift128_engine_t engine{state_of(1)};
    const roominf_t* exact = find_room_record(1000, engine);
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->fixed_w, 12);
    EXPECT_EQ(find_room_record(1001, engine), nullptr) << "ids from 1000 need an exact match";
    EXPECT_EQ(find_room_record(3, engine)->id, 5u) << "a missing id takes the next larger one";
    EXPECT_EQ(find_room_record(500, engine)->id, 9u) << "and past the last, the last below 1000";
    std::set<std::int32_t> widths;
    for (std::uint32_t seed = 0; seed < 40; ++seed) {
        xorshift128_engine_t e{state_of(seed)};
        widths.insert(find_room_record(5, e)->width);
    }
    EXPECT_EQ(widths, (std::set<std::int32_t>{4, 5})) << "both records of id 5 are picked";
    xorshift128_engine_t before{state_of(3)}, after{state_of(3)};
    find_room_record(1, after);
    EXPECT_EQ(before(), after()) << "a single record takes no draw";
}

TEST_F(RoomGenerator, ARecordThatCannotFitFailsCleanly)
{
    roominf_t tight = record(1);
    tight.room_min_w = tight.room_min_h = 3;
    tight.room_max_w = tight.room_max_h = 3;
    tight.rooms_lo = tight.rooms_hi = 2;
    write_rooms({tight});
    const xorshift128_state_t state = state_of(1);
    EXPECT_FALSE(generate(1, state));
    EXPECT_EQ(slot.floor, nullptr) << "the slot stays empty";
    EXPECT_NE(log_text().find("CreateRogueMap: SplitRect error."), std::string::npos) << log_text();
}

TEST_F(RoomGenerator, SplitRectNeverLoopsForEverOrDividesByZero)
{
    ROGUE::CRogueMap m;
    global_xorshift_state = state_of(4);
    EXPECT_FALSE(m.SplitRect(3, 2, 5, 5, 1, 1, 2, 2)) << "fewer rooms allowed than needed ends after its tries";
    EXPECT_TRUE(m.SplitRect(4, 4, 5, 5, 0, -2, 2, 2)) << "a room minimum below 1 counts as 1";
    EXPECT_EQ(m.block_rooms.size(), 4u);
    for (const ROGUE::RoomRect& r : m.block_rooms) {
        EXPECT_GE(r.w, 1);
        EXPECT_GE(r.h, 1);
    }
    EXPECT_FALSE(m.SplitRect(2, 2, 5, 5, 3, 3, 3, 3)) << "(5/3) x (5/3) = 1 < 2";
    EXPECT_FALSE(m.SplitRect(0, 0, 0, 5, 1, 1, 1, 1)) << "an empty grid";
}

TEST_F(RoomGenerator, RoomMinimumsBeyondTheColumnsAreCappedPerRoom)
{
    // Columns of 7 to 13 tiles with rooms of at least 9: a one-block room in a narrow column
    // can never be 9 wide.
    roominf_t wide = record(1);
    wide.room_max_w = wide.room_max_h = 1;
    wide.block_min_w = wide.block_min_h = 7;
    wide.tile_room_min_w = wide.tile_room_min_h = 9;
    write_rooms({wide});
    for (std::uint32_t seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(generate(1, state_of(seed)));
        for (const ROGUE::RoomRect& r : map().tile_rooms) {
            EXPECT_GE(r.w, 4) << "at least what the narrowest column allows";
            EXPECT_GE(r.h, 4);
        }
    }
}

TEST_F(RoomGenerator, SizesAreClampedAndTheDefaultsApplyWithoutARecord)
{
    roominf_t small = record(1);
    small.block_min_w = small.block_max_w = 3;
    small.block_min_h = small.block_max_h = 2;
    small.tile_room_min_w = small.tile_room_min_h = 1;
    write_rooms({small});
    ASSERT_TRUE(generate(1, state_of(2)));
    EXPECT_EQ(map().tile_width, 5 * 8) << "blocks of 7 tiles and a seam";
    EXPECT_EQ(map().tile_height, 5 * 8);
    for (const ROGUE::RoomRect& r : map().tile_rooms)
        EXPECT_GE(r.w, 3);
    write_rooms({});
    ASSERT_TRUE(generate(1000, state_of(2))) << "no record: the defaults";
    EXPECT_EQ(map().block_rooms.size(), 9u);
}

TEST_F(RoomGenerator, ADrawnRoomCountUsesALocalEngine)
{
    // With rooms 8-10 the count comes from a copy of the state; the shared generator still
    // starts from the state itself, so the same state and count give the same map as a record
    // with that fixed count.
    roominf_t ranged = record(1), fixed = record(2);
    ranged.rooms_lo = 10;
    ranged.rooms_hi = 8;
    const xorshift128_state_t state = state_of(11);
    xorshift128_engine_t local{state};
    fixed.rooms_lo = fixed.rooms_hi = random_between_with({8, 10}, local);
    write_rooms({ranged, fixed});
    ASSERT_TRUE(generate(1, state));
    std::vector<std::uint8_t> a, b;
    floor().save_map(a);
    ASSERT_TRUE(generate(2, state));
    floor().save_map(b);
    EXPECT_EQ(a, b);
}
