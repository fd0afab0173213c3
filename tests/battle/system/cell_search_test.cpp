#include "battle/system/cell_search.h"

#include <climits>
#include <gtest/gtest.h>
#include <set>

using namespace halvex::battle::logic;

namespace {

// Cells the stand-in placement test refuses.
std::set<std::pair<int, int>> blocked;
struct open_unless_blocked_t final : place_test_t {
    bool can_place(cell_t c, const place_args_t&) override { return !blocked.count({c.x, c.z}); }
};
open_unless_blocked_t open_unless_blocked;

} // namespace

class CellSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        blocked.clear();
        set_place_test(&open_unless_blocked);
    }
    void TearDown() override { set_place_test(nullptr); }
    static void block_ring(cell_t c, bool centre)
    {
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx)
                if (centre || dx || dz) blocked.insert({c.x + dx, c.z + dz});
    }
    place_args_t args;
};

TEST_F(CellSearchTest, TheSpiralCoversItsRingsOnce)
{
    EXPECT_EQ(spiral_offset(0, 4), (cell_t{0, 0}));
    EXPECT_EQ(spiral_offset(1, 9), (cell_t{INT_MIN, INT_MIN}));
    EXPECT_EQ(spiral_offset(1, 4), (cell_t{0, 1})) << "facing south, straight ahead first";
    EXPECT_EQ(spiral_offset(1, 0), (cell_t{0, -1})) << "facing north";
    EXPECT_EQ(spiral_offset(1, 2), (cell_t{1, 0})) << "facing east";
    EXPECT_EQ(spiral_offset(1, 3), (cell_t{1, 1})) << "odd directions start on a diagonal";
    for (int dir = 0; dir <= 8; ++dir) {
        SCOPED_TRACE(dir);
        std::set<std::pair<int, int>> cells;
        for (int n = 0; n < 169; ++n) {
            const cell_t o = spiral_offset(n, dir);
            const int ring = std::max(std::abs(o.x), std::abs(o.z));
            EXPECT_LE(ring, n == 0 ? 0 : n < 9 ? 1 : n < 25 ? 2 : 6) << n;
            cells.insert({o.x, o.z});
        }
        EXPECT_EQ(cells.size(), 169u) << "rings 0 to 6, each cell once";
    }
}

TEST_F(CellSearchTest, SearchesFindTheNearestFreeCell)
{
    const cell_t at{10, 10};
    EXPECT_TRUE(first_free_cell(at, 4, args).found);
    EXPECT_EQ(first_free_cell(at, 4, args).cell, at) << "a free position is its own answer";

    // From index 1 towards (13, 10): (11, 10) is the nearest neighbour.
    EXPECT_EQ(best_neighbour_cell(at, 4, args, 1, cell_t{13, 10}).cell, (cell_t{11, 10}));
    // Two at the same distance from (10, 13): (9, 11) and (11, 11); the lower spiral index wins.
    blocked.insert({10, 11});
    const auto tie = best_neighbour_cell(at, 4, args, 1, cell_t{10, 13});
    EXPECT_EQ(tie.cell, (cell_t{9, 11})) << "facing south, west of ahead comes before east";

    block_ring(at, true);
    const auto beyond = best_neighbour_cell(at, 4, args, 0, cell_t{13, 10});
    EXPECT_TRUE(beyond.found);
    EXPECT_EQ(std::max(std::abs(beyond.cell.x - 10), std::abs(beyond.cell.z - 10)), 2) << "the plain search from 9";
    EXPECT_EQ(best_neighbour_cell(at, 4, args, 9, cell_t{10, 10}).cell, beyond.cell) << "the target is ignored";

    for (int dz = -7; dz <= 7; ++dz)
        for (int dx = -7; dx <= 7; ++dx)
            blocked.insert({10 + dx, 10 + dz});
    const auto none = first_free_cell(at, 4, args);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.cell, at);
    EXPECT_FALSE(best_neighbour_cell(at, 4, args, 0, std::nullopt).found);
}

TEST_F(CellSearchTest, TheValetSearchMeasuresTheLargerAxis)
{
    // Towards (12, 13) from (10, 10) facing south: (10, 11), (9, 11), (11, 11) and the centre
    // are open; (10, 11) and (11, 11) are both 2 away by the larger axis: the first found wins.
    blocked = {{11, 10}, {9, 10}, {10, 9}, {9, 9}, {11, 9}};
    EXPECT_EQ(nearest_free_neighbour({10, 10}, 4, args, cell_t{12, 13}).cell, (cell_t{10, 11}));
    EXPECT_EQ(nearest_free_neighbour({10, 10}, 4, args, std::nullopt).cell, (cell_t{10, 10}));
}

TEST_F(CellSearchTest, DirectionsOfVectors)
{
    struct {
        int dx, dz, dir;
    } const cases[] = {{0, -1, 0}, {1, -1, 1},  {1, 0, 2},  {3, 3, 3},  {0, 5, 4}, {-1, 1, 5},
                       {-2, 0, 6}, {-1, -1, 7}, {0, 0, -1}, {3, -1, 2}, {2, -1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(direction_from_vector(c.dx, c.dz), c.dir) << c.dx << "," << c.dz;
}
